// What a local-network search found, put on the Local tab: the found
// servers replace the last ones, and the tab's dot tells the player, while
// they look elsewhere, that a server is there or that a new one came. When
// a search runs is local_search.hpp; how a row is shown is the table's.
#pragma once

#include <vector>

#include "gui/state/app_state.hpp"
#include "server_list/local_rows.hpp"

namespace kalv {

// Stores a local search's servers and updates the Local tab's dot;
// `viewing`: the player is looking at the Local tab right now.
void set_local_servers(AppState& state, std::vector<LocalRow> found, bool viewing);

}  // namespace kalv
