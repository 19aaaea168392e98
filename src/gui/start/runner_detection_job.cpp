// Starting the runner detection; see runner_detection_job.hpp.
#include "gui/start/runner_detection_job.hpp"

#include <filesystem>

#include "jobs/runners_job.hpp"

namespace kalv {

void start_runner_detection_job(AppState& state) {
    state.detecting_runners = true;
    runners_job(state.launcher_config, state.program_folder.value_or(std::filesystem::path()), state.profile.mirn,
                state.results_tx);
}

}  // namespace kalv
