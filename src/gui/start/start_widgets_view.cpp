// Drawing of the start screen's widgets with the toolkit's painter, in the
// theme's colours and fonts.
#include "gui/start/start_widgets.hpp"

#include <algorithm>

#include "gui/theme/colour.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/painters.hpp"
#include "gui/start/start_screen.hpp"

namespace kalv {

namespace {

// Paints the start screen's controls and registers the clickable ones for input. Each of those
// calls interact under a hashed id, picks its colours from the response, paints itself and hands
// the response back, leaving it to the caller to act on a click. The start page computes the same
// ids for the cards and the action button to move the focus to them. Header buttons and the switch
// hash their bare text with no prefix, so those texts must differ from one another.
ImGuiID text_id(std::string_view id) { return ImHashData(id.data(), id.size(), 0); }


// A rectangle with its own radius at each corner.
void fill_corners(ImDrawList* dl, const ImRect& r, float tl, float tr, float br, float bl, Colour c) {
    // Angles grow clockwise on screen because y points down, so the four arcs follow the outline
    // from the top left and the path joins them with straight sides. PathFillConvex needs that
    // single direction.
    dl->PathArcTo(ImVec2(r.Min.x + tl, r.Min.y + tl), tl, IM_PI, IM_PI * 1.5f);
    dl->PathArcTo(ImVec2(r.Max.x - tr, r.Min.y + tr), tr, IM_PI * 1.5f, IM_PI * 2);
    dl->PathArcTo(ImVec2(r.Max.x - br, r.Max.y - br), br, 0, IM_PI * 0.5f);
    dl->PathArcTo(ImVec2(r.Min.x + bl, r.Max.y - bl), bl, IM_PI * 0.5f, IM_PI);
    dl->PathFillConvex(im(c));
}

// A quad of premultiplied white running from alpha a0 on the left to a1 on
// the right.
void white_quad(ImDrawList* dl, float x0, float x1, float top, float bottom, std::uint8_t a0, std::uint8_t a1) {
    ImU32 c0 = im(white_alpha(a0)), c1 = im(white_alpha(a1));
    // The colours go clockwise from the top left, so both left corners get c0 and both right ones
    // c1.
    dl->AddRectFilledMultiColor(ImVec2(x0, top), ImVec2(x1, bottom), c0, c1, c1, c0);
}

}  // namespace

void start_focus_ring(ImDrawList* dl, const ImRect& rect) {
    ImRect grown(rect.Min - ImVec2(2, 2), rect.Max + ImVec2(2, 2));
    stroke_outside(dl, grown, palette::white, 5, 2);
}

Response start_action_button(const ImRect& rect, std::string_view id, std::string_view label, bool enabled) {
    Response r = interact(rect, widget_id("kalv-go", id), enabled);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    float glow = go_glow_amount(r, enabled);
    // The first match wins: disabled, pressed, then hovered. A glow above one half counts as
    // hovered, so the body follows the glow as well as the pointer.
    Colour body = !enabled                   ? dimmed(palette::accent)
                  : r.held                   ? palette::accent_pressed
                  : r.hovered || glow > 0.5f ? palette::accent_hover
                                             : palette::accent;
    paint_glow(dl, rect, glow);
    // Only the body and the label are clipped. The glow is painted before the clip is set and the
    // ring after it is lifted; the ring lies wholly outside the button and would be cut away.
    dl->PushClipRect(rect.Min, rect.Max, true);
    fill_rect(dl, rect, body, 3);
    Galley g = lay_out(label, FontFamily::Disp, 19, enabled ? palette::on_accent : Colour{13, 5, 10, 115}, 0.95f, -1,
                       rect.GetWidth());
    ImVec2 c = rect.GetCenter();
    paint_galley(dl, ImVec2(c.x - g.extent.x / 2 + 0.95f, c.y - g.extent.y / 2 + 0.5f), g);
    dl->PopClipRect();
    if (r.focused) start_focus_ring(dl, rect);
    return r;
}

// Measures the label in the font and size header_button paints it with; the two must stay alike to
// keep the padding of 14 on each side. A label 52 wide gives a button 80 by 32 that ends 8 before
// the row's end.
ImRect header_button_rect(const ImRect& row, std::string_view label) {
    float w = lay_out(label, FontFamily::Strong, 14, palette::text).extent.x;
    ImVec2 at(row.Max.x - 8 - (w + 28), row.GetCenter().y - 16);
    return ImRect(at, at + ImVec2(w + 28, 32));
}

Response header_button(const ImRect& rect, std::string_view id, std::string_view label) {
    Response r = interact(rect, text_id(id), true);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    bool hot = hover_look(r);
    fill_rect(dl, rect, hot ? palette::hover_fill : palette::idle_fill, 3);
    stroke_inside(dl, rect, hot ? palette::hover_border : palette::idle_border, 3, 1);
    Galley g = lay_out(label, FontFamily::Strong, 14, palette::text);
    paint_galley(dl, rect.GetCenter() - g.extent * 0.5f, g);
    if (r.focused) start_focus_ring(dl, rect);
    return r;
}

// Registers the id the start page looks for when it reads or moves the focus. A focused card turns
// white with dark text instead of getting the ring.
Response runner_card(const ImRect& rect, int index, std::string_view title, std::string_view subtitle, bool warning) {
    Response r = interact(rect, widget_id("kalv-slab", index), true);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Colour title_colour, subtitle_colour;
    if (r.focused) {
        // The fade changes pace at 55% of the width, 165.55 on a card 301 wide. Both quads have
        // alpha 240 there, so they meet without a step.
        float mid = rect.Min.x + 0.55f * rect.GetWidth();
        white_quad(dl, rect.Min.x, mid, rect.Min.y, rect.Max.y, 247, 240);
        white_quad(dl, mid, rect.Max.x, rect.Min.y, rect.Max.y, 240, 153);
        stroke_inside(dl, rect, palette::accent, 3, 2);
        title_colour = palette::dark_text;
        subtitle_colour = warning ? rgb(0x7A5200) : rgb(0x4D4260);
    } else {
        fill_rect(dl, rect, r.hovered ? palette::hover_fill : palette::idle_fill, 3);
        stroke_inside(dl, rect, white_alpha(33), 3, 1);
        title_colour = palette::text;
        subtitle_colour = warning ? palette::gold : palette::secondary;
    }
    const float m = rect.Min.x + 20, o = rect.GetCenter().y;
    fill_convex(dl, {{m + 5.5f, o - 7.7916665f}, {m + 18.333334f, o}, {m + 5.5f, o + 7.7916665f}}, title_colour);
    const float text_x = rect.Min.x + 58;
    // The text runs from 58 to 20 before the edge, 223 on a card 301 wide; the floor of 10 keeps
    // the title's width positive on a very narrow one.
    const float room = std::max(10.0f, rect.Max.x - 20 - text_x);
    Galley t = lay_out(title, FontFamily::Disp, 34, title_colour, 0.34f, -1, room);
    paint_galley(dl, ImVec2(text_x, o - 13.3f - t.extent.y / 2), t);
    Galley s = one_line_text(subtitle, FontFamily::Text, 14, subtitle_colour, rect.Max.x - 20 - text_x);
    paint_galley(dl, ImVec2(text_x, o + 20.5f - s.extent.y / 2), s);
    return r;
}

// Shows the value it is given and never changes it; the caller flips its own setting on a click.
// The id is fixed, so two switches in one frame would share it.
Response toggle_switch(const ImRect& rect, bool on) {
    Response r = interact(rect, text_id("kalv-start-switch"), true);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    fill_rect(dl, rect, on ? palette::accent : white_alpha(41), 12);
    stroke_inside(dl, rect, white_alpha(204), 12, 2);
    float cy = rect.GetCenter().y;
    float cx = on ? rect.Max.x - 11 : rect.Min.x + 11;
    dl->AddCircleFilled(ImVec2(cx, cy), 6.5f, im(palette::white), 24);
    if (r.focused) start_focus_ring(dl, rect);
    return r;
}

void key_hint_bar(const ImRect& rect, const std::vector<ShownHint>& hints) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    fill_rect(dl, rect, Colour{7, 4, 11, 128}, 0);
    dl->AddLine(ImVec2(rect.Min.x, rect.Min.y + 0.5f), ImVec2(rect.Max.x, rect.Min.y + 0.5f), im(white_alpha(33)), 1);
    const float top = rect.Min.y + 11, bottom = rect.Min.y + 30.5f, c = rect.Min.y + 20.75f;
    float x = rect.Min.x + 16;
    for (const ShownHint& hint : hints) {
        Galley key = lay_out(hint.key, FontFamily::Bold, 11.5f, palette::dark_text);
        const float w = key_cap_width(hint.key, key.extent.x);
        fill_corners(dl, ImRect(x, top, x + w, bottom), 4, 4, 7, 7, palette::white);
        // This hint is drawn as two small arrows and is found by its exact wording; any other
        // spelling is painted as text. The laid-out key still sets the width of the cap.
        if (hint.key == "← →") {
            float tip = x + 6, b = tip + 2.5f;
            stroke_path(dl, {{x + 12, c}, {tip, c}}, palette::dark_text, 1.2f, false);
            stroke_path(dl, {{b, c - 2.5f}, {tip, c}, {b, c + 2.5f}}, palette::dark_text, 1.2f, false);
            tip = x + w - 6, b = tip - 2.5f;
            stroke_path(dl, {{x + w - 12, c}, {tip, c}}, palette::dark_text, 1.2f, false);
            stroke_path(dl, {{b, c - 2.5f}, {tip, c}, {b, c + 2.5f}}, palette::dark_text, 1.2f, false);
        } else {
            paint_galley(dl, ImVec2(x + w / 2 - key.extent.x / 2, c - key.extent.y / 2), key);
        }
        Galley label = lay_out(hint.label, FontFamily::Text, 13, palette::secondary);
        paint_galley(dl, ImVec2(x + w + 8, c - label.extent.y / 2), label);
        // With x at 16, a cap of 24 and a label of 50 put the next hint at 118.
        x += w + 8 + label.extent.x + 20;
    }
}

}  // namespace kalv
