// Pictures as the toolkit's textures: an RGBA image (straight alpha, rows
// top to bottom) uploaded to OpenGL with linear filtering and clamped
// edges, optionally with mipmaps for pictures drawn much smaller than
// their pixels; replacing a texture's whole image in place; freeing it.
// Window thread only, with the window's context current.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <vector>

#include "gui/theme/branch_pictures.hpp"

namespace kalv {

unsigned upload_texture(int width, int height, const std::uint8_t* rgba, bool mipmaps);
// A coverage picture with its smaller copies (coverage_levels): drawn as
// white at each pixel's coverage, like an RGBA image of (255, 255, 255, g),
// with linear mipmap filtering, at half that image's memory (luminance and
// alpha, two bytes a pixel), and without the driver making the copies.
unsigned upload_coverage_texture(const std::vector<GreyImage>& levels);
void replace_texture(unsigned texture, int width, int height, const std::uint8_t* rgba, bool mipmaps);
void free_texture(unsigned texture);

inline ImTextureID texture_id(unsigned texture) {
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture));
}

}  // namespace kalv
