// Which runner the launcher works with: the runner programs the PC shows
// (from every source, in a fixed order, without duplicates), the choice of
// one of them from the player's choices, the environment and the Quendris
// launcher, with everything its launch needs, and the description of that
// choice. Reads files and the environment; writes nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "details/runner_setup.hpp"
#include "platform/registry.hpp"
#include "runners/kinds.hpp"

namespace kalv {

// Where the candidate search looks besides the Quendris settings and the
// program's own folder. Folders that are unset or not absolute are skipped.
struct CandidateSources {
    std::optional<std::filesystem::path> local_app_data;
    std::optional<std::filesystem::path> app_data;
    platform::RegistryReader registry;
};

// The sources of the running user: LOCALAPPDATA, APPDATA and the registry.
CandidateSources user_candidate_sources();

// The runner programs found, in source order. Never fails.
std::vector<RunnerRecord> find_runner_candidates(const LauncherSettings& settings,
                                                 const std::filesystem::path& program_folder,
                                                 const CandidateSources& sources = user_candidate_sources());

// The error detect_runners returns when it found no game program.
inline constexpr std::string_view missing_game_marker = "game_scarlett_master.exe ?";

// Reads an environment variable as the system gives it; injectable for tests.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup process_env();

// What detect_runners reads besides its arguments.
struct ChoiceSources {
    EnvLookup env = process_env();
    std::optional<std::filesystem::path> app_data;  // APPDATA, for the runners' own settings
    platform::RegistryReader registry;
};
ChoiceSources user_choice_sources();

// Chooses one runner and resolves its whole setup, or gives the first
// reason it cannot (a finished text; missing_game_marker when no game
// program was found).
Result<RunnerSetup> detect_runners(Profile profile, const LauncherSettings& settings,
                                   const std::filesystem::path& local_app_data,
                                   const std::vector<RunnerRecord>& candidates,
                                   const ChoiceSources& sources = user_choice_sources());

// Says the description of the setup, one item a line (English, but the
// runner's notice).
void describe_setup(const RunnerSetup& setup);

// The environment variable as a path when set and absolute.
std::optional<std::filesystem::path> env_absolute_path(const char* name, const EnvLookup& env = process_env());

// The folder two levels above the program when it holds "README-QEO.txt".
std::optional<std::filesystem::path> qeo_folder(const std::filesystem::path& runner_program);

}  // namespace kalv
