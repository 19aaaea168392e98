// The setup card's logic without drawing: for the family the player chose,
// whether its runner was found, the rows the card shows (program, console
// when both are installed, game folder, mods) with their heights and
// values, whether Continue is enabled and the message beside it, and what
// each of the card's buttons changes. The card keeps nothing between frames:
// all of it is computed from the state.
//
// Dialogs, checks, saving and the runner choice go through StartServices;
// drawing is in setup_card_view.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/app_state.hpp"
#include "gui/start/start_screen.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// The selected runner when it is of the card's family, else none.
const RunnerRow* found_runner(const AppState& state, bool pelta);

// Row heights in order: program 48; console 49.6 (found, with two console
// versions); game 48; mods 53.1 (found with its mods off) or 48.
std::vector<float> setup_row_heights(const AppState& state, bool pelta);

// The path as shown: every "/" as "\", and a path of more than 400
// characters as "…" and its last 399.
std::string display_path(const std::filesystem::path& path);

// The header's status: "Encontrado", "Versión {} encontrada" or "No lo hemos
// encontrado".
Bilingual setup_status(const AppState& state, bool pelta);

// The console ids the card offers, with their names.
inline constexpr std::string_view series_x = "series-x";
inline constexpr std::string_view series_s = "series-s";
std::string_view console_name(std::string_view id);
// The profile's console when it is one of the ids (ASCII case ignored),
// else "series-x".
std::string current_console(const Profile& profile);

// Of the runner's console versions, the one whose script's file stem is the
// id (ASCII case ignored), else the first; without console versions the
// runner's own program.
std::filesystem::path program_for_console(const RunnerRow& row, std::string_view console);

// A row's value: known values are drawn in the strong style, missing ones
// in the hint colour.
struct RowValue {
    Bilingual text;
    bool known = false;
    bool operator==(const RowValue&) const = default;
};
RowValue program_value(const AppState& state, bool pelta);
RowValue game_value(const AppState& state, bool pelta);
bool shows_console_row(const AppState& state, bool pelta);

enum class ModsState { unknown, on, off };
ModsState mods_state(const AppState& state, bool pelta);

// Found, the runner's launch settings are a setup (not an error, not
// none), and its mods are on.
bool setup_ready(const AppState& state, bool pelta);

// The message left of Continue, when there is one; `error` selects the
// error colour.
struct SetupMessage {
    std::string text;
    bool error = false;
    bool operator==(const SetupMessage&) const = default;
};
extern const Bilingual pick_whats_missing;  // "Elige lo que falta para seguir."
std::optional<SetupMessage> setup_message(const AppState& state, bool pelta);

// The open-file dialog of a family's program: filter description,
// patterns, title.
struct ProgramDialog {
    std::string filter_name;
    std::vector<std::string> patterns;
    Bilingual title;
};
ProgramDialog program_dialog(bool pelta);
extern const Bilingual game_folder_title;

// The card's actions.
void apply_picked_program(AppState& state, bool pelta, const std::filesystem::path& picked,
                          const StartServices& services);
void apply_picked_game(AppState& state, const std::filesystem::path& folder, const StartServices& services);
void choose_console(AppState& state, std::string_view id, const StartServices& services);
void look_again(AppState& state, const StartServices& services);
// Continue: the choices written to the profile and saved, then the list.
void continue_setup(AppState& state, bool pelta, const StartServices& services);

}  // namespace kalv
