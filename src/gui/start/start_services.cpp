// The running window's start screen services.
#include "gui/start/start_services.hpp"

#include <chrono>

#include "gui/lista/join/launch_from_window.hpp"
#include "gui/lista/list_actions.hpp"
#include "gui/state/runner_in_use.hpp"
#include "gui/shared/game_folder.hpp"
#include "gui/start/setup_card.hpp"
#include "main/switches.hpp"
#include "platform/dialogs.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/registry.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// APPDATA when it is set and the folder is there.
std::optional<fs::path> existing_app_data() {
    // An unset variable and a path that is not a folder give the same answer, none, so
    // reread_runner_details passes on only a folder that exists.
    auto folder = platform::roaming_app_data();
    if (!folder || !platform::is_folder(*folder)) return std::nullopt;
    return folder;
}

}  // namespace

// The lambdas capture nothing and work from their arguments, so the returned value holds no
// reference to a window or state and can be copied freely.
StartServices window_start_services() {
    StartServices s;
    s.pick_selected_runner = pick_selected_runner;
    s.apply_runner_choice = apply_runner_choice;
    s.save_app_choices = [](const AppState& state) {
        // The state carries its own save function, which may be empty; then saving does nothing
        // instead of throwing.
        if (state.services.save_app_choices) state.services.save_app_choices(state);
    };
    s.refresh_saved_statuses = refresh_saved_statuses;
    s.start_join = [](AppState& state, const std::string& key) {
        // The clock is read when the join is asked for, not when the services are built.
        start_join(state, key, std::chrono::steady_clock::now(), spanish_texts());
    };
    s.pick_program_file = [](bool pelta) {
        ProgramDialog dialog = program_dialog(pelta);
        return platform::pick_file_dialog(pick_text(dialog.title), dialog.filter_name, dialog.patterns);
    };
    s.pick_folder = [](const std::string& title) { return pick_folder(title); };
    s.check_picked_program = [](const fs::path& picked, bool pelta) {
        return validate_picked_program(picked, pelta ? RunnerTab::pelta : RunnerTab::mirncity);
    };
    s.runner_from_pick = [](const PickedProgram& picked) {
        const RunnerRecord record{picked.program, std::string(picked_by_you_source), {}, {}};
        // A picked program goes through the same row builder as a list, here with a single record.
        // If that yields no row, the caller still gets one that holds the record, with its kind
        // marked as failed.
        std::vector<RunnerRow> rows = build_runner_rows({record}, platform::roaming_app_data());
        if (!rows.empty()) return rows.front();
        RunnerRow row;
        row.record = record;
        row.kind = fail(std::string());
        return row;
    };
    s.reread_runner_details = [](const fs::path& program, RunnerKind kind) {
        return runner_details(program, kind, existing_app_data(), platform::read_registry_text);
    };
    s.check_game_folder = [](const fs::path& folder) { return check_game_folder(folder); };
    return s;
}

}  // namespace kalv
