#include "main/game_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/files.hpp"

namespace kalv {

LogFile::~LogFile() {
    if (fd_ >= 0) ::close(fd_);
}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Result<LogFile> open_app_log(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("Could not prepare the game log: " + platform::describe(ec));
    std::filesystem::path path = folder / "kalv-app.log";
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("Could not open the game log: " + platform::describe(std::error_code(errno, std::generic_category())));
    return LogFile(fd);
}

}  // namespace kalv
