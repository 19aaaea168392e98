// The start screen's rules over the state: families, cards, steps, the
// last server's Join, keyboard focus moves, the sweep and the key hints.
#include "gui/start/start_screen.hpp"

#include <algorithm>
#include <cmath>

#include "gui/start/window_size.hpp"

namespace kalv {

namespace fs = std::filesystem;

const Bilingual note_wait_for_detection{"Un momento: buscando launchers…", "One moment: looking for launchers…"};
const Bilingual note_pick_family_first{"Elige antes con qué juegas: MirnCity o PELTA.",
                                       "Pick what you play with first: MirnCity or PELTA."};

std::string_view family_name(bool pelta) { return pelta ? "PELTA" : "MirnCity"; }
// join_last_server stores this word in the profile's `start`, so changing it changes what is
// saved, not just a label.
std::string_view family_word(bool pelta) { return pelta ? "pelta" : "mirncity"; }

// false is a real answer here (MirnCity). Testing the optional itself asks only whether the family
// is known, so callers have to compare or dereference it to learn which one it is.
std::optional<bool> runner_family(const RunnerRow& row, const std::optional<fs::path>& saved_path) {
    switch (runner_group(row, saved_path)) {
        case RunnerGroup::mirncity: return false;
        case RunnerGroup::pelta: return true;
        case RunnerGroup::neither: break;
    }
    return std::nullopt;
}

// An empty optional equals neither true nor false, so a runner of no known family appears in
// neither family's list.
std::vector<std::size_t> runners_of_kind(const AppState& state, bool pelta) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < state.runners.size(); ++i)
        if (runner_family(state.runners[i], state.profile.mirn) == pelta) out.push_back(i);
    return out;
}

std::optional<std::size_t> pick_runner_of_kind(const AppState& state, bool pelta) {
    std::vector<std::size_t> of_kind = runners_of_kind(state, pelta);
    if (of_kind.empty()) return std::nullopt;
    // The saved program wins even with its mods off. With A (mods off) and B (mods on), a saved
    // path of A gives A, and no saved path gives B. A saved path outside this family matches
    // nothing and falls through to the next rule.
    if (state.profile.mirn) {
        for (std::size_t i : of_kind)
            if (state.runners[i].record.program == *state.profile.mirn) return i;
    }
    for (std::size_t i : of_kind)
        if (!state.runners[i].details.native_mods_off) return i;
    // Reached only when every runner of the family has its mods off; the early return above
    // guarantees there is a first one.
    return of_kind.front();
}

// Strips a whole run of the letter: "v1.2" gives "1.2" and "vV3" gives "3". A text of nothing but
// "v" gives an empty string, since substr at the very end is allowed.
std::string bare_version(std::string_view version) {
    std::size_t at = 0;
    while (at < version.size() && (version[at] == 'v' || version[at] == 'V')) ++at;
    return std::string(version.substr(at));
}

FamilyStatus family_status(const AppState& state, bool pelta) {
    // Shown only while no runner is listed. When a detection runs again over a filled list, the
    // cards keep describing the runners already known.
    if (state.detecting_runners && state.runners.empty()) return {{"Buscando…", "Looking…"}, false};
    std::optional<std::size_t> picked = pick_runner_of_kind(state, pelta);
    if (!picked) return {{"No encontrado: pulsa para buscarlo", "Not found: press to look for it"}, false};
    const RunnerRow& row = state.runners[*picked];
    // Tested before the version, so a runner with its mods off shows the warning instead of its
    // version.
    if (row.details.native_mods_off) return {{"Tiene los mods apagados", "Its mods are off"}, true};
    if (row.details.version) {
        std::string v = bare_version(*row.details.version);
        return {{"Versión " + v, "Version " + v}, false};
    }
    return {{"Encontrado", "Found"}, false};
}

