// Reading the console tool's command line: the options, their values, the
// immediate options that end the tool at once, and the combination rules.
// Pure: the current folder comes from the caller.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "servers/server_line.hpp"
#include "util/result.hpp"

namespace kalv {

struct ConsoleOptions {
    bool list = false;
    bool check = false;
    bool setup = false;
    bool install_only = false;
    bool open_mods = false;
    std::optional<std::filesystem::path> runner;    // resolved against the current folder
    std::optional<ServerLine> join;
    std::optional<std::string> name;                // native bytes, unchanged
    std::optional<std::filesystem::path> mods_dir;  // resolved against the current folder
    std::optional<std::string> console;             // "series-x" or "series-s"
    std::optional<std::string> launcher_dir;        // "--quendris-dir", native bytes, not resolved
};

enum class ImmediateOption { usage, version, verify_bundle };

struct CommandLine {
    std::optional<ImmediateOption> immediate;  // set: the rest was not read
    ConsoleOptions options;
};

using CurrentFolder = std::function<Result<std::filesystem::path>()>;

inline constexpr std::string_view usage_line =
    "kalv.exe [--check | --install-only | --setup | --open-mods | --list] [--runner EXE] "
    "[--join \"<host:port> <fingerprint>\"] [--name NAME] [--mods-dir FOLDER] [--console series-x|series-s]";

// Reads the arguments after the program name, in order.
Result<CommandLine> read_console_options(const std::vector<std::string>& args, const CurrentFolder& current_folder);

// The refused combinations, in their order.
Result<void> check_combinations(const ConsoleOptions& options);

// "Kalv 0.2.2 (updates: on|off)".
std::string version_line();

}  // namespace kalv
