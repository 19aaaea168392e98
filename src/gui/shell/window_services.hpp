// The running window's services: the game-launch job, the runner setup of a
// profile, app.json saved, status queries on the probe job, the clocks and
// KALV_SHOW; and the start of the runner detection. Every job answers on
// the state's results channel. Tests use their own services instead.
#pragma once

#include "gui/app_state.hpp"
#include "jobs/probe_job.hpp"

namespace kalv {

// The status query the probe job runs.
StatusQuery window_status_query();

// The services of the window whose results go to `results`.
AppServices window_services(ResultSender results);

// Marks the detection as running and starts the runner detection job.
void start_runner_detection_job(AppState& state);

}  // namespace kalv
