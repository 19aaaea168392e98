// The running window's services; see window_services.hpp.
#include "gui/app/window_services.hpp"

#include "gui/lista/list_actions.hpp"
#include "gui/start/start_screen.hpp"
#include "jobs/launch_job.hpp"
#include "main/runner_choice.hpp"
#include "main/say.hpp"
#include "platform/env.hpp"
#include "util/unix_time.hpp"

namespace kalv {

// The lambdas that start work capture the sender by value, so they keep working after this
// function has returned and its parameter is gone.
AppServices window_services(ResultSender results) {
    AppServices services;
    services.start_launch = [results](LaunchRequest request) { launch_job(std::move(request), results); };
    services.resolve_setup = [](const Profile& profile, const LauncherSettings& settings,
                                const std::filesystem::path& local_app_data,
                                const std::vector<RunnerRecord>& candidates) {
        return detect_runners(profile, settings, local_app_data, candidates);
    };
    // A failed write is reported through say() and goes no further: the caller gets no result, and
    // the choices in the state stay as they are.
    services.save_app_choices = [](const AppState& state) {
        if (auto written = write_profile(state.profile, state.app_json_path); !written)
            say("Could not save the app's choices: " + written.error());
    };
    services.start_status_check = [results](AppState& state, const std::string& address,
                                            const std::string& fingerprint) {
        // The empty entry goes in before the job starts and replaces an earlier answer for the
        // address, which a plain insert would have kept.
        state.status_answers.insert_or_assign(address, std::nullopt);
        probe_job(address, fingerprint, results);
    };
    // A fresh public list; the list's workers answer on the same channel.
    services.refresh_list = [results](AppState& state) {
        // The workers are made on the first refresh and reused afterwards; an empty `page` marks
        // that they do not exist yet.
        if (!state.list_workers.page) state.list_workers = list_workers_for(results, StatusQuery(status_over_quic));
        refresh_list(state);
    };
    services.show_value = [] { return platform::get_env("KALV_SHOW"); };
    services.choose_runner_kind = choose_runner_kind;
    services.now = [] { return std::chrono::steady_clock::now(); };
    services.unix_now = [] { return unix_seconds_now(); };
    return services;
}

}  // namespace kalv
