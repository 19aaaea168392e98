// The shared controls and their common rules; see widgets.hpp.
#include "gui/shell/widgets.hpp"

#include <algorithm>
#include <cmath>

#include "gui/colour.hpp"
#include "gui/shell/paint.hpp"
#include "gui/theme/ornaments.hpp"
#include "gui/widget_looks.hpp"
#include "main/switches.hpp"

namespace kalv {

ImGuiID widget_id(std::string_view prefix, std::string_view key) {
    ImGuiID seed = ImHashData(prefix.data(), prefix.size(), 0);
    return ImHashData(key.data(), key.size(), seed);
}

ImGuiID widget_id(std::string_view prefix, int index) {
    ImGuiID seed = ImHashData(prefix.data(), prefix.size(), 0);
    return ImHashData(&index, sizeof index, seed);
}

bool keep_arrows_from_toolkit(OwnArrows own) {
    ImGuiContext& g = *GImGui;
    auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key)); };
    bool arrow = pressed(ImGuiKey_UpArrow) || pressed(ImGuiKey_DownArrow);
    if (own == OwnArrows::All) arrow = arrow || pressed(ImGuiKey_LeftArrow) || pressed(ImGuiKey_RightArrow);
    const bool vertical = g.NavMoveDir == ImGuiDir_Up || g.NavMoveDir == ImGuiDir_Down;
    const bool ours = g.NavMoveDir != ImGuiDir_None && (own == OwnArrows::All || vertical) &&
                      !(g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing);
    if (ours && (g.NavMoveSubmitted || g.NavMoveForwardToNextFrame)) {
        ImGui::NavMoveRequestCancel();
        g.NavMoveForwardToNextFrame = false;
    }
    // With no focus yet, an arrow asks for the first widget instead.
    if (ours && g.NavInitRequestFromMove) {
        g.NavInitRequest = g.NavInitRequestFromMove = false;
        g.NavInitResultId = 0;
        g.NavAnyRequest = g.NavMoveScoringItems;
    }
    if (arrow) g.NavDisableHighlight = true;
    return arrow;
}

bool enter_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

bool keyboard_focus_shown() {
    const ImGuiContext& g = *GImGui;
    return g.NavId != 0 && !g.NavDisableHighlight && g.NavIdIsAlive;
}

Response interact(const ImRect& rect, ImGuiID id, bool enabled, bool drag, bool focusable) {
    ImGuiContext& g = *GImGui;
    Response r;
    r.id = id;
    r.rect = rect;
    // The id is made here, not by the window: kept alive by hand, or the
    // toolkit drops a press that is held past the next frame.
    ImGui::KeepAliveID(id);
    if (!enabled) {
        ImGui::ItemAdd(rect, id, nullptr, ImGuiItemFlags_Disabled | ImGuiItemFlags_NoNav);
        r.hovered = ImGui::IsMouseHoveringRect(rect.Min, rect.Max) && g.HoveredWindow == g.CurrentWindow &&
                    (g.ActiveId == 0 || g.ActiveId == id);
        return r;
    }
    ImGui::ItemAdd(rect, id, nullptr, focusable ? ImGuiItemFlags_None : ImGuiItemFlags_NoNav);
    bool pressed = ImGui::ButtonBehavior(rect, id, &r.hovered, &r.held,
                                         drag ? static_cast<ImGuiButtonFlags>(ImGuiButtonFlags_PressedOnClick) : 0);
    r.focused = g.NavId == id && !g.NavDisableHighlight;
    if (drag) {
        r.drag_started = pressed && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    } else {
        // The toolkit activates the focused control with Space only; Enter
        // and the keypad's Enter activate it too.
        r.clicked = pressed || (r.focused && enter_pressed());
    }
    return r;
}

float animate_bool(ImGuiID id, bool target, float seconds) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    float value = storage->GetFloat(id, target ? 0.0f : 0.0f);
    float step = seconds > 0 ? ImGui::GetIO().DeltaTime / seconds : 1.0f;
    value = target ? std::min(1.0f, value + step) : std::max(0.0f, value - step);
    storage->SetFloat(id, value);
    return value;
}

float go_glow_amount(const Response& r, bool enabled) {
    bool target = enabled && (r.hovered || lit_buttons() || r.focused);
    return animate_bool(ImHashStr("glow", 0, r.id), target, 0.15f);
}

void paint_glow(ImDrawList* dl, const ImRect& rect, float amount) {
    const auto colours = glow_colours(amount);
    if (!colours) return;
    rect_shadow(dl, rect, 3, ImVec2(0, 0), 22, 2, colours->shadow);
    stroke_outside(dl, rect, colours->ring, 3, 1);
}

namespace {

ControlState control_state(const Response& r, bool enabled) { return {enabled, r.hovered, r.held}; }

ImVec2 centred(const ImRect& rect, ImVec2 extent) { return rect.GetCenter() - extent * 0.5f; }

}  // namespace

