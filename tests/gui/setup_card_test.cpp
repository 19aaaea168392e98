// The setup card's rules: its rows for what was found, the values shown,
// when Continue is enabled and what it says beside it, and the effects of
// the card's buttons on the state and app.json's fields.
#include "gui/start/setup_card.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

namespace fs = std::filesystem;

// Only game_program is filled in. The tests that read a folder back, such as game_value giving
// "/games/scarlett", rely on the card dropping the file name from this path.
RunnerSetup setup_with_game(const fs::path& game_folder) {
    RunnerSetup setup;
    setup.game_program = game_folder / "game_scarlett_master.exe";
    return setup;
}

// One flag sets both kind and family, so the two agree in the rows built here. The program is
// joined under /pc, so "p/pelta.exe" becomes "/pc/p/pelta.exe". The row starts with launch
// settings that succeeded; a test that needs a runner that isn't ready has to replace them or turn
// the mods off.
RunnerRow runner(bool pelta, const std::string& program) {
    RunnerRow row;
    row.record.program = fs::path("/pc") / program;
    row.kind = pelta ? RunnerKind::pelta : RunnerKind::mirn;
    row.details.family = pelta ? RunnerFamily::pelta : RunnerFamily::mirncity;
    row.launch_settings = Result<RunnerSetup>(setup_with_game("/games/scarlett"));
    return row;
}

// The two scripts sit beside bin/mirn.exe, and the record still names mirn.exe. That difference
// lets the tests tell whether a path came from the chosen console or from the runner itself.
RunnerRow mirncity_with_consoles() {
    RunnerRow row = runner(false, "MirnCity/bin/mirn.exe");
    row.details.consoles = {"/pc/MirnCity/series-x.cmd", "/pc/MirnCity/series-s.cmd"};
    return row;
}

// The row becomes the only runner and index 0 points at it, so tests may change it afterwards
// through state.runners[0].
AppState with_selected(RunnerRow row) {
    AppState state;
    state.runners = {std::move(row)};
    state.selected_runner = 0;
    return state;
}

// Records the order in which the card calls its services. The callbacks hold a pointer to this
// object, so it must outlive the StartServices it hands out. Checks, runner building and rereading
// are not set here; a test that reaches them supplies its own.
struct Calls {
    std::vector<std::string> log;
    StartServices services() {
        StartServices s;
        s.pick_selected_runner = [this](AppState&) { log.push_back("pick"); };
        s.apply_runner_choice = [this](AppState&) { log.push_back("apply"); };
        s.save_app_choices = [this](const AppState&) { log.push_back("save"); };
        s.refresh_saved_statuses = [this](AppState&) { log.push_back("refresh"); };
        return s;
    }
};

TEST(SetupCard, NothingFoundShowsThreeRowsAndAsksForWhatIsMissing) {
    AppState state;
    state.runners = {runner(false, "m/mirn.exe")};
    state.selected_runner = 0;  // of the other family
    // There is a selected runner, but it is of the MirnCity family while the card asks for PELTA,
    // so it counts as not found.
    EXPECT_EQ(found_runner(state, true), nullptr);
    EXPECT_EQ(setup_row_heights(state, true), (std::vector<float>{48, 48, 48}));
    // The false flag marks the text as a prompt rather than a known value; a real path comes with
    // true.
    EXPECT_EQ(program_value(state, true), (RowValue{{"Elige dónde tienes PELTA", "Pick where you have PELTA"}, false}));
    EXPECT_EQ(game_value(state, true), (RowValue{{"Elige la carpeta del juego", "Pick the game's folder"}, false}));
    EXPECT_EQ(mods_state(state, true), ModsState::unknown);
    EXPECT_EQ(setup_status(state, true), (Bilingual{"No lo hemos encontrado", "We didn't find it"}));
    EXPECT_FALSE(setup_ready(state, true));
    EXPECT_EQ(setup_message(state, true), (SetupMessage{pick_text(pick_whats_missing), false}));
    // A game folder the player chose shows even without a runner.
    state.profile.game = fs::path("/games/other/game_scarlett_master.exe");
    EXPECT_EQ(game_value(state, true), (RowValue{{"/games/other", "/games/other"}, true}));
}

