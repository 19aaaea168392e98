// FileLock over flock(2): closing the descriptor releases the lock, so a
// process that dies never leaves it held.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/file_lock.hpp"

namespace kalv::platform {

IoResult<FileLock> FileLock::acquire(const std::filesystem::path& lock_file) {
    int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        std::error_code code(errno, std::generic_category());
        ::close(fd);
        return std::unexpected(code);
    }
    return FileLock(fd);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kalv::platform
