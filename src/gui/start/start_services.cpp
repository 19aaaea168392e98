// The running window's start screen services.
#include "gui/start/start_services.hpp"

#include "gui/shared/game_folder.hpp"
#include "gui/start/setup_card.hpp"
#include "jobs/runners_job.hpp"
#include "main/profile.hpp"
#include "main/runner_choice.hpp"
#include "main/say.hpp"
#include "platform/dialogs.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/registry.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

bool usable(const RunnerRow& row) { return row.kind && *row.kind != RunnerKind::mirn_no_mods; }

// APPDATA when it is set and the folder is there.
std::optional<fs::path> existing_app_data() {
    auto folder = platform::roaming_app_data();
    if (!folder || !platform::is_folder(*folder)) return std::nullopt;
    return folder;
}

void start_detection_worker(AppState& state) {
    ResultChannel channel = make_channel<WorkerResult>();
    state.detection_rx = std::make_shared<ResultReceiver>(std::move(channel.receiver));
    runners_job(state.launcher_config, state.program_folder.value_or(fs::path()), state.profile.mirn,
                std::move(channel.sender));
}

}  // namespace

void take_detection_answer(AppState& state, const StartServices& services) {
    if (!state.detection_rx) return;
    while (auto message = state.detection_rx->try_receive()) {
        if (auto* runners = std::get_if<worker_result::Runners>(&*message)) {
            state.detection_rx.reset();
            runners_detected(state, std::move(runners->rows), services);
            return;
        }
    }
}

void choose_selected_runner(AppState& state) {
    std::optional<std::size_t> chosen;
    auto first = [&](auto&& wanted) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < state.runners.size(); ++i)
            if (usable(state.runners[i]) && wanted(state.runners[i])) return i;
        return std::nullopt;
    };
    if (state.profile.mirn)
        chosen = first([&](const RunnerRow& row) { return row.record.program == *state.profile.mirn; });
    if (!chosen) chosen = first([](const RunnerRow& row) { return !row.details.native_mods_off; });
    if (!chosen) chosen = first([](const RunnerRow&) { return true; });
    state.selected_runner = chosen;
    if (chosen) state.runner_launch = state.runners[*chosen].launch_settings;
    else state.runner_launch.reset();
}

void work_out_launch_settings(AppState& state) {
    std::vector<RunnerRecord> candidates;
    for (const RunnerRow& row : state.runners) candidates.push_back(row.record);
    for (RunnerRow& row : state.runners) {
        if (!usable(row)) {
            row.launch_settings.reset();
            continue;
        }
        Profile profile = state.profile;
        profile.mirn = row.record.program;
        row.launch_settings = detect_runners(profile, state.launcher_config, state.local_app_data, candidates);
    }
}

void save_start_choices(const AppState& state) {
    if (auto written = write_profile(state.profile, state.app_json_path); !written)
        say("Could not save the app's choices: " + written.error());
}

StartServices window_start_services() {
    StartServices s;
    s.start_detection_worker = start_detection_worker;
    s.pick_selected_runner = choose_selected_runner;
    s.apply_runner_choice = work_out_launch_settings;
    s.save_app_choices = save_start_choices;
    s.pick_program_file = [](bool pelta) {
        ProgramDialog dialog = program_dialog(pelta);
        return platform::pick_file_dialog(pick_text(dialog.title), dialog.filter_name, dialog.patterns);
    };
    s.pick_folder = [](const std::string& title) { return pick_folder(title); };
    s.check_picked_program = [](const fs::path& picked, bool pelta) {
        return validate_picked_program(picked, pelta ? RunnerTab::pelta : RunnerTab::mirncity);
    };
    s.runner_from_pick = [](const PickedProgram& picked) {
        std::vector<RunnerRow> rows =
            build_runner_rows({RunnerRecord{picked.program, std::string(picked_by_you_source), {}, {}}},
                              platform::roaming_app_data());
        if (!rows.empty()) return rows.front();
        RunnerRow row;
        row.record = RunnerRecord{picked.program, std::string(picked_by_you_source), {}, {}};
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
