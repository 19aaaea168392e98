// Where a runner loads mods from: the ordered list of a runner's possible
// mods folders, the choice of one of them, and the product's module files
// left in the candidates after the chosen one (copies a runner might load a
// second time).
//
// Pure rules over paths, apart from asking which module files a folder
// holds. Nothing is created or moved here; finding the runner and its data
// folder is the caller's part.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "runners/kinds.hpp"

namespace kalv {

// The possible mods folders of a runner, in order, without two of the same
// `path_key`. `game` is the game program found for the runner (used by kind
// 7); `explicit_mods` is the mods folder configured for it (used by kinds 1
// and 3); `data_folder` is the runner data folder under which the kinds'
// own "…/mods" folders lie.
std::vector<std::filesystem::path> mods_folder_candidates(RunnerKind kind, const std::filesystem::path& program,
                                                          const std::optional<std::filesystem::path>& game,
                                                          const std::filesystem::path& data_folder,
                                                          const std::optional<std::filesystem::path>& explicit_mods);

// The first candidate that already holds a module file (the launcher keeps
// installing where it did before); otherwise the kind's own rule. None for
// kind 2 and when the rule has nothing to take.
std::optional<std::filesystem::path> choose_mods_folder(RunnerKind kind, const std::filesystem::path& program,
                                                        const std::vector<std::filesystem::path>& candidates);

// The module files found in the candidates that come after `chosen`, in
// candidate order; empty when `chosen` is not among them.
std::vector<std::filesystem::path> stray_module_files(const std::vector<std::filesystem::path>& candidates,
                                                      const std::filesystem::path& chosen);

}  // namespace kalv
