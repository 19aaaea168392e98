// The game launch job: choose the runner and resolve its setup, say that
// setup in the app log, store the player's name in the runner's data folder,
// then launch (or install only, or open the mods folder), and send `Launch`
// with the key text the window gave. The first failure's text is the
// result. Nothing is kept after the one send.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jobs/worker_result.hpp"
#include "main/launch.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "main/runner_choice.hpp"
#include "servers/server_line.hpp"

namespace kalv {

// Everything the window moves into the job.
struct LaunchRequest {
    Profile profile;                          // a copy of the player's choices
    LauncherSettings settings;                // the Quendris launcher's settings
    std::filesystem::path local_app_data;     // the user's local application data folder
    std::vector<RunnerRecord> candidates;     // the runner candidate list
    std::string player_name;
    LaunchMode mode = LaunchMode::join_or_play;
    std::optional<ServerLine> line;           // the server to join, if any
    LaunchOptions options;
    std::string key;                          // handed back unchanged in the message
};

// What the job asks of the system; the user's own by default.
struct LaunchJobServices {
    ChoiceSources choice = user_choice_sources();
    LaunchServices launch;
};

// The result the job sends, computed on the caller's thread.
Result<LaunchReport> run_launch(const LaunchRequest& request, const LaunchJobServices& services);

void launch_job(LaunchRequest request, ResultSender sender, LaunchJobServices services = {});

}  // namespace kalv