TEST(SetupCard, BothConsolesAddARowAndTheProgramFollowsTheConsole) {
    AppState state = with_selected(mirncity_with_consoles());
    // The console row is the second one, and at 49.6 it is slightly taller than the 48 of the
    // others.
    EXPECT_EQ(setup_row_heights(state, false), (std::vector<float>{48, 49.6f, 48, 48}));
    EXPECT_TRUE(shows_console_row(state, false));
    // No console is saved in the profile yet, so series-x stands in as the default.
    EXPECT_EQ(current_console(state.profile), "series-x");
    EXPECT_EQ(program_value(state, false).text.en, "/pc/MirnCity/series-x.cmd");
    // The saved name is matched without regard to case and comes back in lower case.
    state.profile.console = "SERIES-S";
    EXPECT_EQ(current_console(state.profile), "series-s");
    EXPECT_EQ(program_value(state, false).text.en, "/pc/MirnCity/series-s.cmd");
    // A saved name that matches no console falls back to series-x instead of leaving the card
    // without a choice.
    state.profile.console = "series-z";
    EXPECT_EQ(current_console(state.profile), "series-x");
    EXPECT_EQ(console_name("series-s"), "Series S");
    EXPECT_EQ(console_name("series-x"), "Series X");
}

TEST(SetupCard, ProgramForConsole) {
    RunnerRow row = mirncity_with_consoles();
    EXPECT_EQ(program_for_console(row, "Series-S"), fs::path("/pc/MirnCity/series-s.cmd"));
    EXPECT_EQ(program_for_console(row, "other"), fs::path("/pc/MirnCity/series-x.cmd"));
    // With no console scripts to choose from, the runner's own program is used whatever console is
    // asked for.
    row.details.consoles.clear();
    EXPECT_EQ(program_for_console(row, "series-s"), fs::path("/pc/MirnCity/bin/mirn.exe"));
}

TEST(DisplayPath, ThePlatformsSeparatorAndLongPaths) {
    // Linux paths keep their slashes (no Windows backslashes on this
    // platform).
    EXPECT_EQ(display_path("/a/b c/d.exe"), "/a/b c/d.exe");
    // The slash and 399 letters make exactly 400 characters, the longest path shown whole.
    const std::string exact = "/" + std::string(399, 'x');
    EXPECT_EQ(display_path(exact), exact);
    // This path has 450 characters. The last 399 are kept behind the ellipsis, which makes 400
    // again, so the slash, every "a" and the first "b" are dropped.
    const std::string long_path = "/" + std::string(49, 'a') + std::string(400, 'b');
    EXPECT_EQ(display_path(long_path), "…" + std::string(399, 'b'));
    // Characters, not bytes: 401 two-byte characters keep their last 399.
    std::string accents;
    // Each letter takes two bytes in UTF-8, so a cut that kept 399 bytes would split a letter in
    // half.
    for (int i = 0; i < 401; ++i) accents += "é";
    std::string kept;
    for (int i = 0; i < 399; ++i) kept += "é";
    EXPECT_EQ(display_path(accents), "…" + kept);
}

