// The geometry and colours of the painted pieces every screen shares: the
// 155-degree backdrop mesh, where the two corner branches and the header
// band's branches go, the band's gradient mesh, and the glow's two colours
// for an amount. Pure: numbers in, shapes out; the shell's ornaments.cpp
// hands them to the painter.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gui/theme/colour.hpp"
#include "gui/theme/geometry.hpp"

namespace kalv {

// Triangles with a colour at every vertex.
struct ColourMesh {
    std::vector<Point> points;
    std::vector<Colour> colours;         // one per point, opaque
    std::vector<std::uint16_t> indices;  // three per triangle
};

// The backdrop's colour at position u (0..1) across the gradient: #513363 at
// 0, #38264F at 0.45, #221833 at 1.
Colour backdrop_stop_colour(float u);

// The backdrop of a rectangle: 17 rows by 33 columns of vertices, each
// coloured by its place along the direction 25 degrees off the vertical,
// and 1024 triangles.
ColourMesh backdrop_mesh(const Box& rect);

// A textured rectangle: where it goes and which corner of the picture lands
// on its top-left and bottom-right corners.
struct PicturePlacement {
    Box rect;
    Point uv_min{0, 0}, uv_max{1, 1};
    bool operator==(const PicturePlacement&) const = default;
};

struct PictureSize {
    float width = 1, height = 1;
};

// The top-right and bottom-left branches of a window-sized rectangle; with
// `clamped` (the list screen) their widths keep within 229..538 and
// 267..628 points.
struct CornerBranches {
    PicturePlacement top, bottom;
};
CornerBranches corner_branches(const Box& rect, bool clamped, PictureSize top, PictureSize bottom);

// The header band's top-to-bottom gradient (#4067D7, #D52DCA, #F34EAE,
// #F5AD4D at 0, 0.46, 0.72 and 1) and its two branch copies, 1.19 times the
// band's height: the right one as drawn, the left one mirrored.
ColourMesh header_stripe_mesh(const Box& band);
std::array<PicturePlacement, 2> header_branches(const Box& band, PictureSize picture);

// The glow's blurred shadow and outer ring colours at an amount; none at 0
// or below.
struct GlowColours {
    Colour shadow, ring;
    bool operator==(const GlowColours&) const = default;
};
std::optional<GlowColours> glow_colours(float amount);

// Every branch drawing is this colour at the picture's coverage.
inline constexpr Colour branch_tint = rgb(0x1E0638);

}  // namespace kalv
