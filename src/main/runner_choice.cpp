#include "main/runner_choice.hpp"
#include "platform/files.hpp"

#include <system_error>

#include "details/finders.hpp"
#include "platform/env.hpp"
#include "runners/candidates.hpp"

namespace kalv {

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> usable(const std::optional<fs::path>& folder) {
    if (folder && folder->is_absolute()) return folder;
    return std::nullopt;
}

}  // namespace

CandidateSources user_candidate_sources() {
    return {platform::local_app_data(), platform::roaming_app_data(), platform::read_registry_text};
}

std::vector<RunnerRecord> find_runner_candidates(const LauncherSettings& settings, const fs::path& program_folder,
                                                 const CandidateSources& sources) {
    std::vector<RunnerRecord> list;

    // The Quendris launcher's own choice first; its several-runners error
    // only matters when a runner must be chosen, not here.
    if (auto selected = launcher_selected_runner(settings); selected && *selected)
        add_runner(list, (*selected)->program, "QuendrisLauncher (" + (*selected)->id + ")", std::nullopt);
    if (!settings.config.is_null()) collect_runners_from_json(list, json::Value(settings.config), 0, "QuendrisLauncher");

    auto local = usable(sources.local_app_data);
    auto roaming = usable(sources.app_data);
    if (roaming) {
        fs::path pelta_config = *roaming / "app.mervo.pelta" / "launcher-config.json";
        if (platform::is_file(pelta_config)) read_pelta_config(list, pelta_config);
    }
    if (local) find_pelta_installs(list, *local, sources.registry);
    if (roaming) find_mirncity_launcher_runners(list, *roaming);

    scan_runner_folder(list, program_folder, "beside this launcher");
    if (program_folder.has_parent_path() && program_folder.parent_path() != program_folder)
        scan_runner_folder(list, program_folder.parent_path(), "next to this launcher's folder");

    // A PELTA program found elsewhere may keep its settings beside it; those
    // settings can name its mods and game folders. Only the records found so
    // far are looked at.
    for (std::size_t i = 0, found = list.size(); i < found; ++i) {
        fs::path config = list[i].program.parent_path() / "launcher-config.json";
        if (platform::is_file(config)) read_pelta_config(list, config);
    }

    std::erase_if(list, [](const RunnerRecord& r) { return !is_runner_program_name(r.program); });
    return list;
}

}  // namespace kalv
