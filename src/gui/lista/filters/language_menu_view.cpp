// Drawing the filter bar's two menus under their buttons, in front of the
// page, with the shared language menu and floating panel: the language
// menu with its keyboard cursor and type-ahead, the tag menu scrolling past
// twelve rows. A chosen row queues SetLanguage or
// SetTag; a press outside the menu and its button closes it. The choices
// and sizes are in language_menu.hpp.
#include <algorithm>

#include "gui/lista/filters/language_menu.hpp"
#include "gui/lista/common/list_views.hpp"
#include "gui/shared/text_cuts.hpp"
#include "gui/theme/popup_layout.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/widgets.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// The width of the options' widest label in the strong 14-point text the
// menu sizes take.
template <typename Option>
float widest_label(const std::vector<Option>& options, float s) {
    float widest = 0;
    for (const Option& o : options)
        widest = std::max(widest, lay_out(o.label, FontFamily::Strong, 14 * s, {}).extent.x);
    return widest;
}

// The menu of `size` just under its button's left edge.
ImRect menu_under(const ImRect& button, const MenuSize& size) {
    return ImRect(ImVec2(button.Min.x, button.Max.y + 4),
                  ImVec2(button.Min.x + size.width, button.Max.y + 4 + size.height));
}

bool pressed_outside(const ImRect& menu, const ImRect& button) {
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return false;
    const ImVec2 p = ImGui::GetIO().MousePos;
    return !menu.Contains(p) && !button.Contains(p);
}

// A window of its own in front of the page, over the menu's rectangle
// (and its shadow), so the menu takes the pointer before the page.
bool begin_front(const char* id, const ImRect& r) {
    const ImVec2 margin(24, 24);
    ImGui::SetNextWindowPos(r.Min - margin);
    ImGui::SetNextWindowSize(r.GetSize() + margin * 2);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    const bool shown = ImGui::Begin(id, nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                        ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(2);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return shown;
}

// One row of the tag menu; true when clicked.
bool menu_row(ImDrawList* dl, const ImRect& r, ImGuiID id, const std::string& label, bool current, float s) {
    Response row = interact(r, id, true);
    if (row.hovered) row_highlight(dl, r);
    Galley g = lay_out(label, current ? FontFamily::Strong : FontFamily::Text, 14 * s,
                       row.hovered ? palette::dark_text : palette::text);
    paint_galley(dl, ImVec2(r.Min.x + 10 * s, r.GetCenter().y - g.extent.y / 2), g);
    return row.clicked;
}

}  // namespace

void language_menu_popup(AppState& state, const ImRect& button, float s, std::vector<PageAction>& actions,
                         bool take_keys) {
    const bool spanish = spanish_texts();
    const std::vector<LanguageOption> options = language_options(state.language_counts, spanish);
    const MenuSize size = language_menu_size(options.size(), widest_label(options, s), button.GetWidth(), s);
    const ImRect menu = menu_under(button, size);
    if (pressed_outside(menu, button)) {
        state.language_menu_open = false;
        return;
    }

    // The keyboard, read every frame while the menu is open.
    const ImGuiIO& io = ImGui::GetIO();
    MenuKeys keys;
    if (take_keys) {
        keys.down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
        keys.up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
        keys.choose = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Space));
        std::vector<char32_t> typed;
        for (ImWchar c : io.InputQueueCharacters) typed.push_back(c);
        keys.typed = typed_text(typed);
    }
    const MenuStep step = language_menu_step(options, state.language_menu_cursor.value_or(0), keys);
    if (step.chosen) actions.push_back(page_action::SetLanguage{*step.chosen});

    if (begin_front("##kalv-language-menu", menu)) {
        std::vector<LanguageMenuRow> rows;
        for (const LanguageOption& o : options) rows.push_back({o.code, o.label, o.flag_region, o.count});
        std::size_t highlighted = step.cursor;
        if (auto clicked = language_menu(menu, rows, size.row, s, state.language_filter, highlighted))
            actions.push_back(page_action::SetLanguage{*clicked});
        state.language_menu_cursor = highlighted;
    }
    ImGui::End();
}

void tag_menu_popup(AppState& state, const ImRect& button, float s, std::vector<PageAction>& actions) {
    const std::vector<TagOption> options = tag_options(state.known_tags, spanish_texts());
    const MenuSize size = tag_menu_size(options.size(), widest_label(options, s), button.GetWidth(), s);
    const ImRect menu = menu_under(button, size);
    if (pressed_outside(menu, button)) {
        state.tag_menu_open = false;
        return;
    }
    if (begin_front("##kalv-tag-menu", menu)) {
        floating_panel(menu, [&] {
            ImDrawList* dl = ImGui::GetWindowDrawList();
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            const float width = menu.GetWidth() - 8;
            for (std::size_t i = 0; i < options.size(); ++i) {
                const auto f = static_cast<float>(i);
                const ImRect r(ImVec2(origin.x, origin.y + f * size.row), ImVec2(origin.x + width, origin.y + (f + 1) * size.row));
                if (menu_row(dl, r, widget_id("kalv-tag-row", static_cast<int>(i)), options[i].label,
                             options[i].value == state.tag_filter, s))
                    actions.push_back(page_action::SetTag{options[i].value});
            }
            ImGui::Dummy(ImVec2(width, static_cast<float>(options.size()) * size.row));
        });
    }
    ImGui::End();
}

}  // namespace kalv
