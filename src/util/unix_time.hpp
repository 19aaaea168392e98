// The PC clock as whole Unix seconds, for signed requests and log lines.
// Reads the clock only; no time zones, no formatting.
#pragma once

#include <cstdint>

namespace kalv {

// Whole seconds since 1970 by the PC clock; 0 when it reads earlier.
std::uint64_t unix_seconds_now();

}  // namespace kalv
