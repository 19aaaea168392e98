// The services of the server page and the pages over the list as the
// running window provides them: saving through the state's own services,
// the report and launch jobs, the name file, bringing set-aside mods back
// from the data folder, the process list. The list actions that start list
// requests, look-ups, local searches and joins are the list screen's and
// are filled in by it; until then they are left empty (and skipped).
#pragma once

#include <filesystem>

#include "gui/app_state.hpp"
#include "gui/lista/page_services.hpp"

namespace kalv {

// The launcher's data folder for the runner in use: the one under the
// runner's local application data when its launch settings are known, else
// under LOCALAPPDATA.
std::filesystem::path detail_data_folder(const AppState& state);

// The services of the set-aside mods return on the real files and process
// list.
ModsReturnServices window_mods_services(const AppState& state);

// For the frame of this state: the services reach the state's own services
// (saving, status queries) through it.
DetailServices window_detail_services(AppState& state);

}  // namespace kalv
