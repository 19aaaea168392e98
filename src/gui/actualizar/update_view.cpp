// The update screen and notice; see update_view.hpp.
#include "gui/actualizar/update_view.hpp"

#include <algorithm>

#include "gui/actualizar/update_events.hpp"
#include "gui/theme/colour.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/widgets.hpp"

namespace kalv {

namespace {

constexpr float bar_width = 320;
constexpr float bar_height = 6;
constexpr float dialog_widest = 560;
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
    const ImRect bar(ImVec2(centre.x - bar_width / 2, bar_top),
                     ImVec2(centre.x + bar_width / 2, bar_top + bar_height));
    progress_bar(dl, bar, texts.fraction, false);

    const float button_top = bar.Max.y + 22;
    const ImRect button(ImVec2(centre.x - button_width / 2, button_top),
                        ImVec2(centre.x + button_width / 2, button_top + button_height));
    if (pill_button(button, "update-not-now", texts.button, true, PillKind::Quiet, 14).clicked) cancel_update(state);
}

void draw_update_toast(AppState& state, const ImRect& window, float top) {
    if (!state.update_toast) return;
    Notice notice;
    notice.message = state.update_toast->text;
    if (state.update_toast->second) notice.message += "\n" + *state.update_toast->second;
    notice.download = state.update_toast->download;
    // The dialog is as wide as the room beside it allows; this keeps it
    // centred once the window is wide enough.
    const float left = std::max(40.0f, (window.GetWidth() - dialog_widest) / 2);
    ImGui::SetCursorScreenPos(ImVec2(window.Min.x + left, top));
    dialog_frame(notice, [&state] { state.update_toast.reset(); });
}

}  // namespace kalv
