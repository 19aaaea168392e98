// The start screen's own widgets: the large pink action button, the small
// header buttons at the right end of a row, the runner family cards, the
// on/off switch and the strip of key hints along the bottom. Each takes its
// exact rectangle, registers it under a stable id, paints itself and
// returns the toolkit's response; a focused widget is also pressed by
// Enter. None keeps state between frames but the action button's glow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/shell/widgets.hpp"

namespace kalv {

Response start_action_button(const ImRect& rect, std::string_view id, std::string_view label, bool enabled);

// Where a header button with this label goes at the right end of a row.
ImRect header_button_rect(const ImRect& row, std::string_view label);
Response header_button(const ImRect& rect, std::string_view id, std::string_view label);

Response runner_card(const ImRect& rect, int index, std::string_view title, std::string_view subtitle, bool warning);

Response toggle_switch(const ImRect& rect, bool on);

struct ShownHint {
    std::string key;
    std::string label;
};
void key_hint_bar(const ImRect& rect, const std::vector<ShownHint>& hints);

// The ring a focused start widget gets: 2 points outside the rectangle
// grown by 2, corner radius 5, white.
void start_focus_ring(ImDrawList* dl, const ImRect& rect);

}  // namespace kalv
