// Drawing of the name pop-up at the top right of the list screen: its
// texts, the field, Save, the message; a press outside closes it without
// saving. Saving follows name_entry.hpp.
#include <string>

#include "gui/lista/detail_views.hpp"
#include "gui/lista/name_entry.hpp"
#include "gui/lista/page_widgets.hpp"
#include "gui/shell/front_layer.hpp"
#include "main/switches.hpp"

namespace kalv {

// Lays out and draws the pop-up in a front layer, then acts on the frame's input once that layer
// is ended. The box comes from name_popup_box, which is told whether a message is present, and the
// typed text lives in state.name_input between frames. A save goes through save_name_entry; a
// press outside only resets the overlay page.
void name_entry_popup(AppState& state, const ImRect& window, const DetailServices& services, bool title_click) {
    const PopupBox box = name_popup_box(window.Min.x, window.Min.y, window.GetWidth(), state.name_message.has_value());
    const ImRect popup(ImVec2(box.x, box.y), ImVec2(box.x + box.width, box.y + box.height));

    begin_front_layer("kalv-name-outside", popup, LayerFocus::Take);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    rect_shadow(dl, popup, 4, ImVec2(0, 18), 48, 0, black_alpha(140));
    backdrop_gradient(dl, popup);
    stroke_inside(dl, popup, palette::window_border, 4, 1);

    const float x = popup.Min.x + 18, y = popup.Min.y;
    paint_galley(dl, ImVec2(x, y + 16), lay_out(pick_text(name_texts::title), FontFamily::Strong, 14.5f, palette::text));
    paint_galley(dl, ImVec2(x, y + 38), lay_out(pick_text(name_texts::sub), FontFamily::Text, 13, palette::secondary));

    const std::string save = pick_text(name_texts::save);
    const float bw = strong_text_width(save, 14, 0) + 24;
    // The button is measured first because its width follows the word in the chosen language; the
    // field gets what is left, minus an 8-pixel gap.
    const ImRect button(ImVec2(popup.Max.x - 18 - bw, y + 64), ImVec2(popup.Max.x - 18, y + 100));
    const ImRect field(ImVec2(x, y + 64), ImVec2(button.Min.x - 8, y + 100));
    // The call aims at the next widget, so it must stand right before the field. It repeats while
    // the field is empty and no item is active.
    if (state.name_input.empty() && !ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    const Response edit = text_field(field, "name", pick_text(name_texts::hint), state.name_input, name_input_limit, 14);
    const bool clicked = pill_button(button, "name-save", save, true, PillKind::Standard, 14).clicked;
    if (state.name_message)
        paint_galley(dl, ImVec2(x, y + 108),
                     one_line_text(*state.name_message, FontFamily::Text, 12.5f, palette::rose_text, box.width - 36));
    end_front_layer();

    // Enter counts only in the frame the field loses focus, so leaving the field by a click
    // elsewhere does not by itself save.
    if (clicked || (edit.lost_focus && enter_pressed())) {
        const std::filesystem::path folder =
            services.data_folder ? services.data_folder(state) : state.local_app_data;
        save_name_entry(state, folder, services.save_name, spanish_texts());
        return;
    }
    const bool pressed_outside = ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                                 !popup.Contains(ImGui::GetIO().MousePos);
    // A press reported as title_click is left alone here.
    if (pressed_outside && !title_click) state.overlay_page = overlay_none;
}

}  // namespace kalv
