// Drawing of the start screen inside the window's start frame: the page of
// the current step (the two runner family cards with the last server's row
// and the "Don't ask again" switch, the searching page, or the setup card)
// and the strip of key hints at the bottom, applying what the player did in
// the same pass. The backdrop and the title bar are the frame's.
#pragma once

#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/state/app_state.hpp"
#include "gui/shell/raw_input.hpp"
#include "gui/start/start_screen.hpp"

namespace kalv {

// Once per frame while the screen is Start; `window` is the whole window
// and `icon` the window icon's texture.
void draw_start_screen(AppState& state, const ImRect& window, ImTextureID icon);

// The start screen's keyboard handler, run on the frame's input before the
// toolkit sees it: on the family choice page the arrow keys and Tab become
// a focus request in `keyboard_focus`.
void start_input_hook(AppState& state, RawInput& input);

// The header of the searching page and the setup card: the back button,
// the family's name and the status at the right.
void draw_page_header(AppState& state, const ImRect& rect, bool pelta, std::string_view status,
                      const StartServices& services);

// The setup card of the family in the content rectangle.
void draw_setup_card(AppState& state, const ImRect& rect, bool pelta, const StartServices& services);

}  // namespace kalv