Response pill_button(const ImRect& rect, std::string_view key, std::string_view label, bool enabled, PillKind kind,
                     float font_size) {
    Response r = interact(rect, widget_id("kalv-pbtn", key), enabled);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const PillColours look = pill_colours(kind, control_state(r, enabled));
    fill_rect(dl, rect, look.fill, 3);
    stroke_inside(dl, rect, look.border, 3, 1);
    Galley g = lay_out(label, FontFamily::Strong, font_size, look.text);
    paint_galley(dl, centred(rect, g.extent), g);
    if (r.focused) focus_ring(dl, rect, kind == PillKind::Dark ? palette::dark_text : palette::white);
    return r;
}

Response go_button(const ImRect& rect, std::string_view key, std::string_view label, bool enabled, float font_size) {
    Response r = interact(rect, widget_id("kalv-go", key), enabled);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    float glow = go_glow_amount(r, enabled);
    const Colour body = go_body_colour(control_state(r, enabled), glow);
    paint_glow(dl, rect, glow);
    dl->PushClipRect(rect.Min, rect.Max, true);
    fill_rect(dl, rect, body, 3);
    Galley g = lay_out(label, FontFamily::Disp, font_size, go_label_colour(enabled), 0.05f * font_size, -1,
                       rect.GetWidth());
    ImVec2 c = rect.GetCenter();
    paint_galley(dl, ImVec2(c.x - g.extent.x / 2 + 0.05f * font_size, c.y - g.extent.y / 2 + 0.5f), g);
    dl->PopClipRect();
    if (r.focused) focus_ring(dl, rect);
    return r;
}

Response pick_button(const ImRect& rect, std::string_view key, bool highlighted, bool open) {
    Response r = interact(rect, widget_id("kalv-pick", key), true);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    fill_rect(dl, rect, palette::box_fill, 3);
    stroke_inside(dl, rect, pick_border(highlighted, control_state(r, true)), 3, 1);
    float x = rect.Max.x - 16, cy = rect.GetCenter().y, d = open ? -1.0f : 1.0f;
    stroke_path(dl, {{x - 3.5f, cy - 1.5f * d}, {x, cy + 2 * d}, {x + 3.5f, cy - 1.5f * d}},
                highlighted ? palette::accent_text : palette::text, 1.6f, false);
    if (r.focused) focus_ring(dl, rect);
    return r;
}

Response toggle_chip(const ImRect& rect, std::string_view key, std::string_view label, bool on, float font_size) {
    Response r = interact(rect, widget_id("kalv-tog", key), true);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ToggleColours look = toggle_colours(on, control_state(r, true));
    fill_rect(dl, rect, look.fill, 3);
    stroke_inside(dl, rect, look.border, 3, 1);
    Galley g = lay_out(label, FontFamily::Strong, font_size, look.text);
    float b = font_size, cy = rect.GetCenter().y;
    if (on) {
        float e = b / 14, block = g.extent.x + 0.75f * b + 4;
        float t = rect.GetCenter().x - block / 2, mark = t + 0.375f * b;
        stroke_path(dl, {{mark - 4 * e, cy + 0.4f * e}, {mark - 1.4f * e, cy + 3 * e}, {mark + 4 * e, cy - 2.6f * e}},
                    palette::accent_text, 1.8f, false);
        paint_galley(dl, ImVec2(t + 0.75f * b + 4, cy - g.extent.y / 2), g);
    } else {
        paint_galley(dl, ImVec2(rect.GetCenter().x - g.extent.x / 2, cy - g.extent.y / 2), g);
    }
    if (r.focused) focus_ring(dl, rect);
    return r;
}

namespace {

Galley tab_text(std::string_view text, Colour colour, float scale) {
    float size = 17 * scale;
    return lay_out(text, FontFamily::Disp, size, colour, 0.04f * size);
}

}  // namespace

Response list_tab_button(const ImRect& rect, std::string_view key, std::string_view label,
                         const std::optional<std::string>& count, bool selected, float scale) {
    Response r = interact(rect, widget_id("kalv-ltab", key), true);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    std::vector<ImVec2> shape{{rect.Min.x + 9 * scale, rect.Min.y},
                              {rect.Max.x, rect.Min.y},
                              {rect.Max.x - 9 * scale, rect.Max.y},
                              {rect.Min.x, rect.Max.y}};
    fill_convex(dl, shape, selected ? palette::white : r.hovered ? white_alpha(46) : white_alpha(26));
    if (!selected) stroke_path(dl, shape, white_alpha(41), 1, true);
    if (r.focused) stroke_path(dl, shape, palette::accent, 2, true);
    Colour colour = selected ? palette::dark_text : palette::text;
    Galley name = tab_text(label, colour, scale);
    std::optional<Galley> number;
    if (count) number = tab_text(*count, scaled(colour, 0.8f), scale);
    float extra = number ? number->extent.x + 8 * scale : 0;
    ImVec2 c = rect.GetCenter();
    ImVec2 at(c.x - (name.extent.x + extra) / 2, c.y - name.extent.y / 2 + 0.5f);
    paint_galley(dl, at, name);
    if (number) paint_galley(dl, ImVec2(at.x + name.extent.x + 8 * scale, at.y), *number);
    return r;
}

float list_tab_button_width(std::string_view label, const std::optional<std::string>& count, float scale) {
    float width = tab_text(label, palette::text, scale).extent.x + 36 * scale;
    if (count) width += tab_text(*count, palette::text, scale).extent.x + 8 * scale;
    return width;
}

}  // namespace kalv
