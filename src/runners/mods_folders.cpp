// Mods folder candidates and choice. The folders are derived from the paths
// alone: whether a candidate exists does not matter, only whether it already
// holds one of the product's module files.
#include "runners/mods_folders.hpp"

#include <algorithm>
#include <string>

#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// The folder that holds `folder`; none for an empty path or a root.
std::optional<fs::path> folder_above(const fs::path& folder) {
    if (folder.empty() || !folder.has_relative_path()) return std::nullopt;
    fs::path up = folder.parent_path();
    if (up.empty()) return std::nullopt;
    return up;
}

bool named_bin(const fs::path& folder) {
    const std::string name = folder.filename().string();
    return text::equals_ascii_ci(name, "bin");
}

}  // namespace

std::vector<fs::path> mods_folder_candidates(RunnerKind kind, const fs::path& program,
                                             const std::optional<fs::path>& game, const fs::path& data_folder,
                                             const std::optional<fs::path>& explicit_mods) {
    const fs::path parent = program.parent_path();
    const fs::path near_mods = parent / "mods";
    std::optional<fs::path> grand_mods;
    if (auto up = folder_above(parent)) grand_mods = *up / "mods";

    std::vector<fs::path> candidates;
    // The usual layout of a runner that loads mods beside itself: its parent
    // folder's "mods" first (a program in "bin"), then its own folder's.
    auto beside_program = [&](const char* data_mods) {
        if (grand_mods) candidates.push_back(*grand_mods);
        candidates.push_back(near_mods);
        candidates.push_back(data_folder / data_mods);
    };

    switch (kind) {
    case RunnerKind::mirn:
    case RunnerKind::rotwik:
        beside_program("mirn/mods");
        break;
    case RunnerKind::mirn_opt_in:
        candidates.push_back(explicit_mods ? *explicit_mods : data_folder / "mirn/mods");
        break;
    case RunnerKind::mirn_no_mods:
        break;
    case RunnerKind::pelta:
        if (explicit_mods) candidates.push_back(*explicit_mods);
        candidates.push_back(near_mods);
        break;
    case RunnerKind::sulbek:
        beside_program("sulbek/mods");
        break;
    case RunnerKind::wemo:
        beside_program("wemo/mods");
        break;
    case RunnerKind::regandrel:
        if (game && game->has_parent_path()) candidates.push_back(game->parent_path() / "mods");
        candidates.push_back(data_folder / "regandrel/mods");
        break;
    case RunnerKind::harrowmere:
        candidates.push_back(data_folder / "gandrel/mods");
        break;
    }

    std::vector<fs::path> unique;
    std::vector<std::string> keys;
    for (fs::path& candidate : candidates) {
        std::string key = path_key(candidate);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(std::move(key));
        unique.push_back(std::move(candidate));
    }
    return unique;
}

std::optional<fs::path> choose_mods_folder(RunnerKind kind, const fs::path& program,
                                           const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        if (!module_files_in(candidate).empty()) return candidate;
    }

    switch (kind) {
    case RunnerKind::mirn_opt_in:
    case RunnerKind::regandrel:
    case RunnerKind::harrowmere:
        if (candidates.empty()) return std::nullopt;
        return candidates.back();
    case RunnerKind::pelta:
        if (candidates.empty()) return std::nullopt;
        return candidates.front();
    case RunnerKind::mirn_no_mods:
        return std::nullopt;
    case RunnerKind::mirn:
    case RunnerKind::rotwik:
    case RunnerKind::sulbek:
    case RunnerKind::wemo:
        break;
    }

    // These runners load mods from beside themselves, whatever the list says.
    if (!program.has_parent_path()) return std::nullopt;
    const fs::path parent = program.parent_path();
    if (named_bin(parent)) {
        auto up = folder_above(parent);
        if (!up) return std::nullopt;
        return *up / "mods";
    }
    return parent / "mods";
}

std::vector<fs::path> stray_module_files(const std::vector<fs::path>& candidates, const fs::path& chosen) {
    auto it = std::find(candidates.begin(), candidates.end(), chosen);
    if (it == candidates.end()) return {};
    std::vector<fs::path> strays;
    for (++it; it != candidates.end(); ++it) {
        for (fs::path& file : module_files_in(*it)) strays.push_back(std::move(file));
    }
    return strays;
}

}  // namespace kalv
