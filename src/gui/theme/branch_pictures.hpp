// The three palm-branch ornaments as greyscale coverage pictures, made in
// code so the program carries no picture files: fronds rising from the
// top-right corner of a tall picture, from the bottom-left corner of a wide
// one, and from the right edge of the header band's picture. Each is
// rendered once, on first use, by stamping soft discs along the stems and
// the leaflets. Pixels only; turning them into textures and drawing them is
// the shell's (ornaments.cpp).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kalv {

enum class BranchPicture {
    Stripe,  // "kalv-ramas-franja", 600 x 260: the header band's ends
    Top,     // "kalv-ramas-arriba", 820 x 1210: the window's top-right corner
    Bottom,  // "kalv-ramas-abajo", 957 x 776: the window's bottom-left corner
};

// The picture's name, which is also its texture's name.
std::string_view branch_picture_name(BranchPicture which);

struct GreyImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // coverage 0..255, rows top to bottom
};

GreyImage branch_picture(BranchPicture which);

// The picture and its smaller copies for mipmapped drawing: each half the
// size of the one before (rounded down, at least 1 x 1), every pixel the
// rounded mean of the 2 x 2 block it stands for (on a side of one pixel the
// block is that pixel twice), down to 1 x 1. Made here so the
// window thread only uploads them.
std::vector<GreyImage> coverage_levels(GreyImage picture);

}  // namespace kalv
