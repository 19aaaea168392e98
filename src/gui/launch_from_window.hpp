// The game launch as the window starts it: the launch request built from
// copies of the state (the player's choices with the selected runner, the
// runners, the name, the server), handed to the game-launch job; the launch
// settings every detected runner would use; and the status queries of the
// saved servers the list does not describe. The launch itself runs on the
// job's thread and answers with `Launch` (applied by poll_results).
#pragma once

#include <optional>
#include <string>

#include "gui/app_state.hpp"
#include "gui/lista/join_actions.hpp"
#include "main/launch.hpp"
#include "servers/server_line.hpp"

namespace kalv {

// A copy of the profile whose `mirn` is the selected runner's program, or
// unset when no runner is selected.
Profile launch_profile(const AppState& state);

// The request launch_from_window hands to the game-launch job.
LaunchRequest launch_request(const AppState& state, const std::string& key, std::optional<ServerLine> line,
                             LaunchOptions options);

// Starts the game-launch job for a server (`key`: its saved-server key, the
// code or the address; the job gives it back). The previous launch's
// set-aside note is dropped and the launch is marked as on its way; in the
// demo mode nothing is started.
void launch_from_window(AppState& state, const std::string& key, std::optional<ServerLine> line,
                        LaunchOptions options);

// Works out again what a launch with each runner would use: none for an
// unusable runner, else its setup or the reason there is none.
void apply_runner_choice(AppState& state);

// Stamps `last_status_refresh` and asks the status of every saved server
// without a code (those with one are described by the list). A code of
// blanks only counts as no code.
void refresh_saved_statuses(AppState& state);

// The join card's services that hand a resolved server to the launch: the
// saved server of the code is remembered and app.json saved, then
// launch_from_window. The card's other buttons belong to its page.
JoinServices launch_join_services();

}  // namespace kalv
