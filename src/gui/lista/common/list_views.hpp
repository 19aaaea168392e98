// The list screen's drawing functions, shared between its *_view.cpp
// files: the screen frame the window calls each frame, the top bar, the
// list page with the Servers screen and its table, the filter menus and the
// status bar. Each draws from the Application state into the current
// toolkit window; clicks become Page actions or the few direct changes the
// screen allows (search text, menu flags, focus request).
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/theme/colour.hpp"
#include "gui/shell/carried_fonts.hpp"
#include "gui/lista/common/page_action.hpp"
#include "gui/lista/common/server_card.hpp"

namespace kalv {

// The list screen between the window's backdrop and its caption buttons:
// per-frame work, keyboard, top bar, the list or server page and the
// status bar. Called once per frame while the screen is not the start
// screen.
void list_screen_frame(AppState& state, const ImRect& window);

void top_bar(AppState& state, const ImRect& rect);
void draw_status_bar(const AppState& state, const ImRect& rect);

// The Servers screen inside the list page's scroll area; returns the height
// it takes from `top`.
struct BodyFrame {
    ImRect page;         // the whole list page
    float left = 0;      // left edge of the content column (screen coordinates)
    float top = 0;       // top of the content (screen coordinates)
    float scale = 1;
    float content_width = 0;
    float view_top = 0, view_bottom = 0;  // the visible part, screen coordinates
};
float server_list_body(AppState& state, const BodyFrame& frame, const std::vector<ServerCard>& rows,
                       std::vector<PageAction>& actions, bool& load_more_requested);

struct TableAnswer {
    bool load_more_requested = false;
    float height = 0;
};
TableAnswer server_table(AppState& state, std::vector<PageAction>& actions, const std::vector<ServerCard>& rows,
                         float x, float y, float w, float s, float view_top, float view_bottom);

// The two menus under their buttons, while open.
// `take_keys`: the menu was open before this frame (the key that opened it
// does not also choose a row).
void language_menu_popup(AppState& state, const ImRect& button, float scale, std::vector<PageAction>& actions,
                         bool take_keys);
void tag_menu_popup(AppState& state, const ImRect& button, float scale, std::vector<PageAction>& actions);

// The faint one-point rule across [x0, x1] along the top of row y.
void paint_rule(ImDrawList* dl, float x0, float x1, float y);

// One line of text at pos in the family, cut with "…" to max_width;
// returns its size.
ImVec2 paint_one_line(ImDrawList* dl, ImVec2 pos, std::string_view text, FontFamily family, float size, Colour colour,
                      float max_width);

}  // namespace kalv