TEST(SetupCard, ReadinessAndMessage) {
    // The launch field has three states: no settings at all, settings that failed with an error,
    // and settings that succeeded. In the expected message, true goes with an error text shown as
    // it is, and false with the plain request to pick what is missing. The missing_game_marker
    // error is turned into that request, so the marker itself is not shown to the player.
    struct Case {
        const char* name;
        bool mods_off;
        std::optional<Result<RunnerSetup>> launch;
        std::optional<std::string> setup_error;
        bool ready;
        std::optional<SetupMessage> message;
    } cases[] = {
        {"ready", false, Result<RunnerSetup>(setup_with_game("/g")), std::nullopt, true, std::nullopt},
        {"mods off: not ready, no message", true, Result<RunnerSetup>(setup_with_game("/g")), std::nullopt, false,
         std::nullopt},
        {"no game program found", false, Result<RunnerSetup>(fail(std::string(missing_game_marker))), std::nullopt,
         false, SetupMessage{pick_text(pick_whats_missing), false}},
        {"another launch error is shown", false, Result<RunnerSetup>(fail(std::string("The mods folder is gone."))),
         std::nullopt, false, SetupMessage{"The mods folder is gone.", true}},
        {"no launch settings", false, std::nullopt, std::nullopt, false,
         SetupMessage{pick_text(pick_whats_missing), false}},
        {"a pick error comes first", true, Result<RunnerSetup>(fail(std::string("x"))), "Not PELTA.", false,
         SetupMessage{"Not PELTA.", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerRow row = runner(true, "p/pelta.exe");
        row.details.native_mods_off = c.mods_off;
        row.launch_settings = c.launch;
        AppState state = with_selected(row);
        // The last case also has the mods off and a failed launch, so it passes only if the pick
        // error is looked at before both of them.
        state.setup_error = c.setup_error;
        EXPECT_EQ(setup_ready(state, true), c.ready);
        EXPECT_EQ(setup_message(state, true), c.message);
        // The mods row has to stay last, since its height is read with back(). It grows from 48 to
        // 53.1 when the mods are off.
        EXPECT_EQ(setup_row_heights(state, true).back(), c.mods_off ? 53.1f : 48);
        EXPECT_EQ(mods_state(state, true), c.mods_off ? ModsState::off : ModsState::on);
    }
}

TEST(SetupCard, StatusAndGameFolderOfAFoundRunner) {
    RunnerRow row = runner(true, "p/pelta.exe");
    // The leading "v" is dropped before the version goes into the status, so "v0.9.1" reads as
    // "0.9.1".
    row.details.version = "v0.9.1";
    AppState state = with_selected(row);
    EXPECT_EQ(setup_status(state, true), (Bilingual{"Versión 0.9.1 encontrada", "Version 0.9.1 found"}));
    EXPECT_EQ(game_value(state, true), (RowValue{{"/games/scarlett", "/games/scarlett"}, true}));
    state.runners[0].details.version.reset();
    EXPECT_EQ(setup_status(state, true), (Bilingual{"Encontrado", "Found"}));
    // A found runner without detected settings asks for the folder, even
    // when the profile names one.
    state.runners[0].launch_settings.reset();
    // The profile's folder is shown only while no runner is found. Here one is found, so its
    // missing settings decide and the prompt returns.
    state.profile.game = fs::path("/games/other");
    EXPECT_FALSE(game_value(state, true).known);
}

TEST(PickedProgram, ARefusalOnlySetsTheError) {
    Calls calls;
    StartServices services = calls.services();
    services.check_picked_program = [](const fs::path&, bool) -> Result<PickedProgram> {
        return fail(std::string("That program is not PELTA."));
    };
    AppState state = with_selected(runner(true, "p/pelta.exe"));
    state.profile.mirn = fs::path("/pc/p/pelta.exe");
    // A copy of the whole profile, so that a change to any compared field shows up, not just one
    // to the program.
    const Profile before = state.profile;
    apply_picked_program(state, true, "/pc/x/what.exe", services);
    EXPECT_EQ(state.setup_error, "That program is not PELTA.");
    EXPECT_EQ(state.profile, before);
    EXPECT_EQ(state.runners.size(), 1u);
    EXPECT_EQ(state.selected_runner, 0u);
    EXPECT_TRUE(calls.log.empty());
}

TEST(PickedProgram, ANewProgramIsAddedOnceAndSelected) {
    Calls calls;
    StartServices services = calls.services();
    // The checked program differs from the picked file: choosing /pc/MC/series-s.cmd yields
    // /pc/MC/bin/mirn.exe plus the console "series-s". The record and the profile must both hold
    // the checked path.
    services.check_picked_program = [](const fs::path& path, bool pelta) -> Result<PickedProgram> {
        EXPECT_FALSE(pelta);
        return PickedProgram{path.parent_path() / "bin" / "mirn.exe", std::string("series-s")};
    };
    int built = 0;
    services.runner_from_pick = [&](const PickedProgram& picked) {
        ++built;
        RunnerRow row = runner(false, "unused");
        row.record.program = picked.program;
        row.record.source = std::string(picked_by_you_source);
        // The new row starts with failed settings, which the apply_runner_choice below replaces
        // with good ones. If runner_launch were copied before that call, it would hold this
        // failure.
        row.launch_settings = Result<RunnerSetup>(fail(std::string("stale")));
        return row;
    };
    // This replaces the callback from Calls, so it has to write "apply" to the log itself.
    services.apply_runner_choice = [&](AppState& s) {
        calls.log.push_back("apply");
        for (RunnerRow& row : s.runners) row.launch_settings = Result<RunnerSetup>(setup_with_game("/g"));
    };
    AppState state = with_selected(runner(true, "p/pelta.exe"));
    state.setup_error = "earlier";
    // The second pass finds a runner with the same program already in the list, so it selects that
    // one and does not build another. It still saves and applies again, which is why the log holds
    // both pairs.
    for (int i = 0; i < 2; ++i) apply_picked_program(state, false, "/pc/MC/series-s.cmd", services);
    EXPECT_EQ(built, 1);
    // An assertion that stops the test, because the next line reads runners[1].
    ASSERT_EQ(state.runners.size(), 2u);
    EXPECT_EQ(state.runners[1].record.program, fs::path("/pc/MC/bin/mirn.exe"));
    EXPECT_FALSE(state.setup_error);
    EXPECT_EQ(state.profile.mirn, fs::path("/pc/MC/bin/mirn.exe"));
    EXPECT_EQ(state.profile.console, "series-s");
    EXPECT_EQ(state.selected_runner, 1u);
    ASSERT_TRUE(state.runner_launch && *state.runner_launch);  // taken after the settings were worked out
    EXPECT_EQ(calls.log, (std::vector<std::string>{"save", "apply", "save", "apply"}));
}

TEST(PickedGame, CheckedThenSaved) {
    Calls calls;
    StartServices services = calls.services();
    // The check takes a folder and returns the program inside it; profile.game stores that
    // program, not the folder the player picked.
    services.check_game_folder = [](const fs::path& folder) -> Result<fs::path> {
        if (folder == "/empty") return fail(std::string("No game there."));
        return folder / "game_scarlett_master.exe";
    };
    AppState state;
    apply_picked_game(state, "/empty", services);
    EXPECT_EQ(state.setup_error, "No game there.");
    EXPECT_FALSE(state.profile.game);
    EXPECT_TRUE(calls.log.empty());
    // A successful pick also clears the error left by the refused one, and saves before the
    // settings are worked out.
    apply_picked_game(state, "/games/s", services);
    EXPECT_FALSE(state.setup_error);
    EXPECT_EQ(state.profile.game, fs::path("/games/s/game_scarlett_master.exe"));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"save", "apply"}));
}