// The selection and its launch settings are replaced together. When the family has no runner both
// are cleared, so the card cannot show one runner with another's settings.
void choose_runner_kind(AppState& state, bool pelta) {
    state.selected_runner = pick_runner_of_kind(state, pelta);
    if (state.selected_runner) state.runner_launch = state.runners[*state.selected_runner].launch_settings;
    else state.runner_launch.reset();
    state.screen = screen::Start{2, pelta};
}

// The flag goes up before the worker is asked for: start_frame holds the searching page while it
// is set, and pick_family uses it to avoid a second detection. It is not tested here, so callers
// must do that first.
void start_runner_detection(AppState& state, const StartServices& services) {
    state.detecting_runners = true;
    if (services.start_detection_worker) services.start_detection_worker(state);
}

void start_frame(AppState& state, Instant now) {
    const auto* start = std::get_if<screen::Start>(&state.screen);
    if (!start || start->step != 1 || state.scene_on || state.detecting_runners) return;
    // With a pick at 0 ms and an answer at 200 ms, the page stays until 700 ms; an answer at 2 s
    // moves it on in the next frame. Without a pick time there is no minimum.
    if (!state.kind_picked_at || now - *state.kind_picked_at >= searching_at_least)
        choose_runner_kind(state, start->pelta);
}

void pick_family(AppState& state, bool pelta, Instant now, const StartServices& services) {
    state.start_note.reset();
    state.setup_error.reset();
    state.screen = screen::Start{1, pelta};
    state.kind_picked_at = now;
    // A click starts a fresh detection even when runners are already listed. If one is running,
    // its answer serves this family too, because it is not tied to a family.
    if (!state.detecting_runners) start_runner_detection(state, services);
}

// A detection still running is not stopped. start_frame acts only on step 1, so its end does not
// move the user off the family choice.
void back_to_family_choice(AppState& state, const StartServices& services) {
    state.setup_error.reset();
    if (services.pick_selected_runner) services.pick_selected_runner(state);
    state.screen = screen::Start{0, false};
}

std::optional<Saved> start_last_server(const std::vector<Saved>& saved) {
    std::optional<Saved> last = last_saved_server(saved);
    if (last && last->last_access == 0) return std::nullopt;
    return last;
}

// The checks come first, and each failed one returns before the profile, the page or the join is
// touched. The last two leave a note saying why; having no last server returns silently.
void join_last_server(AppState& state, const StartServices& services) {
    std::optional<Saved> last = start_last_server(state.profile.servers);
    if (!last) return;
    if (state.detecting_runners) {
        state.start_note = pick_text(note_wait_for_detection);
        return;
    }
    if (services.pick_selected_runner) services.pick_selected_runner(state);
    // The selection is an index into a list that can change, so it is checked against the current
    // size before use.
    const RunnerRow* runner =
        state.selected_runner && *state.selected_runner < state.runners.size() ? &state.runners[*state.selected_runner]
                                                                               : nullptr;
    // The join needs the selected runner to be exactly the saved program. Paths are compared as
    // written, without asking the file system, so two spellings of one file count as different.
    if (!runner || !state.profile.mirn || runner->record.program != *state.profile.mirn) {
        state.start_note = pick_text(note_pick_family_first);
        return;
    }
    std::optional<bool> family = runner_family(*runner, state.profile.mirn);
    // Without the remember option, or for a runner of no known family, an earlier remembered
    // family is cleared rather than kept.
    if (state.remember_start && family) state.profile.start = std::string(family_word(*family));
    else state.profile.start.reset();
    if (services.save_app_choices) services.save_app_choices(state);
    state.start_note.reset();
    const std::string key = saved_key(*last);
    // The page changes before start_join is called, so the join already finds its server's page as
    // the current screen.
    state.screen = screen::ServerPage{key};
    if (services.refresh_saved_statuses) services.refresh_saved_statuses(state);
    if (services.start_join) services.start_join(state, key);
}

std::optional<KeyboardFocus> start_key_focus(StartKey key, std::optional<int> focused_card, bool has_last_server) {
    switch (key) {
        case StartKey::left: return KeyboardFocus::card(0);
        case StartKey::right:
            // From nothing focused, the first card; from a card, the one on its right.
            return KeyboardFocus::card(focused_card ? 1 : 0);
        case StartKey::tab:
            if (!has_last_server) return std::nullopt;
            return KeyboardFocus::join();
    }
    return std::nullopt;
}

