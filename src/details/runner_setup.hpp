// The chosen runner with everything a launch needs: how it is started, its
// game program, its folders and its extra environment. Built only by
// detect_runners; consumed by the launch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "details/details.hpp"
#include "runners/kinds.hpp"

namespace kalv {

enum class LaunchMethod : std::uint8_t {
    none = 0,           // the runner program itself runs the game
    start = 1,          // a command script is started
    start_play = 2,     // the PELTA program is started with "--play"
    open_launcher = 3,  // only the PELTA launcher is opened
    own_launcher = 4,   // nothing is started: the player uses the usual launcher
};

struct RunnerSetup {
    LaunchMethod launch_method = LaunchMethod::none;
    std::filesystem::path start_program;  // the script (start) or the PELTA program (start_play, open_launcher)
    std::filesystem::path runner_program;
    RunnerDetails details;
    std::filesystem::path client_module;  // where kalv.dll is written
    std::filesystem::path game_program;   // game_scarlett_master.exe
    std::filesystem::path local_data;     // the local application data folder the game uses
    std::filesystem::path client_folder;  // the folder of the client module (the Mods line, open-mods)
    std::filesystem::path mods_folder;    // the runner's own mods folder: kalv_host.dll goes here
    std::vector<std::filesystem::path> older_copies;  // module files in folders read after mods_folder
    std::vector<std::filesystem::path> mods_folders;  // every mods folder the runner reads, in order
    std::optional<std::filesystem::path> data_folder;   // save data handed to the runner; unset: its own
    std::optional<std::filesystem::path> cache_folder;  // shader cache handed to the runner; unset: its own
    std::optional<std::pair<std::string, std::string>> launcher_runner;  // Quendris runner id and version
    std::map<std::string, std::string> environment;     // extra variables, upper-case names, sorted
    bool several_scripts = false;  // show the note about MirnCity's two command scripts
    RunnerKind kind = RunnerKind::mirn;
};

}  // namespace kalv
