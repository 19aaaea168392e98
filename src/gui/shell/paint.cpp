// The theme's painting helpers; see paint.hpp.
#include "gui/shell/paint.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "gui/shared/label_widths.hpp"
#include "gui/shared/visual_text.hpp"
#include "gui/shell/fonts.hpp"

namespace kalv {

// Draws the theme's shapes and text on ImGui draw lists, with im turning premultiplied colours
// into the straight-alpha form ImGui takes. Text takes two steps: lay_out picks the font, wraps,
// cuts or reorders the text and measures it into a Galley, and paint_galley draws that Galley, now
// or on a later frame. Letter-spaced text is measured and drawn with the same per-character
// advances, so the two agree. Drawing forms that are costly to build are kept in one static map
// without a lock, so layout belongs on one thread.
ImU32 im(Colour c) {
    Straight s = unpremultiplied(c);
    return IM_COL32(s.r, s.g, s.b, s.a);
}

void fill_rect(ImDrawList* dl, const ImRect& r, Colour c, float radius) {
    if (is_transparent(c)) return;
    dl->AddRectFilled(r.Min, r.Max, im(c), radius);
}

void stroke_centred(ImDrawList* dl, const ImRect& r, Colour c, float radius, float width) {
    if (is_transparent(c)) return;
    // The toolkit strokes half a point inside the corners it is given (so
    // that a 1-point line fills whole pixels); handing it the rectangle
    // grown by half a point puts the line's middle on the edge itself.
    dl->AddRect(r.Min - ImVec2(0.5f, 0.5f), r.Max + ImVec2(0.5f, 0.5f), im(c), radius, 0, width);
}

void stroke_inside(ImDrawList* dl, const ImRect& r, Colour c, float radius, float width) {
    // The line's middle moves in by half the width and the radius shrinks by as much, which keeps
    // the corners concentric. With width 2 and radius 4 the middle runs 1 point inside with radius
    // 3, and the stroke covers 0 to 2 points inside the edge.
    float h = width / 2;
    stroke_centred(dl, ImRect(r.Min + ImVec2(h, h), r.Max - ImVec2(h, h)), c, std::max(0.0f, radius - h), width);
}

void stroke_outside(ImDrawList* dl, const ImRect& r, Colour c, float radius, float width) {
    float h = width / 2;
    stroke_centred(dl, ImRect(r.Min - ImVec2(h, h), r.Max + ImVec2(h, h)), c, radius + h, width);
}

void stroke_path(ImDrawList* dl, const std::vector<ImVec2>& points, Colour c, float width, bool closed) {
    if (points.size() < 2 || is_transparent(c)) return;
    dl->AddPolyline(points.data(), static_cast<int>(points.size()), im(c), closed ? ImDrawFlags_Closed : 0, width);
}

void fill_convex(ImDrawList* dl, const std::vector<ImVec2>& points, Colour c) {
    // Fewer than three points enclose no area. ImGui expects a convex outline, listed clockwise
    // for its smoothed edge to come out right.
    if (points.size() < 3 || is_transparent(c)) return;
    dl->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), im(c));
}

void rect_shadow(ImDrawList* dl, const ImRect& r, float radius, ImVec2 offset, float blur, float spread, Colour c) {
    if (is_transparent(c)) return;
    ImRect base(r.Min + offset - ImVec2(spread, spread), r.Max + offset + ImVec2(spread, spread));
    // Layers from the outside in; their alphas add up to the colour's at the
    // rectangle's edge, fading to nothing blur/2 outside it.
    const int steps = std::max(1, static_cast<int>(std::ceil(blur / 2)));
    for (int i = 0; i < steps; ++i) {
        // With blur 28 there are 14 layers, growing by 14, 13 and so on down to 1 point, each with
        // a fourteenth of the colour. Blur 0 gives one layer with no growth, a plain fill. The
        // corner radius grows with the layer so the corners stay concentric.
        float grow = blur / 2 * (1 - static_cast<float>(i) / static_cast<float>(steps));
        Colour layer = scaled(c, 1.0f / static_cast<float>(steps));
        dl->AddRectFilled(base.Min - ImVec2(grow, grow), base.Max + ImVec2(grow, grow), im(layer), radius + grow);
    }
}

