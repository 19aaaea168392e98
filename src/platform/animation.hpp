// The system's setting that turns animations inside windows off (on
// Windows the client-area animation setting). Asking never fails: nothing
// means the system gave no answer, and callers treat that as animations on.
#pragma once

#include <optional>

namespace kalv::platform {

// true: animations on; false: the user turned them off.
std::optional<bool> client_area_animation();

}  // namespace kalv::platform
