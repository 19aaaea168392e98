// The instance flag as a non-blocking flock on "<name>.lock" in the user's
// runtime folder. Each open of the file is its own lock holder, so two
// threads of one process exclude each other just as two processes do. Starts
// take turns looking at it under a blocking flock on "<name>.start", held
// only while a start looks (and, for the first, makes its pipe).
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

InstanceCheck take_instance_lock(std::string_view name, const std::function<void()>& first) {
    int turn = -1;
    if (auto path = runtime_entry(name, ".start"))
        turn = ::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (turn >= 0) {
        int rc;
        do {
            rc = ::flock(turn, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
    }
    // Without a turn file the starts still exclude each other by the flag,
    // only a second start may then look before the first's pipe exists.
    InstanceCheck check = take_instance_lock(name);
    if (check.lock && first) first();
    if (turn >= 0) ::close(turn);  // the turn passes to the next start
    return check;
}

}  // namespace kalv::platform
