// The running window's services: the game-launch job, the runner setup of a
// profile, app.json saved, status queries over QUIC on the probe job, the clocks and
// KALV_SHOW (the runner detection starts in runner_detection_job.hpp). Every
// job answers on the state's results channel. Tests use their own services instead.
#pragma once

#include "gui/state/app_state.hpp"
#include "jobs/probe_job.hpp"

namespace kalv {

// The services of the window whose results go to `results`.
AppServices window_services(ResultSender results);

}  // namespace kalv
