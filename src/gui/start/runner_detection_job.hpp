// Starting the runner detection from the window: the state is marked as
// detecting and the runner detection job is started with copies of what it
// needs; the job answers on the state's results channel. Applying its answer
// is poll_results' work.
#pragma once

#include "gui/state/app_state.hpp"

namespace kalv {

// Marks the detection as running and starts the runner detection job.
void start_runner_detection_job(AppState& state);

}  // namespace kalv
