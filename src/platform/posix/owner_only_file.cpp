// The POSIX side of owner_only_file.hpp: open(O_CREAT | O_EXCL | O_NOFOLLOW)
// with mode 0600, then fchmod to 0600 again so a permissive umask can't
// matter (a strict one only removes bits), write, fsync, close.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/owner_only_file.hpp"

namespace kalv::platform {

std::expected<void, NewFileFailure> write_new_owner_only_file(const std::filesystem::path& path,
                                                              std::string_view bytes) {
    auto failure = [](bool created) {
        return std::unexpected(NewFileFailure{created, std::error_code(errno, std::generic_category())});
    };
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return failure(false);
    auto fail_open = [&] {
        auto f = failure(true);
        ::close(fd);
        return f;
    };
    if (::fchmod(fd, 0600) != 0) return fail_open();
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_open();
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail_open();
    if (::close(fd) != 0) return failure(true);
    return {};
}

}  // namespace kalv::platform
