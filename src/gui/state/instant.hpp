// The window's clock: instants of the monotonic clock, for delays and
// animations (never wall time).
#pragma once

#include <chrono>

namespace kalv {

using Instant = std::chrono::steady_clock::time_point;

}  // namespace kalv
