// The game launch: from a chosen runner to a running game. Refuses while a
// runner runs (or PELTA is in a state it cannot start from), sets other mods
// aside when the server asks for it, installs the carried modules, prepares
// the runner's own files, writes the join hand-off files for a server line,
// builds the environment the game modules read and starts the runner the way
// it needs. The same call installs only, or opens the mods folder. It keeps
// nothing after it returns, never waits for the runner and never watches it.
//
// Not here: choosing the runner (runner_choice.hpp), the files themselves
// (module_install.hpp, state_files.hpp, mods_aside.hpp), bringing set-aside
// mods back after the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/mods_aside.hpp"
#include "main/module_install.hpp"
#include "main/runner_choice.hpp"
#include "details/runner_setup.hpp"
#include "main/running.hpp"
#include "servers/server_line.hpp"
#include "util/result.hpp"

namespace kalv {

enum class LaunchMode : std::uint8_t {
    join_or_play = 0,  // start the runner (with a join when a server line is given)
    install_only = 1,  // everything but the start, as with the player's own launcher
    open_mods = 2,     // show the client folder in the file manager
};

struct LaunchOptions {
    std::string server_name;  // the name the game's server list gets; may be empty
    bool set_aside = false;   // the server wants other mods set aside
};

struct LaunchReport {
    AsideResult aside;           // what was set aside; empty when nothing was
    bool started = false;        // the runner process was started
    bool join_pending = false;   // the game will join the server
    bool launcher_open = false;  // the PELTA launcher is open: the player presses Play there
    bool operator==(const LaunchReport&) const = default;
};

// What the launch asks of the system; tests inject their own.
struct LaunchServices {
    ProcessLister lister = system_process_lister();
    EnvLookup env = process_env();
    ModuleImages images = carried_module_images();
};

// PELTA's launcher program, as the process list shows it.
inline constexpr const char* pelta_launcher_name = "pelta-launcher.exe";

// The folders scanned for other mods: the mods folder, every folder the
// runner reads, the client folder, each folder once (platform::same_folder).
std::vector<std::filesystem::path> aside_folders(const RunnerSetup& setup);

// How the runner is started and with which program.
std::pair<LaunchMethod, std::filesystem::path> start_plan(const RunnerSetup& setup);

// The log folder under a runner's local data folder ("mirn/logs").
std::filesystem::path log_folder_of(const std::filesystem::path& local_data);

Result<LaunchReport> launch_game(const RunnerSetup& setup, LaunchMode mode, const std::optional<ServerLine>& line,
                                 const LaunchOptions& options, const LaunchServices& services = {});

}  // namespace kalv
