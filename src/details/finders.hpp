// Where the PELTA and MirnCity runner families leave their programs, for the
// runner search: the folder PELTA's installer recorded and PELTA's usual
// folder, and the runners MirnCity's own launcher lists in its settings.
// Found programs are added to a runner candidate list (one record per
// program); nothing is reported when a place holds nothing or cannot be read.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/registry.hpp"
#include "runners/kinds.hpp"

namespace kalv {

inline constexpr std::string_view pelta_installer_source = "PELTA's installer";
inline constexpr std::string_view pelta_usual_folder_source = "PELTA's usual folder";
inline constexpr std::string_view mirncity_launcher_source = "MirnCity-Launcher";

// Adds "pelta.exe" from the folder of the registry's "InstallDir" under
// "HKCU\Software\PELTA" (when absolute), then from `local_appdata`/"PELTA",
// each when it is a regular file.
void find_pelta_installs(std::vector<RunnerRecord>& list, const std::filesystem::path& local_appdata,
                         const platform::RegistryReader& reader);

// Adds the runner programs named anywhere in MirnCity's launcher settings,
// `appdata`/"MirnCityLauncher"/"config.json".
void find_mirncity_launcher_runners(std::vector<RunnerRecord>& list, const std::filesystem::path& appdata);

}  // namespace kalv
