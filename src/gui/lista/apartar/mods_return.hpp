// Bringing set-aside mods back from the window: on the player's command, and
// through the watch that waits for the game that needed them to close (a
// runner seen running and then gone), giving up after 30 minutes without
// ever seeing one. Changes the window state it is given; moving the files
// and listing the running programs are the caller's services.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "main/mods_aside.hpp"
#include "util/result.hpp"

namespace kalv {

inline constexpr std::chrono::seconds mods_watch_interval{3};
inline constexpr std::chrono::seconds mods_watch_limit{1800};

struct ModsReturnServices {
    std::filesystem::path data_folder;  // where the set-aside records are listed
    // Moves the set-aside files back: what came back and what stayed.
    std::function<AsideResult(const std::filesystem::path& data_folder)> restore;
    // Whether one of the programs (lower-case file names) runs, or why that
    // could not be told.
    std::function<Result<bool>(const std::vector<std::string>& names)> any_runner_running;
};

// The notice after a bring-back: "Your mods are back: {}." and "Still in
// "kalv-apartados": {}.", either or both; empty when nothing was there.
std::string mods_back_message(const AsideResult& result, bool spanish);

// The "Bring my mods back" command: restores, ends the watch, forgets the
// join's set-aside note, and says what happened (the notice is left alone
// when there was nothing to say).
void bring_mods_back(AppState& state, const ModsReturnServices& services, bool spanish);

// The runner programs whose running means the game may still use the mods,
// lower-case.
std::vector<std::string> watched_runner_names();

// One frame of the watch while there is one. Returns the longest wait
// before the next frame the watch needs (none without a watch).
std::optional<std::chrono::seconds> mods_watch_step(AppState& state, Instant now, const ModsReturnServices& services,
                                                    bool spanish);

}  // namespace kalv
