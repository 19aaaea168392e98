// The theme's painting on the toolkit's draw lists: colours converted from
// the premultiplied form, rectangles filled and stroked inside, centred on
// or outside their edge, open and closed paths, the blurred shadow of a
// rounded rectangle, the focus ring, the backdrop gradient, and text laid
// out in a font family with letter spacing, wrapping and an overflow "…".
// Painting only: no input is sensed here.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/theme/colour.hpp"
#include "gui/shell/carried_fonts.hpp"

namespace kalv {

ImU32 im(Colour c);

void fill_rect(ImDrawList* dl, const ImRect& r, Colour c, float radius);
void stroke_inside(ImDrawList* dl, const ImRect& r, Colour c, float radius, float width);
void stroke_centred(ImDrawList* dl, const ImRect& r, Colour c, float radius, float width);
void stroke_outside(ImDrawList* dl, const ImRect& r, Colour c, float radius, float width);
void stroke_path(ImDrawList* dl, const std::vector<ImVec2>& points, Colour c, float width, bool closed);
void fill_convex(ImDrawList* dl, const std::vector<ImVec2>& points, Colour c);

// The shadow of a rounded rectangle: moved by offset, grown by spread, and
// faded out over blur points.
void rect_shadow(ImDrawList* dl, const ImRect& r, float radius, ImVec2 offset, float blur, float spread, Colour c);

// The shadow under a pop-up: offset (0, 10), blur 28, black at alpha 130,
// corner radius 3, painted outside the current clip rectangle too.
void popup_shadow(ImDrawList* dl, const ImRect& r);

// The rectangle grown by 2 points, corner radius 4, a 2-point stroke outside
// its edge.
void focus_ring(ImDrawList* dl, const ImRect& r, Colour c = palette::white);

// The screen backdrop: a mesh of the rectangle's four corners coloured along
// the gradient.
void backdrop_gradient(ImDrawList* dl, const ImRect& r);

// Text laid out on the window thread: one font family at one size.
struct Galley {
    std::string text;
    ImFont* font = nullptr;
    float size = 14;
    Colour colour = palette::text;
    float spacing = 0;    // extra space after each character but the last
    float wrap = -1;      // wrap width; negative: one line
    ImVec2 extent{0, 0};  // width and height
};

// One line (or wrapped at `wrap` when it is not negative); when `max_width`
// is given and the line is wider, the text is cut to end in "…".
Galley lay_out(std::string_view text, FontFamily family, float size, Colour colour, float spacing = 0,
               float wrap = -1, float max_width = -1);

// Paints the galley with its top-left corner at pos, in its colour or the
// given one.
void paint_galley(ImDrawList* dl, ImVec2 pos, const Galley& g);
void paint_galley(ImDrawList* dl, ImVec2 pos, const Galley& g, Colour colour);

// The width of the text on one line in "kalv-strong" at the size, plus
// 2 * margin.
float strong_text_width(std::string_view text, float size, float margin);

// The text wrapped at `wrap_width`, never narrower than 10 points (a
// smaller or undefined width becomes 10).
Galley text_galley(std::string_view text, FontFamily family, float size, Colour colour, float wrap_width);

// The wrap width text_galley uses.
float galley_wrap_width(float wrap_width);

// The widths of button labels in "kalv-strong" at 14 * scale, in order.
std::vector<float> strong_label_widths(std::span<const std::string> labels, float scale);

}  // namespace kalv
