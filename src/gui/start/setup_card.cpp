// The setup card's rules: rows, values, readiness and the buttons' effects.
#include "gui/start/setup_card.hpp"

#include <algorithm>

#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

const Bilingual pick_whats_missing{"Elige lo que falta para seguir.", "Pick what's missing to go on."};
const Bilingual game_folder_title{"Elige la carpeta del juego (la que tiene game_scarlett_master.exe)",
                                  "Pick the game's folder (the one with game_scarlett_master.exe)"};

namespace {

RowValue known(std::string text) { return {{text, text}, true}; }

RunnerRow* selected(AppState& state) {
    if (!state.selected_runner || *state.selected_runner >= state.runners.size()) return nullptr;
    return &state.runners[*state.selected_runner];
}

const RunnerRow* selected(const AppState& state) { return selected(const_cast<AppState&>(state)); }

void save_and_apply(AppState& state, const StartServices& services) {
    if (services.save_app_choices) services.save_app_choices(state);
    if (services.apply_runner_choice) services.apply_runner_choice(state);
}

const RunnerSetup* detected_setup(const RunnerRow& row) {
    if (!row.launch_settings || !*row.launch_settings) return nullptr;
    return &**row.launch_settings;
}

}  // namespace

const RunnerRow* found_runner(const AppState& state, bool pelta) {
    const RunnerRow* row = selected(state);
    if (!row || runner_family(*row, state.profile.mirn) != pelta) return nullptr;
    return row;
}

std::vector<float> setup_row_heights(const AppState& state, bool pelta) {
    const RunnerRow* row = found_runner(state, pelta);
    std::vector<float> heights{48};
    if (row && row->details.consoles.size() >= 2) heights.push_back(49.6f);
    heights.push_back(48);
    heights.push_back(row && row->details.native_mods_off ? 53.1f : 48);
    return heights;
}

std::string display_path(const fs::path& path) {
    // The platform's own separator: backslashes on Windows, slashes here.
    std::string text = text::lossy_utf8(fs::path(path).make_preferred().string());
    if (text::char_count(text) <= 400) return text;
    // Keep the last 399 characters: step back over whole UTF-8 sequences.
    std::size_t at = text.size();
    for (int kept = 0; kept < 399; ++kept) {
        do --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    }
    return "…" + text.substr(at);
}

Bilingual setup_status(const AppState& state, bool pelta) {
    const RunnerRow* row = found_runner(state, pelta);
    if (!row) return {"No lo hemos encontrado", "We didn't find it"};
    if (!row->details.version) return {"Encontrado", "Found"};
    std::string v = bare_version(*row->details.version);
    return {"Versión " + v + " encontrada", "Version " + v + " found"};
}

std::string_view console_name(std::string_view id) { return id == series_s ? "Series S" : "Series X"; }

std::string current_console(const Profile& profile) {
    if (profile.console) {
        if (text::equals_ascii_ci(*profile.console, series_s)) return std::string(series_s);
        if (text::equals_ascii_ci(*profile.console, series_x)) return std::string(series_x);
    }
    return std::string(series_x);
}

fs::path program_for_console(const RunnerRow& row, std::string_view console) {
    const auto& consoles = row.details.consoles;
    if (consoles.empty()) return row.record.program;
    for (const fs::path& script : consoles)
        if (text::equals_ascii_ci(text::lossy_utf8(script.stem().string()), console)) return script;
    return consoles.front();
}

RowValue program_value(const AppState& state, bool pelta) {
    if (const RunnerRow* row = found_runner(state, pelta))
        return known(display_path(program_for_console(*row, current_console(state.profile))));
    const std::string name(family_name(pelta));
    return {{"Elige dónde tienes " + name, "Pick where you have " + name}, false};
}

RowValue game_value(const AppState& state, bool pelta) {
    const RunnerRow* row = found_runner(state, pelta);
    if (row) {
        if (const RunnerSetup* setup = detected_setup(*row)) return known(display_path(setup->game_program.parent_path()));
    } else if (state.profile.game) {
        // The profile keeps the game's program; the card shows its folder.
        const fs::path& game = *state.profile.game;
        bool program = text::equals_ascii_ci(text::lossy_utf8(game.filename().string()), game_program_name);
        return known(display_path(program ? game.parent_path() : game));
    }
    return {{"Elige la carpeta del juego", "Pick the game's folder"}, false};
}

