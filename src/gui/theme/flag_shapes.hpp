// The small vector pictures of the list: the 13 flags, the globe that
// stands in for a missing flag, the favourite star and the link symbol, as
// lists of shapes (rectangles, discs, rings, segments, paths and triangle
// fans) in window points. Flags are laid out on a 20 x 14 grid scaled to
// the caller's rectangle. Pure: which shapes, where and in which colour;
// the shell's icons.cpp hands them to the painter.
#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/theme/colour.hpp"
#include "gui/theme/geometry.hpp"

namespace kalv {

namespace shape {
struct Rect {
    Box box;
    Colour fill;                 // transparent: not filled
    float radius = 0;
    bool bottom_only = false;    // only the two lower corners rounded
    Colour stroke;               // transparent: no outline
    float stroke_width = 0;      // centred on the edge
    bool operator==(const Rect&) const = default;
};
struct Disc {
    Point centre;
    float radius = 0;
    Colour colour;
    bool operator==(const Disc&) const = default;
};
struct Ring {
    Point centre;
    float radius = 0;
    Colour colour;
    float width = 0;
    bool operator==(const Ring&) const = default;
};
struct Segment {
    Point a, b;
    float width = 0;
    Colour colour;
    bool operator==(const Segment&) const = default;
};
struct Path {
    std::vector<Point> points;
    bool closed = false;
    Colour fill;                 // closed convex paths only; transparent: not filled
    Colour stroke;
    float width = 0;             // 0: no outline
    bool operator==(const Path&) const = default;
};
// Triangles (centre, points[i], points[i + 1]), the last closing on points[0].
struct Fan {
    Point centre;
    std::vector<Point> points;
    Colour colour;
    bool operator==(const Fan&) const = default;
};
}  // namespace shape

using Shape = std::variant<shape::Rect, shape::Disc, shape::Ring, shape::Segment, shape::Path, shape::Fan>;

// Whether the code is one of ES MX AR US GB BR PT FR DE IT NL PL TR.
bool is_flag_code(std::string_view code);

// The flag's shapes for a rectangle whose top-left corner is `origin` and
// width `width` (scale s = width / 20), in painting order, before the
// frame; none when the code is not a flag.
std::optional<std::vector<Shape>> flag_shapes(std::string_view code, Point origin, float width);

// The frame round a flag: a 1-point stroke inside the edge, and when not
// on a light row a faint 1-point stroke outside it; corner radius 2.
struct FlagFrame {
    Colour inner;
    std::optional<Colour> outer;
    bool operator==(const FlagFrame&) const = default;
};
FlagFrame flag_frame(bool on_light);

// The globe for a rectangle of the flags' shape: circle, equator and one
// meridian, in `colour` times 0.9.
std::vector<Shape> globe_shapes(Point origin, float width, Colour colour);

// The five-pointed star: its ten outline points, the filled fan (when
// `filled`) and the 1.3-point outline.
std::vector<Point> star_outline(Point centre, float size);
std::vector<Shape> star_shapes(Point centre, float size, Colour colour, bool filled);

// Two chain links along the rising diagonal, each a closed 18-point capsule.
std::vector<Shape> link_shapes(Point centre, float size, Colour colour);

// The Turkish flag's star: ten points alternating between the radius and
// 0.42 of it, the first pointing left; white.
shape::Fan flag_star(Point centre, float radius);

}  // namespace kalv