std::optional<KeyboardFocus> take_start_keys(RawInput& input, const StartKeyCodes& codes,
                                             std::optional<int> focused_card, bool has_last_server) {
    std::optional<KeyboardFocus> request;
    // `focused_card` moves along between events, so several presses in one frame add up: Right
    // twice with nothing focused asks for card 0, then card 1, and card 1 is returned. Releases,
    // other keys and a Tab without a last server stay in the input for the toolkit.
    std::erase_if(input.events, [&](const InputEvent& e) {
        if (e.kind != InputKind::Key || !e.pressed) return false;
        std::optional<StartKey> key;
        if (e.code == codes.left) key = StartKey::left;
        else if (e.code == codes.right) key = StartKey::right;
        else if (e.code == codes.tab) key = StartKey::tab;
        if (!key) return false;
        auto focus = start_key_focus(*key, focused_card, has_last_server);
        if (!focus) return false;
        request = focus;
        if (focus->target == KeyboardFocus::Target::card) focused_card = focus->index;
        return true;
    });
    return request;
}

double sweep_phase(std::chrono::nanoseconds since_start, bool scene_on) {
    constexpr std::int64_t period = 1'100'000'000;
    // The demo scene is held at the phase the sweep has 0.25 s into its 1.1 s period, about 0.227,
    // so it looks the same in every frame.
    if (scene_on) return 0.25 / 1.1;
    std::int64_t n = since_start.count() % period;
    // The remainder keeps the sign of a negative time. -100 ms becomes 1,000 ms, phase about
    // 0.909, so the result stays at or above 0 and below 1.
    if (n < 0) n += period;
    return static_cast<double>(n) / static_cast<double>(period);
}

double ease_in_out(double phase) {
    // The cubic Bézier from (0, 0) to (1, 1) with control points (0.42, 0)
    // and (0.58, 1): find t with x(t) = phase by bisection, then take y(t).
    auto bezier = [](double p1, double p2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0, hi = 1;
    // x(t) rises steadily for these control points, so halving the interval closes in on the one
    // matching t. Twenty halvings leave a width of about one millionth. The curve is symmetric, so
    // phase 0.5 comes out at about 0.5.
    for (int i = 0; i < 20; ++i) {
        double mid = (lo + hi) / 2;
        if (bezier(0.42, 0.58, mid) < phase) lo = mid;
        else hi = mid;
    }
    return bezier(0, 1, (lo + hi) / 2);
}

// Runs from about -1, a whole segment left of the track, through 0.95 halfway to about 2.9 at the
// end.
double sweep_offset(double phase) { return 3.9 * ease_in_out(phase) - 1; }

std::vector<KeyHint> start_hints(std::uint8_t step, bool has_last_server) {
    const Bilingual esc{"Esc", "Esc"};
    switch (step) {
        case 0: {
            std::vector<KeyHint> hints{{{"← →", "← →"}, {"Elegir", "Choose"}}, {{"Intro", "Enter"}, {"Abrir", "Open"}}};
            // The hint follows the same condition under which start_key_focus answers Tab.
            if (has_last_server) hints.push_back({{"Tab", "Tab"}, {"Último servidor", "Last server"}});
            return hints;
        }
        case 1: return {{esc, {"Atrás", "Back"}}};
        default: return {{esc, {"Atrás", "Back"}}, {{"Intro", "Enter"}, {"Continuar", "Continue"}}};
    }
}

float key_cap_width(std::string_view key, float text_width) {
    // Has to match the key text in start_hints character for character, or the arrows fall back to
    // the measured width. For other keys, a text 5 wide gives 22 and one 20 wide gives 32.
    if (key == "← →") return 30;
    return std::max(text_width + 12, 22.0f);
}

}  // namespace kalv
