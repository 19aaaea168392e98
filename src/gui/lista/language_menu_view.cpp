// Drawing the filter bar's two menus as floating panels under their
// buttons: the language menu with its keyboard cursor and type-ahead, the
// tag menu scrolling past twelve rows. A chosen row queues SetLanguage or
// SetTag; a press outside the menu and its button closes it. The choices
// and sizes are in language_menu.hpp.
#include <algorithm>

#include "gui/lista/language_menu.hpp"
#include "gui/lista/list_views.hpp"
#include "gui/shared/text_cuts.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/widgets.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

bool pressed_outside(const ImRect& menu, const ImRect& button) {
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return false;
    const ImVec2 p = ImGui::GetIO().MousePos;
    return !menu.Contains(p) && !button.Contains(p);
}

bool begin_panel(const char* id, const ImRect& r) {
    ImGui::SetNextWindowPos(r.Min);
    ImGui::SetNextWindowSize(r.GetSize());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 4));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    const bool shown = ImGui::Begin(id, nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImDrawList* dl = ImGui::GetWindowDrawList();
    rect_shadow(dl, r, 6, ImVec2(0, 6), 18, 0, black_alpha(120));
    fill_rect(dl, r, palette::panel, 6);
    stroke_inside(dl, r, white_alpha(33), 6, 1);
    return shown;
}

// One row; true when clicked.
bool menu_row(ImDrawList* dl, const ImRect& r, ImGuiID id, const std::string& label, bool current, bool cursor,
              float s, float text_left) {
    Response row = interact(r, id, true);
    const bool lit = cursor || row.hovered;
    if (lit) fill_rect(dl, ImRect(r.Min + ImVec2(4, 1), r.Max - ImVec2(4, 1)), rgb(0xE9E9EF), 3);
    Galley g = lay_out(label, current ? FontFamily::Strong : FontFamily::Text, 14 * s,
                       lit ? palette::dark_text : palette::text);
    paint_galley(dl, ImVec2(text_left, r.GetCenter().y - g.extent.y / 2), g);
    return row.clicked;
}

}  // namespace

void language_menu_popup(AppState& state, const ImRect& button, float s, std::vector<PageAction>& actions) {
    const bool spanish = spanish_texts();
    const std::vector<LanguageOption> options = language_options(state.language_counts, spanish);
    float widest = 0;
    for (const LanguageOption& o : options)
        widest = std::max(widest, lay_out(o.label, FontFamily::Strong, 14 * s, {}).extent.x);
    const MenuSize size = language_menu_size(options.size(), widest, button.GetWidth(), s);
    const ImRect menu(ImVec2(button.Min.x, button.Max.y + 4),
                      ImVec2(button.Min.x + size.width, button.Max.y + 4 + size.height));
    if (pressed_outside(menu, button)) {
        state.language_menu_open = false;
        return;
    }

    // The keyboard, read every frame while the menu is open.
    const ImGuiIO& io = ImGui::GetIO();
    MenuKeys keys;
    keys.down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
    keys.up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
    keys.choose = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                  ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space));
    std::vector<char32_t> typed;
    for (ImWchar c : io.InputQueueCharacters) typed.push_back(c);
    keys.typed = typed_text(typed);
    const MenuStep step = language_menu_step(options, state.language_menu_cursor.value_or(0), keys);
    state.language_menu_cursor = step.cursor;
    if (step.chosen) actions.push_back(page_action::SetLanguage{*step.chosen});

    if (begin_panel("##kalv-language-menu", menu)) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        for (std::size_t i = 0; i < options.size(); ++i) {
            const ImRect r(ImVec2(menu.Min.x, menu.Min.y + 4 + i * size.row),
                           ImVec2(menu.Max.x, menu.Min.y + 4 + (i + 1) * size.row));
            const LanguageOption& o = options[i];
            const bool lit = i == step.cursor;
            if (!o.flag_region.empty()) {
                const ImRect flag(ImVec2(r.Min.x + 14 * s, r.GetCenter().y - 7 * s),
                                  ImVec2(r.Min.x + 34 * s, r.GetCenter().y + 7 * s));
                stroke_inside(dl, flag, lit ? palette::dark_text : palette::secondary, 2, 1);
            }
            if (menu_row(dl, r, widget_id("kalv-lang-row", static_cast<int>(i)), o.label,
                         o.code == state.language_filter, lit, s, r.Min.x + 44 * s))
                actions.push_back(page_action::SetLanguage{o.code});
            Galley count = lay_out(std::to_string(o.count), FontFamily::Text, 13 * s,
                                   lit ? palette::dark_text : palette::hint);
            paint_galley(dl, ImVec2(r.Max.x - 14 * s - count.extent.x, r.GetCenter().y - count.extent.y / 2), count);
        }
    }
    ImGui::End();
}

void tag_menu_popup(AppState& state, const ImRect& button, float s, std::vector<PageAction>& actions) {
    const std::vector<TagOption> options = tag_options(state.known_tags, spanish_texts());
    float widest = 0;
    for (const TagOption& o : options)
        widest = std::max(widest, lay_out(o.label, FontFamily::Strong, 14 * s, {}).extent.x);
    const MenuSize size = tag_menu_size(options.size(), widest, button.GetWidth(), s);
    const ImRect menu(ImVec2(button.Min.x, button.Max.y + 4),
                      ImVec2(button.Min.x + size.width, button.Max.y + 4 + size.height));
    if (pressed_outside(menu, button)) {
        state.tag_menu_open = false;
        return;
    }
    if (begin_panel("##kalv-tag-menu", menu)) {
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        for (std::size_t i = 0; i < options.size(); ++i) {
            const ImRect r(ImVec2(menu.Min.x, origin.y + i * size.row),
                           ImVec2(menu.Max.x, origin.y + (i + 1) * size.row));
            if (menu_row(dl, r, widget_id("kalv-tag-row", static_cast<int>(i)), options[i].label,
                         options[i].value == state.tag_filter, false, s, r.Min.x + 14 * s))
                actions.push_back(page_action::SetTag{options[i].value});
        }
        ImGui::Dummy(ImVec2(size.width, options.size() * size.row));
    }
    ImGui::End();
}

}  // namespace kalv
