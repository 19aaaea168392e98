// The window's one state object. It lives on the window thread for the life
// of the window and every frame is drawn from it; workers get copies of
// their inputs and answer through the results channel, they never touch
// it. The fields keep the names every screen uses; a screen may add fields
// of its own in a block named after it. What changes the state is
// elsewhere (poll_results, the screens' actions); this is the record only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "details/rows.hpp"
#include "gui/state/instant.hpp"
#include "gui/state/launch_state.hpp"
#include "gui/state/mods_watch.hpp"
#include "gui/state/join_progress.hpp"
#include "gui/state/list_tab.hpp"
#include "gui/state/list_workers.hpp"
#include "gui/state/report_form.hpp"
#include "gui/state/screen.hpp"
#include "gui/state/server_status.hpp"
#include "gui/state/sort_column.hpp"
#include "gui/state/keyboard_focus.hpp"
#include "gui/state/window_mode.hpp"
#include "jobs/launch_job.hpp"
#include "jobs/worker_result.hpp"
#include "main/mods_aside.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "details/runner_setup.hpp"
#include "server_list/list_queries.hpp"
#include "server_list/local_rows.hpp"
#include "server_list/pasted.hpp"
#include "server_list/records.hpp"
#include "update/status.hpp"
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

// State of the public list.
inline constexpr std::uint8_t list_loading_status = 0;
inline constexpr std::uint8_t list_failed_status = 1;
inline constexpr std::uint8_t list_loaded_status = 2;

// An update notice: its text, an optional second line and when it was shown.
struct UpdateToast {
    std::string text;
    std::optional<std::string> second;
    Instant shown_at{};
    std::optional<std::string> download;  // the release to download by hand, when it cannot be written
    bool operator==(const UpdateToast&) const = default;
};

// A download of a new version in progress: the running and the new version.
struct UpdateProgress {
    std::string current;
    std::string next;
    bool operator==(const UpdateProgress&) const = default;
};

struct AppState;

// What the window's logic asks of the world outside the state: starting the
// game-launch job, resolving a runner's setup, saving app.json, starting a
// status query, and the clocks. The running window fills them in
// (window_services); tests put fakes in. An empty service does nothing (the
// setup resolve then fails with an empty text, the clocks give zero).
struct AppServices {
    std::function<void(LaunchRequest request)> start_launch;
    // The runner setup a launch with this profile would use.
    std::function<Result<RunnerSetup>(const Profile& profile, const LauncherSettings& settings,
                                      const std::filesystem::path& local_app_data,
                                      const std::vector<RunnerRecord>& candidates)>
        resolve_setup;
    std::function<void(const AppState& state)> save_app_choices;  // app.json
    std::function<void(std::vector<Saved>& saved)> save_saved_servers;  // the game's servers.json
    std::function<void(AppState& state, const std::string& address, const std::string& fingerprint)>
        start_status_check;
    std::function<std::optional<std::string>()> show_value;  // KALV_SHOW, read once
    // The list screen's fresh list, and the start screen's choice of a
    // runner family (true: PELTA), for the demo scenes.
    std::function<void(AppState& state)> refresh_list;
    std::function<void(AppState& state, bool pelta)> choose_runner_kind;
    std::function<Instant()> now;
    std::function<std::uint64_t()> unix_now;  // seconds
};

struct AppState {
    // Screens and pages.
    Screen screen = screen::List{};
    std::uint8_t overlay_page = overlay_none;
    bool server_from_list = false;  // the server page was opened while nothing was shown over the list
    std::string notice_text;        // one-line notice of the list screen; empty: none

    // List view.
    std::vector<Row> list_rows;  // rows of the current list generation
    std::uint64_t list_generation = 0;   // list requests made; 0: none yet
    std::uint8_t list_status = list_loading_status;
    bool more_loading = false;           // a page request of this generation is in flight
    bool list_loading = false;           // a list page request of any kind is in flight
    std::uint32_t list_total = 0;        // servers matching the query
    std::uint32_t largest_total = 0;     // largest unfiltered total seen
    std::uint32_t list_page = 0;         // last page fetched
    std::string search_text;
    SearchKind search_kind = pasted::Text{};
    std::optional<Instant> search_changed_at;  // last change to search words
    std::string language_filter;               // "" = all
    std::string tag_filter;                    // "" = all
    bool free_only = false;
    bool people_only = false;
    bool sort_by_name = false;
    std::vector<Language> language_counts;       // languages on the list
    std::set<std::string> known_tags;            // tags seen on rows
    std::map<std::string, Result<Row>> lookups;  // everything known by code
    std::set<std::string> reported_codes;        // codes the player has reported
    PageQuery last_query;                        // the last list query sent
    ListTab list_tab = ListTab::All;
    SortColumn sort_column = SortColumn::Name;   // on the saved servers' tabs
    bool sort_descending = false;
    bool language_menu_open = false;
    bool tag_menu_open = false;
    std::optional<std::size_t> language_menu_cursor;  // highlighted row of the language menu
    bool focus_search = false;                        // one-shot: give the search box focus
    std::optional<std::string> open_code;             // code of the server whose page or look-up is shown
    bool show_open_row = false;                       // the keys moved the highlight: the table scrolls its line into view
    std::vector<LocalRow> local_servers;              // the last local-network search's servers
    std::optional<Instant> local_search_at;
    bool local_search_running = false;
    bool local_searched = false;
    bool local_new_marker = false;                      // dot on the Local tab
    std::map<std::string, StatusEntry> status_answers;  // by address; no value: a query is in flight
    std::optional<Instant> last_status_refresh;         // when refresh_saved_statuses last ran
    std::optional<ReportForm> report_form;              // the report being written
    std::optional<JoinProgress> join;                   // the join in progress
    std::optional<AsideResult> aside_note;              // mods set aside by the last launch
    std::optional<Instant> aside_shown_at;              // when that was reported

