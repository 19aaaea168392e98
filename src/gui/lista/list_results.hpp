// Applying the answers of the list screen's workers to the state: pages of
// the public list (stale generations dropped), language counts, code
// look-ups, local-network searches and status checks. The window's result
// poll hands each message here; messages of other jobs are not touched.
// Saving a renamed saved server is the caller's (the flag says when).
#pragma once

#include "gui/app_state.hpp"
#include "gui/poll_results.hpp"
#include "jobs/worker_result.hpp"

namespace kalv {

struct ListResultEffect {
    bool handled = false;       // the message was a list screen's answer
    bool save_choices = false;  // a saved server took a new name from the list
};

ListResultEffect apply_list_result(AppState& state, WorkerResult& message, bool spanish);

// Storing a local search's result is poll_results.hpp's set_local_servers.

}  // namespace kalv
