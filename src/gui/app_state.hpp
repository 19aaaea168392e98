// The window's one state object, as far as the window logic built so far
// reads and writes it. It lives on the window thread; workers get copies of
// their inputs and never touch it. The fields keep the names every screen
// uses; fields of screens not built yet join when those screens do.
#pragma once

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "details/rows.hpp"
#include "gui/instant.hpp"
#include "gui/launch_state.hpp"
#include "gui/lista/apartar/mods_watch.hpp"
#include "gui/lista/join_progress.hpp"
#include "gui/lista/list_workers.hpp"
#include "gui/lista/report_form.hpp"
#include "gui/screen.hpp"
#include "gui/server_status.hpp"
#include "gui/window_mode.hpp"
#include "main/mods_aside.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "server_list/local_rows.hpp"
#include "server_list/list_queries.hpp"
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

    // Server list screen: the public list's requests and pages, the filter
    // bar's menu cursor, the local search schedule and the list workers.
    std::uint64_t list_generation = 0;   // list requests made; 0: none yet
    std::uint8_t list_status = 0;        // 0 loading, 1 failed, 2 loaded
    bool more_loading = false;           // a next page of this generation is on its way
    bool list_loading = false;           // a list request started (read and cleared by the page)
    std::uint32_t list_total = 0;        // servers matching the query
    std::uint32_t largest_total = 0;     // largest unfiltered total seen
    std::uint32_t list_page = 0;         // last page fetched
    PageQuery last_query;                // the last list query sent
    std::vector<Language> language_counts;
    std::set<std::string> known_tags;
    std::map<std::string, Instant> lookups_started;  // code -> when its look-up started
    std::optional<std::size_t> language_menu_cursor;
    std::optional<Instant> local_search_at;
    bool local_search_running = false;
    bool local_searched = false;
    bool mods_startup_done = false;      // the start-up check of set-aside mods ran
    ListWorkers list_workers;            // starts the list's workers; empty: starts nothing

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

    // Server pages, join card, report form, name entry and set-aside mods.
    bool server_from_list = false;            // the server page was opened from the list; consumed by its first frame
    std::optional<std::string> open_code;     // key of the highlighted server, or of the page shown
    std::set<std::string> reported_codes;     // codes the player has reported
    std::vector<LocalRow> local_servers;      // the last local-network search's servers
    std::optional<std::string> name_message;  // message under the name field
    std::optional<ModsWatch> mods_watch;      // watching the game that needed mods set aside
    std::uintptr_t icon_texture = 0;          // the window icon as a texture; 0: not loaded yet
    // List flags the page actions change.
    bool sort_by_name = false;        // the All tab asks the list for name order
    bool language_menu_open = false;  // the language filter menu is open
    bool tag_menu_open = false;       // the tag filter menu is open
    bool focus_search = false;        // one-shot: give the search box keyboard focus
    bool local_new_marker = false;    // the dot on the Local tab
};

}  // namespace kalv
