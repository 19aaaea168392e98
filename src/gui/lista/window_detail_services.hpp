// The services of the server page and the pages over the list as the
// running window provides them: saving through the state's own services,
// the list actions (list pages, look-ups, status queries, local searches),
// the report and launch jobs, the name file, bringing set-aside mods back
// from the data folder, the process list. Starting a join is the list
// screen's and is left empty (skipped) until it provides it.
#pragma once

#include <filesystem>

#include "gui/state/app_state.hpp"
#include "gui/lista/page/page_services.hpp"

namespace kalv {

// The services of the set-aside mods return on the real files and process
// list.
ModsReturnServices window_mods_services(const AppState& state);

// For the frame of this state: the services reach the state's own services
// (saving, status queries) through it.
DetailServices window_detail_services(AppState& state);

}  // namespace kalv