bool shows_console_row(const AppState& state, bool pelta) {
    const RunnerRow* row = found_runner(state, pelta);
    return row && row->details.consoles.size() >= 2;
}

ModsState mods_state(const AppState& state, bool pelta) {
    const RunnerRow* row = found_runner(state, pelta);
    if (!row) return ModsState::unknown;
    return row->details.native_mods_off ? ModsState::off : ModsState::on;
}

bool setup_ready(const AppState& state, bool pelta) {
    const RunnerRow* row = found_runner(state, pelta);
    return row && detected_setup(*row) && !row->details.native_mods_off;
}

std::optional<SetupMessage> setup_message(const AppState& state, bool pelta) {
    if (state.setup_error) return SetupMessage{*state.setup_error, true};
    if (const RunnerRow* row = found_runner(state, pelta);
        row && row->launch_settings && !*row->launch_settings && row->launch_settings->error() != missing_game_marker)
        return SetupMessage{row->launch_settings->error(), true};
    if (!setup_ready(state, pelta) && mods_state(state, pelta) != ModsState::off)
        return SetupMessage{pick_text(pick_whats_missing), false};
    return std::nullopt;
}

ProgramDialog program_dialog(bool pelta) {
    if (pelta)
        return {"PELTA (pelta-launcher.exe, pelta.exe)",
                {"*.exe"},
                {"Elige pelta-launcher.exe o pelta.exe en la carpeta de PELTA",
                 "Pick pelta-launcher.exe or pelta.exe in PELTA's folder"}};
    return {"MirnCity (series-x.cmd, series-s.cmd, mirn.exe)",
            {"*.cmd", "*.exe"},
            {"Elige series-x.cmd o series-s.cmd en la carpeta de MirnCity (o su bin\\mirn.exe)",
             "Pick series-x.cmd or series-s.cmd in MirnCity's folder (or its bin\\mirn.exe)"}};
}

void apply_picked_program(AppState& state, bool pelta, const fs::path& picked, const StartServices& services) {
    if (!services.check_picked_program) return;
    Result<PickedProgram> checked = services.check_picked_program(picked, pelta);
    if (!checked) {
        state.setup_error = checked.error();
        return;
    }
    state.setup_error.reset();
    const fs::path program = checked->program;
    auto same = [&](const RunnerRow& row) { return row.record.program == program; };
    if (std::none_of(state.runners.begin(), state.runners.end(), same) && services.runner_from_pick)
        state.runners.push_back(services.runner_from_pick(*checked));
    state.profile.mirn = program;
    if (checked->console) state.profile.console = *checked->console;
    save_and_apply(state, services);
    auto it = std::find_if(state.runners.begin(), state.runners.end(), same);
    if (it == state.runners.end()) {
        state.selected_runner.reset();
        state.runner_launch.reset();
    } else {
        state.selected_runner = static_cast<std::size_t>(it - state.runners.begin());
        state.runner_launch = it->launch_settings;
    }
}

void apply_picked_game(AppState& state, const fs::path& folder, const StartServices& services) {
    if (!services.check_game_folder) return;
    Result<fs::path> game = services.check_game_folder(folder);
    if (!game) {
        state.setup_error = game.error();
        return;
    }
    state.setup_error.reset();
    state.profile.game = *game;
    save_and_apply(state, services);
}

void choose_console(AppState& state, std::string_view id, const StartServices& services) {
    state.profile.console = std::string(id);
    save_and_apply(state, services);
}

void look_again(AppState& state, const StartServices& services) {
    if (RunnerRow* row = selected(state); row && row->kind && services.reread_runner_details)
        row->details = services.reread_runner_details(row->record.program, *row->kind);
    if (services.apply_runner_choice) services.apply_runner_choice(state);
}

void continue_setup(AppState& state, bool pelta, const StartServices& services) {
    const RunnerRow* row = selected(state);
    if (row && row->details.consoles.size() >= 2 && !state.profile.console)
        state.profile.console = std::string(series_x);
    if (state.remember_start) state.profile.start = std::string(family_word(pelta));
    else state.profile.start.reset();
    if (row) state.profile.mirn = row->record.program;
    else state.profile.mirn.reset();
    save_and_apply(state, services);
    state.screen = screen::List{};
    if (services.refresh_saved_statuses) services.refresh_saved_statuses(state);
}

}  // namespace kalv
