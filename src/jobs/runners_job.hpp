// The runner detection job: every runner candidate the PC shows, the
// player's last choice added when that file is still there, one runner row
// each (classified, with details), the rows sorted so usable runners come
// first, sent as `Runners`. It never fails: an empty list is an answer, and
// anything thrown gives one.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "details/rows.hpp"
#include "jobs/worker_result.hpp"
#include "main/quendris.hpp"
#include "main/runner_choice.hpp"

namespace kalv {

inline constexpr std::string_view last_choice_source = "your last choice";

// What the search reads besides its arguments; the user's own by default.
struct RunnersJobSources {
    CandidateSources candidates = user_candidate_sources();
    EnvLookup env = process_env();  // APPDATA, for the runners' details
};

// Stable: first the rows whose classification gave a kind other than
// mirn_no_mods, then the others (refusals and mirn_no_mods); within each,
// rows without native_mods_off before those with it.
void sort_runner_rows(std::vector<RunnerRow>& rows);

// The rows the job sends, computed on the caller's thread.
std::vector<RunnerRow> detect_runner_rows(const LauncherSettings& settings, const std::filesystem::path& program_folder,
                                          const std::optional<std::filesystem::path>& last_choice,
                                          const RunnersJobSources& sources);

void runners_job(LauncherSettings settings, std::filesystem::path program_folder,
                 std::optional<std::filesystem::path> last_choice, ResultSender sender,
                 RunnersJobSources sources = {});

}  // namespace kalv
