// Drawing of the self-update in the window: the update screen while a new
// version downloads (title, versions and percentage, progress bar, "Not
// now") and the update notice as the notice dialog over the screen. What the
// texts say and what "Not now" changes are update_events.hpp's.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/state/app_state.hpp"

namespace kalv {

// The whole window shows the download; "Not now" cancels it.
void draw_update_screen(AppState& state, const ImRect& window, bool spanish);

// The notice as a dialog whose top is at `top`; its "Close" drops it.
void draw_update_toast(AppState& state, const ImRect& window, float top);

}  // namespace kalv
