// Everything the server page and the pages over the list need from the rest
// of the window, in one record the list screen frame fills: the page
// actions' services, the join card's, the look-up of a code, the report
// worker, the name file, the set-aside mods, the player's other mods and
// the clipboard. Missing services are skipped.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/lista/apartar/mods_return.hpp"
#include "gui/lista/join/join_actions.hpp"
#include "gui/lista/page/name_entry.hpp"
#include "gui/lista/page/page_actions.hpp"

namespace kalv {

struct DetailServices {
    PageServices page;
    JoinServices join;  // its bring_mods_back and copy_to_clipboard are used as given
    // Starts the look-up of a code unless one of that text began less than
    // 15 s ago.
    std::function<void(AppState&, const std::string& code)> start_code_lookup;
    // Starts the report worker for the code with the reason key and text.
    std::function<void(AppState&, const std::string& code, const std::string& reason, const std::string& text)>
        start_report;
    // The launcher's data folder for the current runner (name file,
    // set-aside records).
    std::function<std::filesystem::path(const AppState&)> data_folder;
    SaveName save_name;
    // The file names of the other mods the chosen runner loads; empty when
    // its details are not known.
    std::function<std::vector<std::string>(const AppState&)> other_mods;
    std::function<void(const std::string&)> copy_to_clipboard;
};

}  // namespace kalv
