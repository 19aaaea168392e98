// The window icon: a 64 x 64 RGBA picture (16,384 bytes, rows top to
// bottom, straight alpha) made in code, so the program carries no file for
// it.
#pragma once

#include <cstdint>
#include <vector>

namespace kalv {

inline constexpr int window_icon_side = 64;

std::vector<std::uint8_t> window_icon_pixels();

}  // namespace kalv
