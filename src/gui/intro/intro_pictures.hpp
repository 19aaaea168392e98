// The intro's pictures, made in code so the program carries no picture
// files: the animated mark (a pink ring sweeping round, a striped sunset
// rising inside it, the K drawn over the sun, a glow that swells and
// settles) as 104 frames of 320 x 320 and a final picture of 512 x 512,
// each rendered only when asked for. The last frame and the final picture
// show the same moment. Pixels only; uploading and drawing them is
// intro_view.cpp's.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/intro/intro_state.hpp"

namespace kalv {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel, opaque
};

// Animation frame `index` (0 to 103, clamped) or the final picture.
RgbaImage intro_picture(const IntroPicture& picture);

}  // namespace kalv
