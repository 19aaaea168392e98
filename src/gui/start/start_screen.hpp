// The start screen's logic without drawing: the runner family of a runner,
// the runner a family would use, what each family card says, the moves
// between the screen's three steps (family choice, searching, setup card),
// the last server's Join, the keyboard's focus moves, the searching sweep's
// position and the key hints of each step.
//
// Everything here changes only the state it is given; the slow or outside
// work (runner detection, saving app.json, dialogs, the join) goes through
// the StartServices the caller passes, so tests can count and fake it.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "details/rows.hpp"
#include "gui/state/app_state.hpp"
#include "gui/shell/raw_input.hpp"
#include "gui/state/keyboard_focus.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// What the start screen and its setup card need done outside the state.
struct StartServices {
    // Starts the detection worker on a thread of its own; its answer comes
    // back later over the results channel. Never called while
    // `detecting_runners` is set.
    std::function<void(AppState& state)> start_detection_worker;
    std::function<void(AppState& state)> pick_selected_runner;
    std::function<void(AppState& state)> apply_runner_choice;  // recomputes every runner's launch settings
    std::function<void(const AppState& state)> save_app_choices;
    std::function<void(AppState& state)> refresh_saved_statuses;
    std::function<void(AppState& state, const std::string& key)> start_join;

    // The setup card's dialogs and checks.
    std::function<std::optional<std::filesystem::path>(bool pelta)> pick_program_file;  // none: cancelled
    std::function<std::optional<std::filesystem::path>(const std::string& title)> pick_folder;
    std::function<Result<PickedProgram>(const std::filesystem::path& picked, bool pelta)> check_picked_program;
    std::function<RunnerRow(const PickedProgram& picked)> runner_from_pick;
    // Fresh details of a runner of a known program type.
    std::function<RunnerDetails(const std::filesystem::path& program, RunnerKind kind)> reread_runner_details;
    std::function<Result<std::filesystem::path>(const std::filesystem::path& folder)> check_game_folder;
};

// Family names: "PELTA" / "MirnCity"; app.json words: "pelta" / "mirncity".
std::string_view family_name(bool pelta);
std::string_view family_word(bool pelta);

// The family of a runner (true: PELTA) for the profile's `mirn` path; none
// for a runner of no known family.
std::optional<bool> runner_family(const RunnerRow& row, const std::optional<std::filesystem::path>& saved_path);

// The indices of the runners of the family, in list order.
std::vector<std::size_t> runners_of_kind(const AppState& state, bool pelta);

// The runner of the family the screen would use: the one of the profile's
// `mirn` path, else the first whose mods are on, else the first; none when
// the family has no runner.
std::optional<std::size_t> pick_runner_of_kind(const AppState& state, bool pelta);

// The version text without its leading "v" and "V" characters.
std::string bare_version(std::string_view version);

// What a family card says under its name, and whether in the warning colour.
struct FamilyStatus {
    Bilingual text;
    bool warning = false;
    bool operator==(const FamilyStatus&) const = default;
};
FamilyStatus family_status(const AppState& state, bool pelta);

// Selects the family's runner, copies its launch settings and opens the
// setup card of that family.
void choose_runner_kind(AppState& state, bool pelta);

// Sets `detecting_runners` and starts the detection worker.
void start_runner_detection(AppState& state, const StartServices& services);

// The searching page lasts at least this long.
inline constexpr std::chrono::nanoseconds searching_at_least{700'000'000};

// The start of a frame: the searching page moves on to the setup card once
// the detection has answered and the searching page has shown long enough.
void start_frame(AppState& state, Instant now);

// A family card clicked: the searching page of that family, with a
// detection started unless one runs already.
void pick_family(AppState& state, bool pelta, Instant now, const StartServices& services);

// Back in the header (and Escape): the family choice again.
void back_to_family_choice(AppState& state, const StartServices& services);

// The server of the last server's row: the saved server joined last; none
// when no saved server was ever joined (a last access of 0).
std::optional<Saved> start_last_server(const std::vector<Saved>& saved);

// Join on the last server's row.
extern const Bilingual note_wait_for_detection;  // "Un momento: buscando launchers…"
extern const Bilingual note_pick_family_first;   // "Elige antes con qué juegas: MirnCity o PELTA."
void join_last_server(AppState& state, const StartServices& services);

// The keys the family choice page answers (the arrow keys choose a card,
// Tab the last server's Join), given which card has the focus now.
enum class StartKey { left, right, tab };
std::optional<KeyboardFocus> start_key_focus(StartKey key, std::optional<int> focused_card, bool has_last_server);

// The key numbers of those keys in the frame's input.
struct StartKeyCodes {
    int left = -1, right = -1, tab = -1;
};

// The family choice page's keyboard handler over the frame's input, before
// the toolkit sees it: each press of those keys that start_key_focus
// answers is taken out of the input (so the toolkit's own navigation does
// not move the focus too) and the last answer is the focus request.
std::optional<KeyboardFocus> take_start_keys(RawInput& input, const StartKeyCodes& codes,
                                             std::optional<int> focused_card, bool has_last_server);

// The searching sweep: its phase (0..1) at a time, fixed while a demo scene
// is shown, eased along the cubic curve (0.42, 0) (0.58, 1), and where the
// segment starts, as a multiple of its length from the track's left.
double sweep_phase(std::chrono::nanoseconds since_start, bool scene_on);
double ease_in_out(double phase);
double sweep_offset(double phase);

// The key hints along the bottom of each step.
struct KeyHint {
    Bilingual key;
    Bilingual label;
    bool operator==(const KeyHint&) const = default;
};
std::vector<KeyHint> start_hints(std::uint8_t step, bool has_last_server);

// The width of a key hint's cap: 30 for "← →" (drawn as two arrows), else
// the key text's width plus 12, at least 22.
float key_cap_width(std::string_view key, float text_width);

}  // namespace kalv
