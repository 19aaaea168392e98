// Whether an error number from a non-blocking socket means "nothing now,
// try again later": EAGAIN, or EWOULDBLOCK where the system gives it a value
// of its own (POSIX allows either). Only the test; callers decide what to do.
#pragma once

#include <cerrno>

namespace kalv::platform {

inline bool would_block(int error) {
#if EAGAIN == EWOULDBLOCK
    return error == EAGAIN;
#else
    return error == EAGAIN || error == EWOULDBLOCK;
#endif
}

}  // namespace kalv::platform
