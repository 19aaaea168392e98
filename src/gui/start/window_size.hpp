// The window's size for the current screen, the saved server the start
// screen offers first, and keeping the native window in step with that size
// through the window's control (a fake one in tests).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/shell/window_control.hpp"
#include "gui/state/window_mode.hpp"
#include "servers/saved.hpp"

namespace kalv {

inline constexpr float full_window_width = 1040;
inline constexpr float full_window_height = 680;
inline constexpr float full_window_min_width = 820;
inline constexpr float full_window_min_height = 560;
inline constexpr float start_window_width = 640;
// Start screen heights at its first step, with and without a saved server.
inline constexpr float start_height_with_saved = 336;
inline constexpr float start_height_without_saved = 266;

// The saved server launched last (greatest last_access; the first of equal
// ones), copied; none for an empty list.
std::optional<Saved> last_saved_server(const std::vector<Saved>& saved);

// The size for a screen. `setup_rows` are the heights of the setup card's
// rows (used on the setup step only).
WindowMode window_size_for(const Screen& screen, bool has_saved_server, float start_height,
                           std::span<const float> setup_rows);

// The size for the state's screen.
WindowMode window_size(const AppState& state);

// Resizes the native window when the wanted size differs from the one last
// applied: only its size within the same mode; on a change of mode (or the
// first time) also whether it is resizable, its minimum size, and its place,
// so its centre stays where it was on the monitor. Compact sizes are kept
// as `start_height`.
void apply_window_size(AppState& state, WindowControl& control);

}  // namespace kalv
