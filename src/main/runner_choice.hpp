// Which runner the launcher works with. This file lists the runner programs
// the PC shows, from every source in a fixed order, without duplicates.
// Choosing one of them and describing the choice come with the launch.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "main/quendris.hpp"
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

}  // namespace kalv
