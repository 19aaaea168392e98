// The decisions of the window's per-frame update that do not draw: when a
// link from a second start opens its server page, when the saved servers'
// statuses are asked again, whether the list is idle, and when the next
// frame is needed. Pure functions of the state and the time they are given;
// the frame itself (drawing, the native window) is the shell's.
#pragma once

#include <chrono>
#include <optional>

#include "gui/state/app_state.hpp"
#include "gui/shell/raw_input.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// "Abierto desde un enlace." / "Opened from a link."
extern const Bilingual opened_from_link_notice;

// The saved servers' statuses are asked again this often while the list or
// a server page shows.
inline constexpr std::chrono::seconds status_refresh_every{19};

// An update notice without a second line goes away after this long.
inline constexpr std::chrono::seconds toast_lifetime{11};

// Delays until the next frame, in seconds.
inline constexpr double repaint_moving = 0.05;
inline constexpr double repaint_download = 0.1;
inline constexpr double repaint_list_idle = 0.4;
inline constexpr double repaint_toast = 0.5;

// A join at stages 6 to 9: asking, verifying or getting the game ready.
bool join_running(const AppState& state);
// A join at stages 6 to 10, the stages during which an update must wait.
bool join_busy(const AppState& state);
bool launch_pending(const AppState& state);

// Opens the pending link once the list screen shows and no launch or join is
// under way (a join that failed or is ready does not hold it back): pages
// over the list and the report form close, the notice says so and the
// server page of the link shows. True when it opened.
bool take_pending_link(AppState& state, bool spanish);

// Whether refresh_saved_statuses is due: never run, or more than 19 s ago.
bool status_refresh_due(const AppState& state, Instant now);

// Drops an update notice that has shown for more than 11 s without a second
// line; true when one still shows.
bool keep_update_toast(AppState& state, Instant now);

// Nothing on the list screen moves: the list is loaded or failed, no next
// page, launch or status query is on its way, no join is asking, verifying
// or getting ready, and no runner detection runs.
bool list_idle(const AppState& state);

// The frozen demo's input: pointer moves, presses and scrolling are dropped
// and the pointer leaves, so the picture shows no hover and no press. Keys
// and typed text stay.
void freeze_input(RawInput& input);

// The delay before the next frame for what the frame shows: 0.1 s during a
// download, 0.05 s while something moves, 0.4 s on an idle list, none on an
// idle start screen; a notice showing asks for 0.5 s at the latest.
std::optional<double> repaint_delay(const AppState& state);

}  // namespace kalv