void popup_shadow(ImDrawList* dl, const ImRect& r) {
    dl->PushClipRectFullScreen();
    // The outermost layer reaches 14 points past the shifted rectangle, so the shadow shows 4
    // points above r, 24 below and 14 at each side.
    rect_shadow(dl, r, 3, ImVec2(0, 10), 28, 0, black_alpha(130));
    dl->PopClipRect();
}

void focus_ring(ImDrawList* dl, const ImRect& r, Colour c) {
    // The stroke outside this grown rectangle covers 2 to 4 points beyond r, leaving a 2-point gap
    // around the control.
    ImRect grown(r.Min - ImVec2(2, 2), r.Max + ImVec2(2, 2));
    stroke_outside(dl, grown, c, 4, 2);
}

void backdrop_gradient(ImDrawList* dl, const ImRect& r) {
    ImVec2 centre = r.GetCenter();
    float w = r.GetWidth(), h = r.GetHeight();
    const ImVec2 corners[4] = {r.Min, ImVec2(r.Max.x, r.Min.y), r.Max, ImVec2(r.Min.x, r.Max.y)};
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    dl->PrimReserve(6, 4);
    ImDrawIdx base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (const ImVec2& v : corners)
        dl->PrimWriteVtx(v, uv, im(backdrop_colour(backdrop_position(v.x, v.y, centre.x, centre.y, w, h))));
    // The corners were written clockwise from the top left, so the triangles 0-1-2 and 0-2-3 share
    // the diagonal and cover the rectangle once.
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 3));
}

