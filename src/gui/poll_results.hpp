// The window's side of the worker jobs: each frame, every progress line is
// dropped and every Worker result message that arrived is applied to the
// state, in arrival order, never waiting. A result whose request is no
// longer current (an older list generation, a join or report that ended, a
// launch nobody waits for) changes nothing. Also the choice of the runner
// in use and the bookkeeping of a local-network search. Starting jobs,
// saving and the clock go through the state's services.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gui/app_state.hpp"
#include "gui/lista/join_failure.hpp"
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

// The runner in use: the usable runner of the profile's `mirn` path, else
// the first usable one whose own mod loading is on, else the first usable
// one, else none. A choice clears `runner_note` and copies the runner's
// launch settings into `runner_launch`; no choice clears both.
void pick_selected_runner(AppState& state);

// A runner that can be launched: classified, and of a kind that loads mods.
bool runner_usable(const RunnerRow& row);

// Stores a local search's servers and updates the Local tab's dot;
// `viewing`: the player is looking at the Local tab right now.
void set_local_servers(AppState& state, std::vector<LocalRow> found, bool viewing);

// The join failure of a failed resolve, read from the list client's text:
// a code that does not match the certificate, a code the list does not
// know, or another list error with the text.
JoinFailure resolve_failure(const std::string& error);

// The status the screens show, from the probe job's row; none becomes a
// failed query.
StatusEntry status_entry(const std::optional<ProbeRow>& row);

}  // namespace kalv
