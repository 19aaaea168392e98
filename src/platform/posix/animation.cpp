// The animation setting on POSIX desktops: they share no system-wide
// switch for animations inside application windows, so there is no answer
// and the window animates.
#include "platform/animation.hpp"

namespace kalv::platform {

std::optional<bool> client_area_animation() { return std::nullopt; }

}  // namespace kalv::platform
