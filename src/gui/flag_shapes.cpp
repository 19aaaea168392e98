// Flags and vector icons as shapes; see flag_shapes.hpp.
#include "gui/flag_shapes.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace kalv {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr Colour white = rgb(0xFFFFFF);

// Takes a box and a radius already in output coordinates; callers that think in flag units convert
// both first.
shape::Rect filled(Box box, Colour fill, float radius = 0, bool bottom_only = false) {
    shape::Rect r;
    r.box = box;
    r.fill = fill;
    r.radius = radius;
    r.bottom_only = bottom_only;
    return r;
}

// Shapes in flag units, placed on the caller's rectangle.
class Grid {
public:
    // `s` is the output size of one flag unit. With s = 2, at(10, 7) lies 20 right of and 14 below
    // the origin.
    Grid(Point origin, float s) : origin_(origin), s_(s) {}

    Point at(float x, float y) const { return origin_ + Point{x, y} * s_; }
    float s() const { return s_; }

    void rect(float x0, float y0, float x1, float y1, Colour c) {
        out.push_back(filled({at(x0, y0), at(x1, y1)}, c));
    }
    void band(float y, float width, float height, Colour c) { rect(0, y, width, y + height, c); }
    void disc(float x, float y, float r, Colour c) { out.push_back(shape::Disc{at(x, y), r * s_, c}); }
    // The end points are in flag units and go through at() here, so passing points that at() has
    // already placed would scale them twice.
    void segment(Point a, Point b, float width, Colour c) {
        out.push_back(shape::Segment{at(a.x, a.y), at(b.x, b.y), width * s_, c});
    }
    void open_path(std::initializer_list<Point> units, float width, Colour c) {
        shape::Path p;
        for (Point u : units) p.points.push_back(at(u.x, u.y));
        p.stroke = c;
        p.width = width * s_;
        out.push_back(std::move(p));
    }
    // Stripes reach 0.05 units past their third so that no seam shows between them. The first runs
    // from 0 to about 4.72 and the second starts at 4.67, painting over the overlap.
    void horizontal_tricolour(std::uint32_t top, std::uint32_t middle, std::uint32_t bottom) {
        const std::uint32_t colours[3] = {top, middle, bottom};
        for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<float>(i);
        rect(0, f * 14.0f / 3, 20, (f + 1) * 14.0f / 3 + 0.05f, rgb(colours[i]));
    }
    }
    // Same overlap as the horizontal version, along x: the first stripe ends at about 6.72 and the
    // second starts at 6.67.
    void vertical_tricolour(std::uint32_t left, std::uint32_t middle, std::uint32_t right) {
        const std::uint32_t colours[3] = {left, middle, right};
        for (int i = 0; i < 3; ++i) {
        const auto f = static_cast<float>(i);
        rect(f * 20.0f / 3, 0, (f + 1) * 20.0f / 3 + 0.05f, 14, rgb(colours[i]));
    }
    }

    // Kept in paint order: later shapes cover earlier ones, so backgrounds go in first.
    std::vector<Shape> out;

private:
    Point origin_;
    float s_;
};

// Keep in step with the branches of flag_shapes: a code listed here without a branch would give an
// empty picture, and a branch whose code is not listed is not reached.
constexpr std::array<std::string_view, 13> flag_codes = {"ES", "MX", "AR", "US", "GB", "BR", "PT",
                                                         "FR", "DE", "IT", "NL", "PL", "TR"};

