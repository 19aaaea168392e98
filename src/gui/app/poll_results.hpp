// The window's side of the worker jobs: each frame, every progress line is
// dropped and every Worker result message that arrived is applied to the
// state, in arrival order, never waiting. A result whose request is no
// longer current (an older list generation, a join or report that ended, a
// launch nobody waits for) changes nothing; a local search's servers go to
// gui/lista/local/local_servers.hpp. Starting jobs, saving and the clock go through the
// state's services; the runner in use is chosen in runner_in_use.hpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/state/runner_in_use.hpp"
#include "gui/state/join_failure.hpp"
#include "jobs/worker_result.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// "Denuncia enviada." / "Report sent."
extern const Bilingual report_sent_notice;

// Drains both channels of the state and applies each result; the number of
// results applied.
std::size_t poll_results(AppState& state);

// Applies one result; `spanish` picks the notice texts.
void apply_worker_result(AppState& state, WorkerResult result, bool spanish);


// The join failure of a failed resolve, read from the list client's text:
// a code that does not match the certificate, a code the list does not
// know, or another list error with the text.
JoinFailure resolve_failure(const std::string& error);

// The status the screens show, from the probe job's row; none becomes a
// failed query.
StatusEntry status_entry(const std::optional<ProbeRow>& row);

}  // namespace kalv
