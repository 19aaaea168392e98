// The instance flag as a non-blocking flock on "<name>.lock" in the user's
// runtime folder. Each open of the file is its own lock holder, so two
// threads of one process exclude each other just as two processes do.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/instance_lock.hpp"
#include "platform/runtime_folder.hpp"

namespace kalv::platform {

struct InstanceLockAccess {
    static InstanceLock make(int fd) { return InstanceLock(fd); }
};

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

InstanceCheck take_instance_lock(std::string_view name) {
    InstanceCheck check;
    auto path = runtime_entry(name, ".lock");
    if (!path) return check;
    int fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return check;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        check.lock.emplace(InstanceLockAccess::make(fd));
        return check;
    }
    check.another_running = errno == EWOULDBLOCK;
    ::close(fd);
    return check;
}

}  // namespace kalv::platform