namespace {

// Decodes one UTF-8 character; a broken sequence gives U+FFFD and one byte.
unsigned next_char(std::string_view s, std::size_t& at) {
    unsigned c = 0;
    int n = ImTextCharFromUtf8(&c, s.data() + at, s.data() + s.size());
    // Moving on by at least one byte is what lets the loops over a text end, even on broken input.
    at += n > 0 ? static_cast<std::size_t>(n) : 1;
    return c == 0 ? 0xFFFD : c;
}

float spaced_width(ImFont* font, float size, float spacing, std::string_view text) {
    // Advances are stored at the font's own size, so they are scaled to the size asked for.
    float scale = size / font->FontSize, width = 0;
    int count = 0;
    for (std::size_t at = 0; at < text.size();) {
        unsigned c = next_char(text, at);
        width += font->GetCharAdvance(static_cast<ImWchar>(c < 0x10000 ? c : 0xFFFD)) * scale;
        ++count;
    }
    // Spacing falls between characters only: five characters at spacing 2 gain 8 points, and a
    // single character gains none.
    if (count > 1) width += spacing * static_cast<float>(count - 1);
    return width;
}

float line_width(ImFont* font, float size, float spacing, std::string_view text) {
    if (spacing != 0) return spaced_width(font, size, spacing, text);
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

}  // namespace

namespace {

// The drawing forms of the texts that need the visual step (right-to-left
// or uncomposed ones), by text and layout; bounded, so memory stays flat.
std::unordered_map<std::string, std::string>& visual_forms() {
    static std::unordered_map<std::string, std::string> forms;
    return forms;
}

std::string form_key(std::string_view text, const ImFont* font, float size, float spacing, float wrap, float max_width) {
    // The key holds what the form depends on: the text, the measures and the font's address.
    // Colour is left out because it changes neither line breaks nor cuts.
    std::string key(text);
    key.push_back('\x1f');
    for (float v : {size, spacing, wrap, max_width}) {
        key.append(std::to_string(v));
        key.push_back(' ');
    }
    key.append(std::to_string(reinterpret_cast<std::uintptr_t>(font)));
    return key;
}

}  // namespace

Galley lay_out(std::string_view text, FontFamily family, float size, Colour colour, float spacing, float wrap,
               float max_width) {
    // A wrap width takes precedence over max_width, which counts only for single lines. The galley
    // keeps its own copy of the text, so the caller's view need last only for this call, but the
    // font pointer is borrowed from the font book.
    Galley g;
    FontBook& book = fonts();
    g.font = book.font(family, size);
    g.size = size;
    g.colour = colour;
    g.spacing = spacing;
    g.wrap = wrap;
    const bool visual = needs_visual_step(text);
    const VisualWidth width_of = [&](std::string_view v) {
        book.ensure(g.font, v);
        return line_width(g.font, size, spacing, v);
    };
    // Text that needs no reordering is stored unbroken; the toolkit wraps it here for the extent
    // and again when it is painted, at the same width.
    if (wrap >= 0 && !visual) {
        g.text = std::string(text);
        book.ensure(g.font, g.text);
        g.extent = g.font->CalcTextSizeA(size, FLT_MAX, wrap, g.text.data(), g.text.data() + g.text.size());
        return g;
    }
    if (visual) {
        // Broken into lines (or cut) on the logical text, each line then put
        // in drawing order; the lines are final, so the toolkit wraps no more.
        auto& forms = visual_forms();
        const std::string key = form_key(text, g.font, size, spacing, wrap, max_width);
        auto it = forms.find(key);
        if (it == forms.end()) {
            // Emptying the whole map at 512 entries is harmless to galleys already made, since
            // they hold copies. It also invalidates iterators, so the one used below comes from
            // the emplace that follows.
            if (forms.size() >= 512) forms.clear();
            std::string form = wrap >= 0 ? wrap_visual(text, galley_wrap_width(wrap), width_of)
                               : max_width >= 0 ? cut_to_width(text, max_width, width_of)
                                                : visual_line(text);
            it = forms.emplace(key, std::move(form)).first;
        }
        g.text = it->second;
        // The drawing form can hold characters the logical text lacks, such as the added "…", so
        // it is ensured in its own right.
        book.ensure(g.font, g.text);
        if (wrap >= 0) {
            // A wrap of zero or more keeps paint_galley on its multi-line route, and a width no
            // line reaches leaves the breaks already in the text as the only ones.
            g.wrap = FLT_MAX;
            g.extent = g.font->CalcTextSizeA(size, FLT_MAX, 0, g.text.data(), g.text.data() + g.text.size());
            return g;
        }
    } else {
        g.text = std::string(text);
        book.ensure(g.font, g.text);
        if (max_width >= 0 && line_width(g.font, size, spacing, g.text) > max_width)
            g.text = cut_to_width(text, max_width, width_of);
    }
    // Measured after any cut, so the width is that of the text actually drawn. The height of a
    // single line is the font size.
    g.extent = ImVec2(line_width(g.font, size, spacing, g.text), size);
    return g;
}

void paint_galley(ImDrawList* dl, ImVec2 pos, const Galley& g) { paint_galley(dl, pos, g, g.colour); }

void paint_galley(ImDrawList* dl, ImVec2 pos, const Galley& g, Colour colour) {
    if (g.text.empty() || !g.font || is_transparent(colour)) return;
    fonts().ensure(g.font, g.text);  // a galley kept from an earlier frame
    ImU32 col = im(colour);
    // The glyphs live in the font book's texture; the draw list may be on
    // another (a picture's) when text follows it.
    dl->PushTextureID(g.font->ContainerAtlas->TexID);
    // AddText cannot put extra space between letters, so only a single line with spacing takes the
    // glyph-by-glyph loop below.
    if (g.spacing == 0 || g.wrap >= 0) {
        dl->AddText(g.font, g.size, pos, col, g.text.data(), g.text.data() + g.text.size(),
                    g.wrap >= 0 ? g.wrap : 0.0f);
        dl->PopTextureID();
        return;
    }
    float scale = g.size / g.font->FontSize, x = pos.x;
    for (std::size_t at = 0; at < g.text.size();) {
        unsigned c = next_char(g.text, at);
        // The same replacement as in spaced_width; if the two differed, the drawn text would no
        // longer match its extent.
        ImWchar w = static_cast<ImWchar>(c < 0x10000 ? c : 0xFFFD);
        g.font->RenderChar(dl, g.size, ImVec2(x, pos.y), col, w);
        x += g.font->GetCharAdvance(w) * scale + g.spacing;
    }
    dl->PopTextureID();
}

float strong_text_width(std::string_view text, float size, float margin) {
    return lay_out(text, FontFamily::Strong, size, palette::text).extent.x + 2 * margin;
}

// The comparison is false for NaN, so an undefined width also gives 10. The result is never
// negative, which keeps text_galley on lay_out's wrapping route.
float galley_wrap_width(float wrap_width) { return wrap_width >= 10 ? wrap_width : 10; }

Galley text_galley(std::string_view text, FontFamily family, float size, Colour colour, float wrap_width) {
    return lay_out(text, family, size, colour, 0, galley_wrap_width(wrap_width));
}

std::vector<float> strong_label_widths(std::span<const std::string> labels, float scale) {
    return label_widths([](std::string_view text, float size) { return strong_text_width(text, size, 0); }, labels,
                        scale);
}

}  // namespace kalv
