// The list screen's per-frame work that is not drawing: the delayed
// refresh after typing, following the data folder to another runner, the look-ups of codes in the search box and of the
// saved servers, the local-network search schedule, the start-up return of
// set-aside mods, and the keyboard (Escape, the arrows, Enter). Each reads
// and writes the state it is given; the clock, the keys and the outside
// checks are handed in, so nothing here needs a window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/state/instant.hpp"
#include "util/result.hpp"

namespace kalv {

// The seven runner programs asked about before set-aside mods come back.
inline constexpr const char* runner_process_names[] = {"mirn.exe",   "pelta.exe", "rotwik.exe",  "sulbek.exe",
                                                       "wemo.exe",   "gandrel.exe", "brisklet.exe"};

struct FrameServices {
    std::function<bool(const std::filesystem::path& data_folder)> has_set_aside_mods;
    std::function<Result<bool>(std::span<const char* const> names)> any_runner_running;
    std::function<void(AppState& state)> bring_mods_back;
    // The name stored in a data folder; none: no usable name there.
    std::function<std::optional<std::string>(const std::filesystem::path& data_folder)> read_player_name;
};

struct TimedWork {
    bool repaint_soon = false;  // watching the Local tab: look again in 0.5 s
};

// Steps that run before anything is drawn. `fixture_loaded`: the list is a
// fixture (no local search).
TimedWork list_timed_work(AppState& state, Instant now, bool fixture_loaded, const FrameServices& services);

// The keys of one frame.
struct NavKeys {
    bool escape = false, up = false, down = false, enter = false;
    bool alt_left = false;        // ArrowLeft with Alt
    bool search_focused = false;  // the search box has keyboard focus
    bool widget_focused = false;  // another widget shows the keyboard's focus: Enter is its own
};

struct NavEffect {
    bool release_focus = false;  // the arrows moved the highlight, not a text cursor
    bool open_search = false;    // Enter in the search box: open what it holds
};

// Escape, the arrows and Enter. `visible_keys`: the keys of the visible
// rows in order; `search_opens`: Enter in the search box has something to
// open (search words only when they name a looked-up short code).
NavEffect list_keyboard(AppState& state, const NavKeys& keys, std::span<const std::string> visible_keys,
                        bool search_opens);

// Whether `key` is among the keys (exact bytes), and the index of its
// first occurrence; not found: the number of keys.
struct KeyIndex {
    bool found = false;
    std::size_t index = 0;
    bool operator==(const KeyIndex&) const = default;
};
KeyIndex index_of_key(std::span<const std::string> keys, std::string_view key);

// Whether the list window counts as maximised: as the window says, or, in
// the frozen demo, when KALV_SHOW_MAXED is set.
bool list_window_maximised(bool window_maximised, bool frozen, bool show_maxed_set);

// Whether Escape may close the join page now.
bool join_page_closes(const AppState& state);

}  // namespace kalv
