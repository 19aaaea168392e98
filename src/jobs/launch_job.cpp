// The game launch job; see launch_job.hpp.
#include "jobs/launch_job.hpp"

#include "jobs/job_thread.hpp"
#include "main/data_folder.hpp"
#include "main/state_files.hpp"

namespace kalv {

// The order matters: the name can only be saved once detect_runners has resolved local_data, and a
// detection or save error returns before launch_game is reached. An exception from any step
// becomes an error beginning "the launch stopped", so a caller needs no try of its own.
Result<LaunchReport> run_launch(const LaunchRequest& request, const LaunchJobServices& services) {
    return guarded("the launch", [&]() -> Result<LaunchReport> {
        auto setup = detect_runners(request.profile, request.settings, request.local_app_data, request.candidates,
                                    services.choice);
        if (!setup) return fail(setup.error());
        describe_setup(*setup);
        if (auto saved = save_player_name(mods_data_folder(setup->local_data), request.player_name); !saved)
            return fail(saved.error());
        return launch_game(*setup, request.mode, request.line, request.options, services.launch);
    });
}

void launch_job(LaunchRequest request, ResultSender sender, LaunchJobServices services) {
    start_detached([request = std::move(request), sender = std::move(sender), services = std::move(services)] {
        // The captures are const in this lambda, so the key is copied and the request stays whole
        // for run_launch.
        worker_result::Launch result{request.key, run_launch(request, services)};
        sender.send(std::move(result));
    });
}

}  // namespace kalv