TEST(SetupCard, ConsoleChoiceAndLookAgain) {
    Calls calls;
    StartServices services = calls.services();
    RunnerRow row = runner(true, "p/pelta.exe");
    row.details.native_mods_off = true;
    AppState state = with_selected(row);
    choose_console(state, series_s, services);
    EXPECT_EQ(state.profile.console, "series-s");

    // The details returned here replace the old ones as a whole. That is how native_mods_off, set
    // to true above, ends up false without being touched in this callback.
    services.reread_runner_details = [&](const fs::path& program, RunnerKind kind) {
        EXPECT_EQ(program, fs::path("/pc/p/pelta.exe"));
        EXPECT_EQ(kind, RunnerKind::pelta);
        RunnerDetails fresh;
        fresh.family = RunnerFamily::pelta;
        fresh.version = "2";
        return fresh;
    };
    // Drops whatever choose_console logged, so that the log checked below holds only the calls of
    // look_again, which applies without saving.
    calls.log.clear();
    look_again(state, services);
    EXPECT_FALSE(state.runners[0].details.native_mods_off);
    EXPECT_EQ(state.runners[0].details.version, "2");
    EXPECT_EQ(calls.log, (std::vector<std::string>{"apply"}));

    // A runner of unknown type keeps its details; the settings are still
    // worked out again.
    state.runners[0].kind = fail(std::string("?"));
    state.runners[0].details.version = "old";
    calls.log.clear();
    look_again(state, services);
    EXPECT_EQ(state.runners[0].details.version, "old");
    EXPECT_EQ(calls.log, (std::vector<std::string>{"apply"}));
}

TEST(ContinueSetup, WritesTheChoicesAndOpensTheList) {
    // The console is written only when the runner has both: the default when none is saved,
    // otherwise the saved one. A runner without console scripts leaves the field empty.
    struct Case {
        const char* name;
        bool consoles;
        std::optional<std::string> console;
        bool remember;
        std::optional<std::string> want_console;
        std::optional<std::string> want_start;
    } cases[] = {
        {"both consoles, none saved", true, std::nullopt, true, "series-x", "mirncity"},
        {"both consoles, one saved", true, "series-s", false, "series-s", std::nullopt},
        {"one console", false, std::nullopt, true, std::nullopt, "mirncity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        StartServices services = calls.services();
        AppState state = with_selected(c.consoles ? mirncity_with_consoles() : runner(false, "m/mirn.exe"));
        state.screen = screen::Start{2, false};
        state.profile.console = c.console;
        // A start choice is already saved, so the case that does not remember must clear it, and
        // the others must overwrite it with "mirncity".
        state.profile.start = "pelta";
        state.remember_start = c.remember;
        continue_setup(state, false, services);
        EXPECT_EQ(state.profile.console, c.want_console);
        EXPECT_EQ(state.profile.start, c.want_start);
        EXPECT_EQ(state.profile.mirn, state.runners[0].record.program);
        EXPECT_EQ(state.screen, Screen(screen::List{}));
        // The choices are saved first, then the launch settings are worked out, and the saved
        // statuses are refreshed last.
        EXPECT_EQ(calls.log, (std::vector<std::string>{"save", "apply", "refresh"}));
    }
    // Without a selected runner the saved program is cleared.
    Calls calls;
    AppState state;
    state.profile.mirn = fs::path("/old/mirn.exe");
    continue_setup(state, true, calls.services());
    EXPECT_FALSE(state.profile.mirn);
}

TEST(ProgramDialog, PerFamily) {
    EXPECT_EQ(program_dialog(true).filter_name, "PELTA (pelta-launcher.exe, pelta.exe)");
    // The pattern lets through any .exe, although the filter's name lists just two programs.
    // Refusing a wrong one is left to check_picked_program.
    EXPECT_EQ(program_dialog(true).patterns, (std::vector<std::string>{"*.exe"}));
    EXPECT_EQ(program_dialog(false).patterns, (std::vector<std::string>{"*.cmd", "*.exe"}));
    EXPECT_EQ(program_dialog(false).title.en,
              "Pick series-x.cmd or series-s.cmd in MirnCity's folder (or its bin\\mirn.exe)");
}

}  // namespace
}  // namespace kalv
