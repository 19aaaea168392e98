// The local-network search's schedule; see local_search.hpp.
#include "gui/lista/local/local_search.hpp"

#include <chrono>
#include <variant>

namespace kalv {

bool watching_local_tab(const AppState& state) {
    return state.list_tab == ListTab::Local && std::holds_alternative<screen::List>(state.screen) &&
           state.overlay_page == overlay_none;
}

void start_local_search(AppState& state, Instant now, bool fixture_loaded) {
    if (state.local_search_running || state.frozen || fixture_loaded) return;
    state.local_search_at = now;
    state.local_search_running = true;
    if (state.list_workers.local_search) state.list_workers.local_search();
}

bool follow_local_search(AppState& state, Instant now, bool fixture_loaded) {
    using namespace std::chrono;
    const bool watching = watching_local_tab(state);
    if (!state.local_search_running) {
        if (!state.local_search_at) start_local_search(state, now, fixture_loaded);
        else if (watching && duration_cast<seconds>(now - *state.local_search_at).count() > 3)
            start_local_search(state, now, fixture_loaded);
    }
    return watching;
}

}  // namespace kalv
