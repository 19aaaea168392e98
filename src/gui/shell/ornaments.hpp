// The painted pieces every screen shares: the 155-degree backdrop, the
// dark palm branches in the window's top-right and bottom-left corners,
// the colourful header band with branches at both ends, and (in
// widgets.hpp) the action button's glow. The branch pictures become
// textures on first use and stay for the run. Painting only; nothing here
// takes input.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>

#include "gui/theme/branch_pictures.hpp"
#include "gui/theme/ornaments.hpp"

namespace kalv {

// A triangle mesh with per-vertex colours, as one shape.
void add_colour_mesh(ImDrawList* dl, const ColourMesh& mesh);

// Fills the rectangle with the backdrop gradient (a 17 x 33 vertex mesh).
void paint_backdrop(ImDrawList* dl, const ImRect& rect);

// The two corner branches of a window-sized rectangle; the list screen
// passes clamped = true, the start screen false.
void paint_corner_branches(ImDrawList* dl, const ImRect& rect, bool clamped);

// The header band with its gradient and its two branch copies, all clipped
// to the band.
void paint_header_stripe(ImDrawList* dl, const ImRect& rect);

// Whether the window's user can see this frame. Under a cover (the intro's
// opaque start) a branch picture still being rendered is left out rather
// than waited for, and at most one new picture a frame becomes a texture,
// so the covered frames stay quick; nothing left out is ever seen, since
// an uncovered frame waits for every picture it draws. Set once a frame,
// before painting.
void set_frame_covered(bool covered);

// The texture of one branch picture (white at the picture's coverage),
// made on first use; its size in pixels. Nothing while the frame is
// covered and the picture is not ready.
struct BranchTexture {
    ImTextureID id = nullptr;
    PictureSize size;
};
std::optional<BranchTexture> branch_texture(BranchPicture which);

}  // namespace kalv
