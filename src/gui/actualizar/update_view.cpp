// The update screen and notice; see update_view.hpp.
#include "gui/actualizar/update_view.hpp"

#include <algorithm>

#include "gui/actualizar/update_events.hpp"
#include "gui/colour.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/widgets.hpp"

namespace kalv {

namespace {

constexpr float bar_width = 320;
constexpr float bar_height = 6;
constexpr float button_width = 120;
constexpr float button_height = 34;

}  // namespace

void draw_update_screen(AppState& state, const ImRect& window, bool spanish) {
    if (!state.update_progress) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    backdrop_gradient(dl, window);
    const UpdateScreenTexts texts =
        update_screen_texts(*state.update_progress, state.update_done, state.update_total, spanish);
    const ImVec2 centre = window.GetCenter();

    const Galley title = lay_out(texts.title, FontFamily::Strong, 22, palette::text);
    const float title_mid = centre.y - 44;
    paint_galley(dl, ImVec2(centre.x - title.extent.x / 2, title_mid - title.extent.y / 2), title);

    const Galley line = lay_out(texts.line, FontFamily::Text, 14, palette::secondary);
    const float line_top = title_mid + title.extent.y / 2 + 12;
    paint_galley(dl, ImVec2(centre.x - line.extent.x / 2, line_top), line);

    const float bar_top = line_top + line.extent.y + 14;
    const ImRect bar(ImVec2(centre.x - bar_width / 2, bar_top), ImVec2(centre.x + bar_width / 2, bar_top + bar_height));
    fill_rect(dl, bar, palette::idle_fill, bar_height / 2);
    if (texts.fraction > 0) {
        const float filled = std::clamp(texts.fraction, 0.0f, 1.0f) * bar_width;
        fill_rect(dl, ImRect(bar.Min, ImVec2(bar.Min.x + std::max(filled, bar_height), bar.Max.y)), palette::accent,
                  bar_height / 2);
    }

    const float button_top = bar.Max.y + 22;
    const ImRect button(ImVec2(centre.x - button_width / 2, button_top),
                        ImVec2(centre.x + button_width / 2, button_top + button_height));
    if (pill_button(button, "update-not-now", texts.button, true, PillKind::Quiet, 14).clicked) cancel_update(state);
}

void draw_update_toast(const AppState& state, const ImRect& window) {
    if (!state.update_toast) return;
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float width = std::min(460.0f, window.GetWidth() - 40);
    const float padding = 14;
    const Galley text = text_galley(state.update_toast->text, FontFamily::Strong, 14, palette::text, width - 2 * padding);
    Galley second;
    float height = padding * 2 + text.extent.y;
    if (state.update_toast->second) {
        second = text_galley(*state.update_toast->second, FontFamily::Text, 12.5f, palette::hint, width - 2 * padding);
        height += 6 + second.extent.y;
    }
    const ImVec2 min(window.GetCenter().x - width / 2, window.Max.y - 24 - height);
    const ImRect box(min, min + ImVec2(width, height));
    rect_shadow(dl, box, 10, ImVec2(0, 6), 18, 0, Colour{0, 0, 0, 110});
    fill_rect(dl, box, palette::panel, 10);
    stroke_inside(dl, box, palette::idle_border, 10, 1);
    paint_galley(dl, box.Min + ImVec2(padding, padding), text);
    if (state.update_toast->second)
        paint_galley(dl, box.Min + ImVec2(padding, padding + text.extent.y + 6), second);
}

}  // namespace kalv
