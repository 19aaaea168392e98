// Drawing the filter bar's two menus under their buttons, in front of the
// page, with the shared language menu and floating panel: the language
// menu with its keyboard cursor and type-ahead, the tag menu scrolling past
// twelve rows. A chosen row queues SetLanguage or
// SetTag; a press outside the menu and its button closes it. The choices
// and sizes are in language_menu.hpp.
#include <algorithm>

#include "gui/lista/language_menu.hpp"
#include "gui/lista/list_views.hpp"
#include "gui/shared/text_cuts.hpp"
#include "gui/popup_layout.hpp"
#include "gui/shell/front_layer.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/widgets.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// The language menu ends this far above the window's bottom at the most,
// and the wheel moves its rows by this many rows a notch.
constexpr float menu_bottom_margin = 8;
constexpr float menu_wheel_rows = 2;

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
    return begin_front_layer(id, ImRect(r.Min - margin, r.Max + margin), LayerFocus::Keep);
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
    const ImGuiIO& io = ImGui::GetIO();
    const MenuSize full = language_menu_size(options.size(), widest_label(options, s), button.GetWidth(), s);
    const MenuSize size = cap_menu_height(full, io.DisplaySize.y - menu_bottom_margin - (button.Max.y + 4));
    const ImRect menu = menu_under(button, size);
    if (pressed_outside(menu, button)) {
        state.language_menu_open = false;
        return;
    }

    // The keyboard, read every frame while the menu is open.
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
    const std::size_t cursor_before = state.language_menu_cursor.value_or(0);
    const MenuStep step = language_menu_step(options, cursor_before, keys);
    if (step.chosen) actions.push_back(page_action::SetLanguage{*step.chosen});

    // The rows scroll when the menu is capped: by the wheel over it, and to
    // keep the keyboard's row in view (the chosen one when it opens).
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID scroll_key = ImHashStr("kalv-language-menu-scroll");
    const float wheel = menu.Contains(io.MousePos) ? -io.MouseWheel * menu_wheel_rows : 0.0f;
    const bool show_cursor = !take_keys || step.cursor != cursor_before;
    const float scroll =
        language_menu_scroll(take_keys ? storage->GetFloat(scroll_key) : 0.0f, wheel,
                             show_cursor ? std::optional<std::size_t>(step.cursor) : std::nullopt, options.size(),
                             size.row, size.height - 8);
    storage->SetFloat(scroll_key, scroll);

    if (begin_front("##kalv-language-menu", menu)) {
        std::vector<LanguageMenuRow> rows;
        for (const LanguageOption& o : options) rows.push_back({o.code, o.label, o.flag_region, o.count});
        std::size_t highlighted = step.cursor;
        if (auto clicked = language_menu(menu, rows, size.row, s, state.language_filter, highlighted, region_flag, scroll))
            actions.push_back(page_action::SetLanguage{*clicked});
        state.language_menu_cursor = highlighted;
    }
    end_front_layer();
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
    end_front_layer();
}

}  // namespace kalv