    // Server list screen: the look-up schedule, the start-up check of
    // set-aside mods and the list workers.
    std::map<std::string, Instant> lookups_started;  // code -> when its look-up started
    bool mods_startup_done = false;      // the start-up check of set-aside mods ran
    ListWorkers list_workers;            // starts the list's workers; empty: starts nothing

    // Runners and launch.
    std::vector<RunnerRow> runners;              // detected runners
    std::optional<std::size_t> selected_runner;  // index into runners
    std::optional<Result<RunnerSetup>> runner_launch;  // the selected runner's launch settings
    std::optional<std::string> runner_note;      // note about the runner choice
    bool detecting_runners = false;              // a runner detection is running
    LaunchState launch_state;

    // Player and settings.
    Profile profile;  // app.json; its `servers` are the saved servers
    std::optional<std::string> name_message;  // message under the name field
    std::optional<std::string> setup_error;   // message of the setup card

    // Workers and update. Progress lines of the core routines arrive on
    // progress_rx and are dropped; worker results on results_rx.
    std::shared_ptr<Receiver<std::string>> progress_rx;
    ResultSender results_tx;
    std::shared_ptr<ResultReceiver> results_rx;
    std::optional<UpdateReceiver> update_rx;  // none: no update check, or it has finished
    std::optional<UpdateProgress> update_progress;
    std::uint64_t update_done = 0;   // bytes downloaded
    std::uint64_t update_total = 0;  // bytes to download
    std::optional<UpdateToast> update_toast;
    std::shared_ptr<std::atomic<bool>> update_shared;     // the update worker's cancel flag
    std::optional<std::filesystem::path> update_program;  // the program file an update replaces
    std::vector<std::string> update_arguments;            // this start's arguments, for the new program
    std::optional<std::string> update_manual_download;    // the whole release, for a download by hand
    AppServices services;

    // Demo.
    bool frozen = false;           // fixture data and a still picture
    bool show_checked = false;     // KALV_SHOW has been read
    bool scene_on = false;         // a KALV_SHOW scene has been applied
    bool scene_searching = false;  // a searching scene is shown

    // Window and start-up.
    std::optional<WindowMode> window_mode;    // size last applied to the native window; none: never
    float start_height = 336;                 // height of the searching start screen
    std::uintptr_t icon_texture = 0;          // the window icon as a texture; 0: not loaded yet
    bool bring_to_front = false;              // a second start asked for the window
    std::optional<std::string> pending_link;  // link to open when the list is ready
    bool owns_instance = false;               // this window holds the single-instance lock
    std::filesystem::path local_app_data;     // LOCALAPPDATA; data files are found from it
    std::optional<std::filesystem::path> data_base;  // the base the data folder was last derived from
    std::filesystem::path app_json_path;      // LOCALAPPDATA/Kalv/app.json
    std::filesystem::path app_folder;         // LOCALAPPDATA/Kalv: the logs
    std::optional<std::filesystem::path> program_folder;  // folder of the running program
    LauncherSettings launcher_config;         // the runner launcher's configuration
    std::string player_name;                  // saved player name
    std::string name_input;                   // text of the name field
    bool remember_start = false;              // "Don't ask again" of the start screen

    // Start screen.
    KeyboardFocus keyboard_focus;             // focus request of the keyboard, consumed each frame
    std::optional<Instant> kind_picked_at;    // when the player picked a runner family
    std::optional<std::string> start_note;    // note under the family cards

    // Set-aside mods return.
    std::optional<ModsWatch> mods_watch;  // watching the game that needed mods set aside
};

}  // namespace kalv
