// Putting a local search's servers on the Local tab; see local_servers.hpp.
#include "gui/lista/local/local_servers.hpp"

#include <algorithm>
#include <utility>

namespace kalv {

// Swaps a finished search's rows in for the last ones and sets the dot from the difference. Names
// are compared before the move, because the move overwrites the old rows.
void set_local_servers(AppState& state, std::vector<LocalRow> found, bool viewing) {
    state.local_search_running = false;
    state.local_searched = true;
    if (!found.empty() && !state.local_servers.empty()) {
        const bool any_new = std::any_of(found.begin(), found.end(), [&](const LocalRow& row) {
            return std::none_of(state.local_servers.begin(), state.local_servers.end(),
                                [&](const LocalRow& old) { return old.name == row.name; });
        });
        // With no new name, a lit dot stays lit until a search ends while the player looks.
        if (any_new) state.local_new_marker = !viewing;
        else if (viewing) state.local_new_marker = false;
    } else {
        state.local_new_marker = !found.empty() && !viewing;
    }
    state.local_servers = std::move(found);
}

}  // namespace kalv
