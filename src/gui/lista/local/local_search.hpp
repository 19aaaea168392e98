// When the window searches the local network for servers: once at the first
// frame, then every few seconds while the player looks at the Local tab, and
// on the player's asking. Starting one records when and calls the state's
// local-search worker starter; none waits for its answer. Storing what a
// search found is local_servers.hpp; the search itself is the
// local-servers job.
#pragma once

#include "gui/state/app_state.hpp"
#include "gui/state/instant.hpp"

namespace kalv {

// The player is looking at the Local tab right now: the list screen shows
// it and no page lies over it.
bool watching_local_tab(const AppState& state);

// One local-network search, unless one runs or the list is a fixture (the
// demo mode or the offline list).
void start_local_search(AppState& state, Instant now, bool fixture_loaded);

// The search that is due at this frame, if any: the first one, or the next
// one more than 3 s after the last while the player watches the Local tab.
// Returns whether the player watches it (the list looks again soon).
bool follow_local_search(AppState& state, Instant now, bool fixture_loaded);

}  // namespace kalv