// The colour with all four channels times 0.9, rounded.
Colour line_colour(Colour c) {
    // Rounds instead of truncating. Alpha is scaled too, so the line also gets a little more
    // transparent; a channel of 100 becomes 90.
    auto ch = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.9f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace

// The comparison is exact, so lower-case codes such as "es" do not match.
bool is_flag_code(std::string_view code) {
    for (std::string_view c : flag_codes)
        if (c == code) return true;
    return false;
}

// Ten points, 36 degrees apart, alternate between the full radius and 0.42 of it, which makes five
// tips. Starting at angle pi puts the first tip straight to the left of the centre.
shape::Fan flag_star(Point centre, float radius) {
    shape::Fan fan{centre, {}, white};
    for (int i = 0; i < 10; ++i) {
        const float angle = pi + static_cast<float>(i) * pi / 5;
        const float r = i % 2 == 0 ? radius : 0.42f * radius;
        fan.points.push_back(centre + Point{std::cos(angle), std::sin(angle)} * r);
    }
    return fan;
}

// An unknown code gives nullopt, not an empty list. Flags are laid out on 20 by 14 units, so the
// height follows from the width: 40 wide gives s = 2 and a height of 28.
std::optional<std::vector<Shape>> flag_shapes(std::string_view code, Point origin, float width) {
    if (!is_flag_code(code)) return std::nullopt;
    Grid g(origin, width / 20);
    const float s = g.s();
    if (code == "ES") {
        g.rect(0, 0, 20, 14, rgb(0xC60B1E));
        g.rect(0, 3.5f, 20, 10.5f, rgb(0xFFC400));
        // The corner radius is rounded to a whole number: s = 1 gives 0, a square corner, and s =
        // 2 gives 1. The alpha of 191 lets some of the yellow through.
        g.out.push_back(filled({g.at(5, 5.6f), g.at(7.4f, 8.4f)}, {130, 16, 19, 191}, std::round(0.4f * s)));
    } else if (code == "MX") {
        g.vertical_tricolour(0x006847, 0xFFFFFF, 0xCE1126);
        g.disc(10, 7, 1.7f, rgb(0x8C5A2B));
        g.open_path({{8.5f, 8.4f}, {10, 9.4f}, {11.5f, 8.4f}}, 0.7f, rgb(0x006847));
    } else if (code == "AR") {
        g.horizontal_tricolour(0x74ACDF, 0xFFFFFF, 0x74ACDF);
        g.disc(10, 7, 1.4f, rgb(0xF6B40E));
    } else if (code == "US") {
        g.rect(0, 0, 20, 14, white);
        // Thirteen stripes of 14/13 units: the even ones are painted red over the white ground,
        // and the last, k = 12, ends exactly at 14.
        for (int k = 0; k <= 12; k += 2) g.band(static_cast<float>(k) * 14.0f / 13, 20, 14.0f / 13, rgb(0xB22234));
        // 7.54 is seven stripe heights (7 * 14/13), so the blue field ends on a stripe edge.
        g.rect(0, 0, 9, 7.54f, rgb(0x3C3B6E));
        constexpr Point stars[10] = {{1.5f, 1.4f}, {4.5f, 1.4f}, {7.5f, 1.4f}, {3, 3.1f}, {6, 3.1f},
                                     {1.5f, 4.8f}, {4.5f, 4.8f}, {7.5f, 4.8f}, {3, 6.4f}, {6, 6.4f}};
        for (Point p : stars) g.disc(p.x, p.y, 0.5f, white);
    } else if (code == "GB") {
        g.rect(0, 0, 20, 14, rgb(0x012169));
        // The second diagonal's white cuts through the first one's red at the centre; the upright
        // cross painted afterwards covers that spot.
        for (auto [a, b] : {std::pair{Point{0, 0}, Point{20, 14}}, std::pair{Point{20, 0}, Point{0, 14}}}) {
            g.segment(a, b, 2.8f, white);
            g.segment(a, b, 1, rgb(0xC8102E));
        }
        // Both white arms come before both red ones; otherwise the second white arm would cut the
        // first red one. The widths 4 and 2.2 leave a white edge of 0.9 units on either side.
        g.segment({10, 0}, {10, 14}, 4, white);
        g.segment({0, 7}, {20, 7}, 4, white);
        g.segment({10, 0}, {10, 14}, 2.2f, rgb(0xC8102E));
        g.segment({0, 7}, {20, 7}, 2.2f, rgb(0xC8102E));
    } else if (code == "BR") {
        g.rect(0, 0, 20, 14, rgb(0x009C3B));
        shape::Path diamond;
        for (Point u : {Point{2, 7}, Point{10, 1.5f}, Point{18, 7}, Point{10, 12.5f}}) diamond.points.push_back(g.at(u.x, u.y));
        diamond.closed = true;
        diamond.fill = rgb(0xFFDF00);
        g.out.push_back(std::move(diamond));
        g.disc(10, 7, 3.3f, rgb(0x002776));
        g.open_path({{6.9f, 6.3f}, {10.2f, 5.4f}, {13.1f, 7.6f}}, 0.7f, white);
    } else if (code == "PT") {
        g.rect(0, 0, 20, 14, rgb(0xDA291C));
        g.rect(0, 0, 8, 14, rgb(0x046A38));
        g.disc(8, 7, 2.6f, rgb(0xFFE900));
        const Box shield{g.at(6.9f, 5.6f), g.at(9.1f, 8.9f)};
        g.out.push_back(filled(shield, white, 6, true));
        // The same box again with an empty fill, so this rectangle adds just the outline over the
        // white shield.
        g.out.push_back(shape::Rect{shield, {}, 6, true, rgb(0xDA291C), 0.5f * s});
    } else if (code == "FR") {
        g.vertical_tricolour(0x0055A4, 0xFFFFFF, 0xEF4135);
    } else if (code == "DE") {
        g.horizontal_tricolour(0x000000, 0xDD0000, 0xFFCE00);
    } else if (code == "IT") {
        g.vertical_tricolour(0x009246, 0xFFFFFF, 0xCE2B37);
    } else if (code == "NL") {
        g.horizontal_tricolour(0xAE1C28, 0xFFFFFF, 0x21468B);
    } else if (code == "PL") {
        g.band(0, 20, 7, white);
        g.band(7, 20, 7, rgb(0xDC143C));
    } else if (code == "TR") {
        g.rect(0, 0, 20, 14, rgb(0xE30A17));
        g.disc(7.6f, 7, 3.5f, white);
        // Cuts the crescent out of the white disc, so it must have the background's red. The white
        // spans x from 4.1 to 11.1 and this disc from 5.7 to 11.3, which leaves the crescent open
        // to the right.
        g.disc(8.5f, 7, 2.8f, rgb(0xE30A17));
        g.out.push_back(flag_star(g.at(12.9f, 7), 1.55f * s));
    }
    // `out` is a member of g, not a local variable, so without std::move the return would copy the
    // vector.
    return std::move(g.out);
}

// On a light ground the second colour is left empty; otherwise a translucent black and a fainter
// white are both given.
FlagFrame flag_frame(bool on_light) {
    if (on_light) return {{12, 9, 17, 115}, std::nullopt};
    return {black_alpha(77), white_alpha(41)};
}

// Centred at (10, 7) in the same 20 by 14 units as the flags, so a globe fits where a flag would.
// The radius scales with the width, but the line width stays at 1.2.
std::vector<Shape> globe_shapes(Point origin, float width, Colour colour) {
    const float s = width / 20;
    const Point c = origin + Point{10, 7} * s;
    const Colour line = line_colour(colour);
    std::vector<Shape> out;
    out.push_back(shape::Ring{c, 6 * s, line, 1.2f});
    out.push_back(shape::Segment{c - Point{6 * s, 0}, c + Point{6 * s, 0}, 1.2f, line});
    shape::Path meridian;
    // 25 points for 24 steps: the last falls on the first again, which completes the ellipse
    // without marking the path as closed.
    for (int i = 0; i <= 24; ++i) {
        const float theta = static_cast<float>(i) * 2 * pi / 24;
        meridian.points.push_back(c + Point{2.6f * s * std::cos(theta), 6 * s * std::sin(theta)});
    }
    meridian.stroke = line;
    meridian.width = is_transparent(line) ? 0 : 1.2f;
    out.push_back(std::move(meridian));
    return out;
}

// Tips and inner corners alternate, starting with the upper tip, as y grows downwards. The units
// are for a size of 16: at size 32, u is 2 and that tip lies 12.4 above the centre.
std::vector<Point> star_outline(Point centre, float size) {
    const float u = size / 16;
    constexpr Point units[10] = {{0, -6.2f}, {1.9f, -2.3f}, {6.2f, -1.7f}, {3.1f, 1.3f},  {3.8f, 5.6f},
                                 {0, 3.6f},  {-3.8f, 5.6f}, {-3.1f, 1.3f}, {-6.2f, -1.7f}, {-1.9f, -2.3f}};
    std::vector<Point> points;
    for (Point p : units) points.push_back(centre + p * u);
    return points;
}

std::vector<Shape> star_shapes(Point centre, float size, Colour colour, bool filled) {
    const float u = size / 16;
    std::vector<Point> outline = star_outline(centre, size);
    std::vector<Shape> out;
    // The outline is copied here and moved away on the next line, so the fill has to come first;
    // that order also paints the stroke over it. The parameter `filled` hides the helper of the
    // same name.
    if (filled) out.push_back(shape::Fan{centre + Point{0, 0.6f * u}, outline, colour});
    out.push_back(shape::Path{std::move(outline), true, {}, colour, is_transparent(colour) ? 0.0f : 1.3f});
    return out;
}

// Draws two capsules on a rising diagonal, their centres 2.6 units either side of the middle. With
// half a length of 2.4 + 2.1 = 4.5, both reach 1.9 units past the middle, so they overlap like
// chain links.
std::vector<Shape> link_shapes(Point centre, float size, Colour colour) {
    const float u = size / 16;
    const Point d{1 / std::sqrt(2.0f), -1 / std::sqrt(2.0f)};
    const Point p{-d.y, d.x};  // d turned by 90 degrees
    std::vector<Shape> out;
    for (float side : {-1.0f, 1.0f}) {
        const Point link = centre + d * (2.6f * u * side);
        shape::Path capsule;
        capsule.closed = true;
        capsule.stroke = colour;
        capsule.width = is_transparent(colour) ? 0 : 1.5f;
        // Adds a half circle of nine points in 22.5 degree steps, with angles measured from the
        // direction d.
        auto half = [&](Point around, float from_degrees) {
            for (int i = 0; i < 9; ++i) {
                const float a = (from_degrees + 22.5f * static_cast<float>(i)) * pi / 180;
                capsule.points.push_back(around + (d * std::cos(a) + p * std::sin(a)) * (2.1f * u));
            }
        };
        // The far end runs from -90 to 90 degrees and the near end from 90 to 270, so the path
        // crosses over on one long side and closing it draws the other. Swapping the start angles
        // would fold the ends inwards.
        half(link + d * (2.4f * u), -90);
        half(link - d * (2.4f * u), 90);
        out.push_back(std::move(capsule));
    }
    return out;
}

}  // namespace kalv
