// What the Quendris launcher's own folder says about MIRN runners: which
// runner it has selected, where that runner's program lies, the version it
// shows for it, and the environment variables its launch options ask for.
// The Quendris launcher keeps "config.json" and "launch-options.json" in its
// folder; both are read once into LauncherSettings and only looked at after
// that.
//
// Nothing here writes to the Quendris launcher's files, and nothing reports a
// problem with them: a missing, oversized or malformed file reads as JSON
// null, and members of the wrong type count as absent. The one error is the
// several-runners text of launcher_selected_runner.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace kalv {

// The Quendris launcher's files as JSON whose objects are maps sorted by key
// in byte order (a key repeated in a file keeps its last value).
using LauncherJson = nlohmann::json;

struct LauncherSettings {
    std::filesystem::path folder;  // the Quendris launcher's folder
    LauncherJson config;           // "config.json"; null when missing or unreadable
    LauncherJson launch_options;   // "launch-options.json"; null when missing or unreadable
};

// The Quendris launcher's runner program with the runner id it goes by.
struct LauncherRunner {
    std::filesystem::path program;
    std::string id;
    bool operator==(const LauncherRunner&) const = default;
};

inline constexpr std::string_view several_launcher_runners_text =
    "Several MIRN runners found; run launcher.bat --setup to choose one.";

// The version shown when the Quendris launcher lists none for a runner.
inline constexpr std::string_view version_not_reported = "not reported";

// Reads "config.json" and "launch-options.json" in the folder (1 MiB at
// most each, a byte order mark skipped, the last of repeated keys kept).
// Never fails.
LauncherSettings load_launcher_settings(const std::filesystem::path& folder);

// 1 to 64 characters, each an ASCII letter or digit, "-" or "_".
bool is_valid_runner_id(std::string_view id);

// The runner the Quendris launcher would start: its selected runner, else
// its one-click runner, else the only runner with a program among the usual
// ids and the installed ones. None when no runner has a program; the
// several-runners text when that last search finds more than one.
Result<std::optional<LauncherRunner>> launcher_selected_runner(const LauncherSettings& settings);

// The program of a runner: "target/release/mirn.exe", "mirn.exe" or
// "bin/mirn.exe" in "sources/{id}" of the runners folder ("CustomRunnersDir",
// else the Quendris launcher's folder), the first that is an existing file
// under an absolute path. None for an invalid id.
std::optional<std::filesystem::path> launcher_runner_program(const LauncherSettings& settings,
                                                             std::string_view id);

// (id, version): the trimmed text of "InstalledVersions"/id, or "not
// reported" when there is no such non-empty text.
std::pair<std::string, std::string> launcher_runner_version(const LauncherSettings& settings,
                                                            std::string_view id);

// The runner variables the launch options of this runner set (runner id
// matched ignoring ASCII case): upper-cased names of the accepted variables
// only, values trimmed, empty values and values holding NUL dropped.
std::map<std::string, std::string> launcher_launch_options(const LauncherSettings& settings,
                                                           std::string_view id);

// The member as a path when it is a string that, trimmed of white space, is
// a non-empty absolute path; none otherwise (also when `value` is no object).
std::optional<std::filesystem::path> json_absolute_path(const LauncherJson& value, std::string_view member);

}  // namespace kalv
