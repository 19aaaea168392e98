// append_to_file over O_APPEND: the kernel places each write at the end of
// the file, so lines of concurrent writers never overwrite each other.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/append_file.hpp"

namespace kalv::platform {

IoResult<void> append_to_file(const std::filesystem::path& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    ssize_t n;
    do {
        n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    std::error_code code;
    if (n < 0)
        code = std::error_code(errno, std::generic_category());
    else if (static_cast<std::size_t>(n) != bytes.size())
        code = std::make_error_code(std::errc::io_error);
    if (::close(fd) != 0 && !code) code = std::error_code(errno, std::generic_category());
    if (code) return std::unexpected(code);
    return {};
}

}  // namespace kalv::platform
