// The PELTA and MirnCity places the runner search looks at. See finders.hpp.
#include "details/finders.hpp"

#include <optional>
#include <system_error>

#include "platform/json_file.hpp"
#include "runners/candidates.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

// Collects the candidate folders first and tests them in one loop, so the installer's folder
// reaches add_runner before the usual one.
void find_pelta_installs(std::vector<RunnerRecord>& list, const fs::path& local_appdata,
                         const platform::RegistryReader& reader) {
    std::vector<std::pair<fs::path, std::string_view>> folders;
    // An empty reader is skipped, which leaves only the usual folder to try.
    if (reader) {
        if (auto install_dir = reader("HKCU\\Software\\PELTA", "InstallDir")) {
            fs::path folder(std::string(text::trim(*install_dir)));
            // A blank value gives an empty path, which is not absolute, so it is dropped here too.
            if (folder.is_absolute()) folders.emplace_back(std::move(folder), pelta_installer_source);
        }
    }
    if (local_appdata.is_absolute()) folders.emplace_back(local_appdata / "PELTA", pelta_usual_folder_source);

    for (const auto& [folder, source] : folders) {
        const fs::path program = folder / "pelta.exe";
        // With an error code, a folder that cannot be read counts as holding no program instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(program, ec)) add_runner(list, program, source, std::nullopt);
    }
}

void find_mirncity_launcher_runners(std::vector<RunnerRecord>& list, const fs::path& appdata) {
    // A relative or empty folder would make the settings path depend on the working directory.
    if (!appdata.is_absolute()) return;
    auto settings = read_json_file(appdata / "MirnCityLauncher" / "config.json");
    if (settings) collect_runners_from_json(list, *settings, 0, mirncity_launcher_source);
}

}  // namespace kalv
