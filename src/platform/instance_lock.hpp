// A per-user, per-session existence flag: the first process that takes it
// holds it until it ends, and every later one learns that it is taken. It is
// never waited on (a named mutex on Windows; an flock on a file in the user's
// runtime folder on POSIX, released by the system when the holder dies).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace kalv::platform {

class InstanceLock {
public:
    InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    friend struct InstanceLockAccess;
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;  // the locked file; -1 once moved from
};

struct InstanceCheck {
    bool another_running = false;
    // Held when this process took the flag; keep it for the life of the
    // process. Empty when another holds it or the flag could not be made.
    std::optional<InstanceLock> lock;
};

// Takes the flag of this name ("Local\Kalv-app") without waiting. A flag
// that cannot be made at all reports that none is running, with no lock.
InstanceCheck take_instance_lock(std::string_view name);

// The same, and when this process takes the flag, runs `first` (making the
// pipe a later start hands over to) before any other start may look at the
// flag: a start that finds the flag taken finds what `first` made too. Starts
// look one at a time, each waiting briefly for the one before.
InstanceCheck take_instance_lock(std::string_view name, const std::function<void()>& first);

}  // namespace kalv::platform
