// POSIX side of process_wait.hpp: a pidfd (Linux 5.3+) polled for the
// process's end; where there is none, the id is probed with signal 0 at
// short intervals until it is gone or the limit passes.
#include "platform/process_wait.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

namespace kalv::platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

bool wait_for_process_end(std::uint32_t pid, std::chrono::milliseconds limit) {
    if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
#ifdef SYS_pidfd_open
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (fd >= 0) {
        while (true) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd, POLLIN, 0};
            int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
            if (rc > 0 || (rc < 0 && errno != EINTR)) break;
        }
        ::close(fd);
        return true;
    }
    if (errno == ESRCH || errno == EINVAL) return false;
#endif
    // Gone (ESRCH) or not ours to wait for (EPERM).
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace kalv::platform
