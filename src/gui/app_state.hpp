// The window's one state object, as far as the window logic built so far
// reads and writes it. It lives on the window thread; workers get copies of
// their inputs and never touch it. The fields keep the names every screen
// uses; fields of screens not built yet join when those screens do.
#pragma once

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "details/rows.hpp"
#include "gui/instant.hpp"
#include "gui/launch_state.hpp"
#include "gui/lista/join_progress.hpp"
#include "gui/lista/report_form.hpp"
#include "gui/screen.hpp"
#include "gui/server_status.hpp"
#include "gui/start/keyboard_focus.hpp"
#include "jobs/worker_result.hpp"
#include "main/runner_setup.hpp"
#include "gui/window_mode.hpp"
#include "main/mods_aside.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "server_list/pasted.hpp"
#include "server_list/records.hpp"
#include "util/result.hpp"

namespace kalv {

// What the search box holds: search words, a code, a code being typed or a
// server line.
using SearchKind = PastedInput;

// Page shown over the list.
inline constexpr std::uint8_t overlay_none = 255;
inline constexpr std::uint8_t overlay_name_entry = 0;
inline constexpr std::uint8_t overlay_join = 1;
inline constexpr std::uint8_t overlay_report = 2;

struct AppState {
    // Screens and pages.
    Screen screen = screen::List{};
    std::uint8_t overlay_page = overlay_none;
    std::string notice_text;  // one-line notice of the list screen; empty: none

    // List view.
    std::vector<Row> list_rows;  // rows of the current list generation
    std::string search_text;
    SearchKind search_kind = pasted::Text{};
    std::optional<Instant> search_changed_at;  // last change to search words
    std::string language_filter;               // "" = all
    std::string tag_filter;                    // "" = all
    bool free_only = false;
    bool people_only = false;
    std::map<std::string, Result<Row>> lookups;  // everything known by code
    std::uint8_t list_tab = 0;                   // 0 list, 1 favourites, 2 recent, 3 local
    std::uint8_t sort_column = 0;                // 0 name, 1 latency, 2 players
    bool sort_descending = false;
    std::map<std::string, StatusEntry> status_answers;  // by address
    std::optional<ReportForm> report_form;           // the report being written
    std::optional<JoinProgress> join;                 // the join in progress
    std::optional<AsideResult> aside_note;            // mods set aside by the last launch

    // Runners and launch.
    std::vector<RunnerRow> runners;           // detected runners
    std::optional<std::size_t> selected_runner;  // index into runners
    LaunchState launch_state;

    // Player and settings.
    Profile profile;  // app.json; its `servers` are the saved servers

    // Demo.
    bool frozen = false;  // fixture data and a still picture

    // Window and start-up.
    std::optional<WindowMode> window_mode;    // size last applied to the native window; none: never
    float start_height = 336;                 // height of the searching start screen
    bool bring_to_front = false;              // a second start asked for the window
    std::optional<std::string> pending_link;  // link to open when the list is ready
    bool owns_instance = false;               // this window holds the single-instance lock
    std::filesystem::path local_app_data;     // LOCALAPPDATA; data files are found from it
    std::filesystem::path app_json_path;      // LOCALAPPDATA/Kalv/app.json
    std::optional<std::filesystem::path> program_folder;  // folder of the running program
    LauncherSettings launcher_config;         // the runner launcher's configuration
    std::string player_name;                  // saved player name
    std::string name_input;                   // text of the name field
    bool remember_start = false;              // "Don't ask again" of the start screen

    // Start screen.
    bool detecting_runners = false;              // a runner detection is running
    std::optional<Instant> kind_picked_at;       // when the player picked a runner family
    std::optional<std::string> start_note;       // note under the family cards
    std::optional<std::string> setup_error;      // error line of the setup card
    KeyboardFocus keyboard_focus;                // focus request of the keyboard, consumed each frame
    bool scene_on = false;                       // a demo scene is applied: the searching page stands still
    std::optional<Result<RunnerSetup>> runner_launch;  // the selected runner's launch settings
    // The detection's answer comes back on this channel; the start screen
    // takes it at the start of its frame.
    std::shared_ptr<ResultReceiver> detection_rx;
};

}  // namespace kalv
