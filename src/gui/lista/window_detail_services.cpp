// The running window's services of the server page and the pages over the
// list; see window_detail_services.hpp.
#include "gui/lista/window_detail_services.hpp"

#include "gui/lista/join/launch_from_window.hpp"
#include "gui/lista/list_actions.hpp"
#include "gui/lista/local/local_search.hpp"
#include "gui/lista/filters/search_box.hpp"
#include "jobs/list_jobs.hpp"
#include "main/data_folder.hpp"
#include "main/running.hpp"
#include "main/state_files.hpp"
#include "main/switches.hpp"
#include "net/identity.hpp"
#include "servers/saved_list.hpp"
#include "update/relaunch.hpp"

namespace kalv {

// Fills tables of callbacks that connect the page code to the list actions, jobs, files and
// process list. Building a table starts no job; work happens when a callback runs. Most callbacks
// act on the state handed to them at the call, while saving the server list goes through the state
// the table was built for.
ModsReturnServices window_mods_services(const AppState& state) {
    ModsReturnServices s;
    // Read once here, so the table keeps this folder even if the state's folder changes later.
    s.data_folder = current_data_folder(state);
    s.restore = [](const std::filesystem::path& folder) { return bring_mods_back(folder); };
    s.any_runner_running = [](const std::vector<std::string>& names) { return any_process_running(names); };
    return s;
}

DetailServices window_detail_services(AppState& window_state) {
    DetailServices d;
    // Captured as a plain pointer by the save callback, so the state must outlive the returned
    // services and stay at the same address.
    AppState* const owner = &window_state;
    d.page.refresh_saved_statuses = [](AppState& state) { refresh_saved_statuses(state); };
    d.page.refresh_list = [](AppState& state) { refresh_list(state); };
    d.page.load_more = [](AppState& state) { load_more(state); };
    d.page.start_local_search = [](AppState& state) {
        // Two levels are checked: the flag is true only when a fixture is set and itself holds a
        // value.
        const ListFixture fixture = process_list_fixture();
        start_local_search(state, Instant::clock::now(), fixture && fixture->has_value());
    };
    d.start_code_lookup = [](AppState& state, const std::string& code) {
        start_code_lookup(state, code, Instant::clock::now());
    };
    d.page.save_saved_servers = [owner](const std::vector<Saved>& saved) {
        std::vector<Saved> copy = saved;
        // An unset save service is skipped silently; the service gets the copy, so the caller's
        // const list stays as it was.
        if (owner->services.save_saved_servers) owner->services.save_saved_servers(copy);
    };
    d.page.save_app_choices = [](const AppState& state) {
        if (state.services.save_app_choices) state.services.save_app_choices(state);
    };
    d.page.open_with_explorer = [](std::string_view target) { open_in_explorer(target); };
    d.page.open_pasted_text = [](AppState& state, const std::string& text) {
        // Built anew for each paste, because its look-up and status callbacks hold a reference to
        // the state of this call.
        SearchServices search;
        search.start_code_lookup = [&state](const std::string& code) {
            start_code_lookup(state, code, Instant::clock::now());
        };
        search.start_status_check = [&state](const std::string& address, const std::string& fingerprint) {
            start_status_check(state, address, fingerprint);
        };
        search.add_saved_server = [](std::vector<Saved>& saved, std::string_view line, std::string_view name) {
            return remember_line(saved, line, name);
        };
        search.save_app_choices = [](const AppState& s) {
            if (s.services.save_app_choices) s.services.save_app_choices(s);
        };
        return open_pasted_text(state, text, search);
    };

    d.join = launch_join_services();
    // Must follow the assignment of the whole join table above, which would overwrite it.
    d.join.bring_mods_back = [](AppState& state) { bring_mods_back(state, window_mods_services(state), spanish_texts()); };

    d.start_report = [](AppState& state, const std::string& code, const std::string& reason, const std::string& text) {
        // The job gets the results channel, so its outcome arrives later as a message and not as a
        // return value.
        report_job(list_address(state), identity_key_path(current_data_folder(state)), code, reason, text,
                   state.results_tx);
    };
    d.data_folder = [](const AppState& state) { return current_data_folder(state); };
    d.save_name = [](const std::filesystem::path& folder, const std::string& name) -> Result<void> {
        auto saved = save_player_name(folder, name);
        // Only the error is passed on; a value from a successful save is dropped.
        if (!saved) return std::unexpected(saved.error());
        return {};
    };
    d.other_mods = [](const AppState& state) {
        // Both the outer and the inner value must be present before the mods folders can be read;
        // otherwise the list is empty.
        if (!state.runner_launch || !*state.runner_launch) return std::vector<std::string>{};
        return foreign_mod_names((*state.runner_launch)->mods_folders);
    };
    return d;
}

}  // namespace kalv
