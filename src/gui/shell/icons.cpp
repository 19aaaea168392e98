// Flags, globe, star and link painted from their shapes; see icons.hpp.
#include "gui/shell/icons.hpp"

#include "gui/shell/paint.hpp"

namespace kalv {

namespace {

// Paints small pictures by turning lists of shape variants into draw-list calls. The flag, globe,
// star and link functions obtain their shapes from the theme code and pass them to paint_shapes,
// which visits them in list order, so later shapes cover earlier ones. Painter holds the overload
// for each kind of shape and keeps no state beyond the target draw list.
ImVec2 v(Point p) { return {p.x, p.y}; }
Point p(ImVec2 v) { return {v.x, v.y}; }

std::vector<ImVec2> points(const std::vector<Point>& ps) {
    std::vector<ImVec2> out;
    out.reserve(ps.size());
    for (Point q : ps) out.push_back(v(q));
    return out;
}

// std::visit needs an overload here for each alternative of Shape; without one the build fails.
struct Painter {
    ImDrawList* dl;

    void operator()(const shape::Rect& r) const {
        const ImDrawFlags corners = r.bottom_only ? ImDrawFlags_RoundCornersBottom : ImDrawFlags_None;
        if (!is_transparent(r.fill)) dl->AddRectFilled(v(r.box.min), v(r.box.max), im(r.fill), r.radius, corners);
        if (!is_transparent(r.stroke) && r.stroke_width > 0)
            dl->AddRect(v(r.box.min), v(r.box.max), im(r.stroke), r.radius, corners, r.stroke_width);
    }
    void operator()(const shape::Disc& d) const {
        if (!is_transparent(d.colour)) dl->AddCircleFilled(v(d.centre), d.radius, im(d.colour));
    }
    void operator()(const shape::Ring& r) const {
        if (!is_transparent(r.colour) && r.width > 0) dl->AddCircle(v(r.centre), r.radius, im(r.colour), 0, r.width);
    }
    void operator()(const shape::Segment& s) const {
        if (!is_transparent(s.colour) && s.width > 0) dl->AddLine(v(s.a), v(s.b), im(s.colour), s.width);
    }
    void operator()(const shape::Path& path) const {
        const std::vector<ImVec2> ps = points(path.points);
        // The fill goes first so that the outline lies over its edge. An open path gets no fill.
        if (path.closed && !is_transparent(path.fill)) fill_convex(dl, ps, path.fill);
        if (path.width > 0) stroke_path(dl, ps, path.stroke, path.width, path.closed);
    }
    void operator()(const shape::Fan& fan) const {
        const std::size_t n = fan.points.size();
        if (n < 2 || is_transparent(fan.colour)) return;
        const ImVec2 uv = dl->_Data->TexUvWhitePixel;
        const ImU32 col = im(fan.colour);
        // The reservation must match what is written below: one triangle per point, and one vertex
        // more than the points. Four points take 12 indices and 5 vertices.
        dl->PrimReserve(static_cast<int>(n * 3), static_cast<int>(n + 1));
        // Read after PrimReserve, which may start a new vertex range and reset the index, and
        // before PrimWriteVtx, which advances it.
        const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        dl->PrimWriteVtx(v(fan.centre), uv, col);
        for (Point q : fan.points) dl->PrimWriteVtx(v(q), uv, col);
        for (std::size_t i = 0; i < n; ++i) {
            dl->PrimWriteIdx(base);
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
            // The modulo closes the fan: with four points the last triangle is base, base + 4,
            // base + 1.
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (i + 1) % n));
        }
    }
};

}  // namespace

void paint_shapes(ImDrawList* dl, const std::vector<Shape>& shapes) {
    for (const Shape& s : shapes) std::visit(Painter{dl}, s);
}

void region_flag(ImDrawList* dl, const ImRect& rect, std::string_view code, bool on_light, Colour fallback_colour) {
    auto shapes = flag_shapes(code, p(rect.Min), rect.GetWidth());
    if (!shapes) {
        globe_icon(dl, rect, fallback_colour);
        return;
    }
    // Passing true intersects with the clip already in force, so a flag partly scrolled out of
    // view stays cut off there.
    dl->PushClipRect(rect.Min, rect.Max, true);
    paint_shapes(dl, *shapes);
    dl->PopClipRect();
    // The frame comes after the clip is popped, since its outer line lies outside the rectangle
    // and would be cut away.
    const FlagFrame frame = flag_frame(on_light);
    stroke_inside(dl, rect, frame.inner, 2, 1);
    if (frame.outer) stroke_outside(dl, rect, *frame.outer, 2, 1);
}

// Just the top-left corner and the width reach the shapes; the rectangle's height is not used.
void globe_icon(ImDrawList* dl, const ImRect& rect, Colour colour) {
    paint_shapes(dl, globe_shapes(p(rect.Min), rect.GetWidth(), colour));
}

void star_icon(ImDrawList* dl, ImVec2 centre, float size, Colour colour, bool filled) {
    paint_shapes(dl, star_shapes(p(centre), size, colour, filled));
}

void link_icon(ImDrawList* dl, ImVec2 centre, float size, Colour colour) {
    paint_shapes(dl, link_shapes(p(centre), size, colour));
}

}  // namespace kalv
