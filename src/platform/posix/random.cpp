// fill_random over getrandom(2), which blocks only until the kernel's pool
// is first initialised; /dev/urandom stands in when the call is missing.
#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "platform/random.hpp"

namespace kalv::platform {

namespace {

bool from_urandom(std::uint8_t* at, std::size_t size) {
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (size > 0) {
        ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

}  // namespace

bool fill_random(std::span<std::uint8_t> buffer) {
    std::uint8_t* at = buffer.data();
    std::size_t size = buffer.size();
    while (size > 0) {
        ssize_t n = ::getrandom(at, size, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return from_urandom(at, size);
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kalv::platform
