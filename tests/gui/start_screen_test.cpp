// The start screen's rules: which runner a family uses, what the family
// cards say, the moves between steps, the last server's Join, the keyboard's
// focus moves, the searching sweep and the key hints.
#include "gui/start/start_screen.hpp"

#include <gtest/gtest.h>


namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Builds AppState values by hand, runs the start screen's functions on them and checks what they
// write back. The rows stand for detected programs, and a recorder replaces the services, so a
// test sees both the resulting screen and the order of the calls without any real search or join.
// Times are passed in as arguments, so no test sleeps. The step tests follow screen::Start from
// the family choice (0) through searching (1) to the setup card (2), the join tests follow one
// press to the server's page, and the rest check plain functions from input to result.
RunnerRow runner(bool pelta, const std::string& program, bool mods_off = false,
                 std::optional<std::string> version = std::nullopt) {
    RunnerRow row;
    row.record.program = fs::path("/pc") / program;
    row.record.source = "found";
    row.kind = pelta ? RunnerKind::pelta : RunnerKind::mirn;
    row.details.family = pelta ? RunnerFamily::pelta : RunnerFamily::mirncity;
    row.details.native_mods_off = mods_off;
    row.details.version = std::move(version);
    return row;
}

// A runner no family claims: its classification was refused.
RunnerRow stranger(const std::string& program) {
    // Only the program and the refused kind are set, so such a row takes up an index in the list
    // without belonging to either family. Tests put it first to show that results are positions in
    // the full list.
    RunnerRow row;
    row.record.program = fs::path("/pc") / program;
    row.kind = fail(std::string("not a runner"));
    return row;
}

// Services that record what was asked of them.
struct Calls {
    // The lambdas from services() hold a pointer to this object, so it must outlive the
    // StartServices it hands out and must not be moved while they are in use. One shared log for
    // all services is what lets a test compare their order.
    std::vector<std::string> log;
    std::vector<std::string> joined;
    StartServices services() {
        StartServices s;
        // The fake only logs and leaves detecting_runners alone. When a test finds that flag set
        // after a pick, pick_family itself has set it.
        s.start_detection_worker = [this](AppState&) { log.push_back("detect"); };
        s.pick_selected_runner = [this](AppState&) { log.push_back("pick"); };
        s.apply_runner_choice = [this](AppState&) { log.push_back("apply"); };
        s.save_app_choices = [this](const AppState&) { log.push_back("save"); };
        s.refresh_saved_statuses = [this](AppState&) { log.push_back("refresh"); };
        // The key goes into its own list, so log stays a plain sequence of step names that can be
        // compared whole.
        s.start_join = [this](AppState&, const std::string& key) {
            log.push_back("join");
            joined.push_back(key);
        };
        return s;
    }
};

// The last argument ranks servers for the last server's Join: the highest wins, and 0 means the
// server was never joined.
Saved saved_server(std::string address, std::string code, std::uint64_t last) {
    Saved s;
    s.address = std::move(address);
    s.code = std::move(code);
    s.last_access = last;
    return s;
}

// The choice falls through three levels: the row whose program equals the saved path, even with
// its mods off; then the first of the family with mods on; then the first of the family at all.
// The answer is an index into state.runners, not into the family's rows: with a MIRN at 0 and two
// Pelta rows after it, the first Pelta is 1.
TEST(PickRunnerOfKind, Cases) {
    struct Case {
        const char* name;
        std::vector<RunnerRow> runners;
        // The saved program path of the profile. It can point to a program of either family; the
        // cases here that set it hold Pelta paths.
        std::optional<fs::path> mirn;
        bool pelta;
        std::optional<std::size_t> want;
    } cases[] = {
        {"no runner of the family", {runner(false, "m/mirn.exe")}, std::nullopt, true, std::nullopt},
        {"mods off passed over",
         {runner(true, "a/pelta.exe", true), runner(true, "b/pelta.exe")},
         std::nullopt,
         true,
         1},
        {"mods off passed over when the saved path matches none",
         {runner(true, "a/pelta.exe", true), runner(true, "b/pelta.exe")},
         fs::path("/elsewhere/pelta.exe"),
         true,
         1},
        {"the saved path wins over mods",
         {runner(true, "a/pelta.exe"), runner(true, "b/pelta.exe", true)},
         fs::path("/pc/b/pelta.exe"),
         true,
         1},
        {"all with mods off: the first",
         {runner(false, "x/mirn.exe"), runner(true, "a/pelta.exe", true), runner(true, "b/pelta.exe", true)},
         std::nullopt,
         true,
         1},
        {"other family and strangers skipped",
         {stranger("q/what.exe"), runner(true, "a/pelta.exe"), runner(false, "m/mirn.exe")},
         std::nullopt,
         false,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new state, so no saved path or row carries over to the next.
        AppState state;
        state.runners = c.runners;
        state.profile.mirn = c.mirn;
        EXPECT_EQ(pick_runner_of_kind(state, c.pelta), c.want);
    }
}

// When a row has no family, its kind and the saved path decide. The same row is asked about twice,
// and only profile.mirn changes in between.
TEST(RunnersOfKind, AFamilylessRecordFollowsItsKindAndTheSavedPath) {
    AppState state;
    RunnerRow bare = runner(false, "k/mirn.exe");
    bare.details.family = RunnerFamily::none;  // no MirnCity folder above it
    bare.kind = RunnerKind::mirn_opt_in;
    state.runners = {stranger("z/x.exe"), bare};
    // A plain MIRN found on the PC is no MirnCity runner; the player's own
    // program is.
    EXPECT_TRUE(runners_of_kind(state, false).empty());
    // This must equal the row's program exactly, including the /pc prefix that runner() adds. The
    // expected index is 1 because the stranger holds 0.
    state.profile.mirn = fs::path("/pc/k/mirn.exe");
    EXPECT_EQ(runners_of_kind(state, false), (std::vector<std::size_t>{1}));
    // Being the player's own program makes the row a MirnCity runner only; it must not turn up
    // under Pelta as well.
    EXPECT_TRUE(runners_of_kind(state, true).empty());
}

// The conditions are tried in order, and a known runner beats a running search: "Looking…" shows
// only while the family has no row yet. Mods being off hides the version, even when one is known.
// The flag after the two texts marks a warning and is true only in the mods-off case.
TEST(FamilyStatus, FirstThatHolds) {
    struct Case {
        const char* name;
        bool detecting;
        std::vector<RunnerRow> runners;
        FamilyStatus want;
    } cases[] = {
        {"looking while nothing is known", true, {}, {{"Buscando…", "Looking…"}, false}},
        {"a known runner while a new search runs", true, {runner(true, "p/pelta.exe", false, "1.0")},
         {{"Versión 1.0", "Version 1.0"}, false}},
        {"mods off warns", false, {runner(true, "p/pelta.exe", true, "1.0")},
         {{"Tiene los mods apagados", "Its mods are off"}, true}},
        {"leading v and V dropped", false, {runner(true, "p/pelta.exe", false, "vV1.2")},
         {{"Versión 1.2", "Version 1.2"}, false}},
        {"found without a version", false, {runner(true, "p/pelta.exe")}, {{"Encontrado", "Found"}, false}},
        {"none of the family", false, {runner(false, "m/mirn.exe")},
         {{"No encontrado: pulsa para buscarlo", "Not found: press to look for it"}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        state.detecting_runners = c.detecting;
        state.runners = c.runners;
        // The Pelta card is asked in each case, so the lone MIRN row of the last one counts as
        // nothing found.
        EXPECT_EQ(family_status(state, true), c.want);
    }
}

// Walks one pick from the family cards to the setup card. Leaving the searching page takes two
// things: the search has ended, and 700 ms have passed since the latest pick.
TEST(StartSteps, PickingAFamilySearchesAtLeastAWhileThenOpensTheSetupCard) {
    Calls calls;
    StartServices services = calls.services();
    AppState state;
    state.screen = screen::Start{};
    state.start_note = "old";
    state.setup_error = "old";
    RunnerRow pelta = runner(true, "p/pelta.exe");
    // A recognisable error is planted in the row's launch settings, so the end of the test can
    // tell that runner_launch was taken from this row.
    pelta.launch_settings = Result<RunnerSetup>(fail(std::string("no game")));
    state.runners = {runner(false, "m/mirn.exe"), pelta};

    const Instant t0{};
    pick_family(state, true, t0, services);
    // Step 1 with the Pelta family. Both old messages must be gone by now, or they would reappear
    // beside the new choice.
    EXPECT_EQ(state.screen, Screen(screen::Start{1, true}));
    EXPECT_FALSE(state.start_note);
    EXPECT_FALSE(state.setup_error);
    EXPECT_TRUE(state.detecting_runners);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"detect"}));

    // A second pick while the search runs starts no second one, and the
    // searching page counts from the new pick.
    pick_family(state, true, t0 + 100ms, services);
    EXPECT_EQ(calls.log.size(), 1u);

    state.detecting_runners = false;  // the answer came
    // The second pick came at 100 ms, so 799 ms is only 699 ms after it and the page stays; at 800
    // ms the full 700 have passed. Had the first pick still counted, the page would have moved on
    // from 700 ms.
    start_frame(state, t0 + 799ms);
    EXPECT_EQ(state.screen, Screen(screen::Start{1, true}));
    start_frame(state, t0 + 800ms);
    EXPECT_EQ(state.screen, Screen(screen::Start{2, true}));
    EXPECT_EQ(state.selected_runner, 1u);
    ASSERT_TRUE(state.runner_launch);
    EXPECT_EQ(state.runner_launch->error(), "no game");
}

// Three separate conditions on one page: a running search holds it however late it is, demo scenes
// hold it even when the search is over, and a missing pick time removes the minimum wait.
TEST(StartSteps, TheSearchingPageWaitsForTheAnswerAndStandsStillInAScene) {
    AppState state;
    state.screen = screen::Start{1, false};
    state.detecting_runners = true;
    start_frame(state, Instant{} + 10s);
    EXPECT_EQ(state.screen, Screen(screen::Start{1, false}));

    state.detecting_runners = false;
    state.scene_on = true;
    start_frame(state, Instant{} + 10s);
    EXPECT_EQ(state.screen, Screen(screen::Start{1, false}));

    // Without a pick time (a demo scene set the step) it moves on at once.
    state.scene_on = false;
    // There are no rows in this state, so the setup card opens with no runner selected and no
    // launch result. Finding nothing does not keep the player on the searching page.
    start_frame(state, Instant{});
    EXPECT_EQ(state.screen, Screen(screen::Start{2, false}));
    EXPECT_FALSE(state.selected_runner);
    EXPECT_FALSE(state.runner_launch);
}

// start_frame may act only on step 1. The family choice, the setup card and another screen must
// come out unchanged, although nothing here is being searched and no time is recorded that could
// hold them back.
TEST(StartSteps, OtherStepsAndScreensAreLeftAlone) {
    for (Screen s : {Screen(screen::Start{0, true}), Screen(screen::Start{2, true}), Screen(screen::List{})}) {
        AppState state;
        state.screen = s;
        start_frame(state, Instant{});
        EXPECT_EQ(state.screen, s);
    }
}

// Going back drops the setup error and runs the pick service once, so the selection is worked out
// again. No new search is started and nothing is saved.
TEST(StartSteps, BackToTheFamilyChoice) {
    Calls calls;
    StartServices services = calls.services();
    AppState state;
    state.screen = screen::Start{2, true};
    state.setup_error = "bad pick";
    back_to_family_choice(state, services);
    EXPECT_EQ(state.screen, Screen(screen::Start{0, false}));
    EXPECT_FALSE(state.setup_error);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"pick"}));
}

// Join needs three things: no running search, a selected runner, and that runner being the saved
// program. A refusal leaves a note and keeps the old start choice. A join sets the start to the
// family's name, or clears it when the player does not want it remembered.
TEST(JoinLastServer, Cases) {
    struct Case {
        const char* name;
        // The detection case has a selected runner that matches the saved path, so the running
        // search alone can be the reason for its refusal.
        bool detecting;
        bool selected;
        std::optional<fs::path> mirn;
        bool remember;
        std::optional<std::string> note;       // expected note (picked language)
        std::optional<Screen> screen;          // expected screen when joined
        std::optional<std::string> start;      // expected profile start
    } cases[] = {
        {"during detection", true, true, fs::path("/pc/p/pelta.exe"), true, pick_text(note_wait_for_detection),
         std::nullopt, "old"},
        {"no runner selected", false, false, fs::path("/pc/p/pelta.exe"), true, pick_text(note_pick_family_first),
         std::nullopt, "old"},
        {"selected runner is not the saved one", false, true, fs::path("/pc/q/pelta.exe"), true,
         pick_text(note_pick_family_first), std::nullopt, "old"},
        {"joined, remembered", false, true, fs::path("/pc/p/pelta.exe"), true, std::nullopt,
         Screen(screen::ServerPage{"kalv-code"}), "pelta"},
        {"joined, not remembered", false, true, fs::path("/pc/p/pelta.exe"), false, std::nullopt,
         Screen(screen::ServerPage{"kalv-code"}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        StartServices services = calls.services();
        // Replaces the logging fake, because Join reads the selection this service leaves behind.
        // It still logs, so the order can be checked below.
        services.pick_selected_runner = [&](AppState& s) {
            calls.log.push_back("pick");
            if (c.selected) s.selected_runner = 0;
        };
        AppState state;
        state.screen = screen::Start{};
        state.runners = {runner(true, "p/pelta.exe")};
        state.detecting_runners = c.detecting;
        state.profile.mirn = c.mirn;
        state.profile.start = "old";
        state.remember_start = c.remember;
        // The server to join stands second on purpose: its last access of 9 beats 3, so taking the
        // first entry would give the wrong one.
        state.profile.servers = {saved_server("10.0.0.1:1", "", 3), saved_server("10.0.0.2:2", "kalv-code", 9)};
        join_last_server(state, services);
        EXPECT_EQ(state.start_note, c.note);
        EXPECT_EQ(state.profile.start, c.start);
        if (c.screen) {
            EXPECT_EQ(state.screen, *c.screen);
            // The selection comes first because the checks depend on it, and the choices are saved
            // before the join starts.
            EXPECT_EQ(calls.log, (std::vector<std::string>{"pick", "save", "refresh", "join"}));
            EXPECT_EQ(calls.joined, (std::vector<std::string>{"kalv-code"}));
        } else {
            // A refused join stays on the start screen and starts nothing. The log is not compared
            // here, as the runner may already have been picked before the refusal.
            EXPECT_EQ(state.screen, Screen(screen::Start{}));
            EXPECT_TRUE(calls.joined.empty());
        }
    }
}

// With an empty code the address serves as the key, and the page and the join service must receive
// the same one. The selected MIRN also shows the other family's start name.
TEST(JoinLastServer, AServerWithoutACodeOpensByAddress) {
    Calls calls;
    StartServices services = calls.services();
    services.pick_selected_runner = [](AppState& s) { s.selected_runner = 0; };
    AppState state;
    state.runners = {runner(false, "m/mirn.exe")};
    state.profile.mirn = fs::path("/pc/m/mirn.exe");
    state.remember_start = true;
    state.profile.servers = {saved_server("10.0.0.1:1", "", 3)};
    join_last_server(state, services);
    EXPECT_EQ(state.screen, Screen(screen::ServerPage{"10.0.0.1:1"}));
    EXPECT_EQ(state.profile.start, "mirncity");
    EXPECT_EQ(calls.joined, (std::vector<std::string>{"10.0.0.1:1"}));
}

// Servers that were only saved, with a last access of 0, do not count, however many there are.
TEST(JoinLastServer, OnlyAServerJoinedBeforeIsTheLastServer) {
    EXPECT_FALSE(start_last_server({}));
    EXPECT_FALSE(start_last_server({saved_server("10.0.0.1:1", "", 0), saved_server("10.0.0.2:2", "", 0)}));
    EXPECT_EQ(start_last_server({saved_server("10.0.0.1:1", "", 0), saved_server("10.0.0.2:2", "", 7)})->address,
              "10.0.0.2:2");

    Calls calls;
    AppState state;
    state.screen = screen::Start{};
    state.profile.servers = {saved_server("10.0.0.1:1", "", 0)};
    // Without a last server the call does nothing at all: it leaves no note and does not even run
    // the pick service.
    join_last_server(state, calls.services());
    EXPECT_EQ(state.screen, Screen(screen::Start{}));
    EXPECT_FALSE(state.start_note);
    EXPECT_TRUE(calls.log.empty());
}

// The arrows stop at the two cards instead of wrapping, so Right on card 1 stays there. From no
// focus, either arrow lands on card 0. An empty result means the key is not used, as with Tab when
// there is no last server to move to.
TEST(StartKeys, FocusMoves) {
    using F = KeyboardFocus;
    struct Case {
        StartKey key;
        std::optional<int> focused;
        bool has_last;
        std::optional<F> want;
    } cases[] = {
        {StartKey::right, std::nullopt, false, F::card(0)}, {StartKey::right, 0, false, F::card(1)},
        {StartKey::right, 1, false, F::card(1)},            {StartKey::left, 1, false, F::card(0)},
        {StartKey::left, std::nullopt, true, F::card(0)},   {StartKey::tab, 0, true, F::join()},
        {StartKey::tab, 0, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(start_key_focus(c.key, c.focused, c.has_last), c.want);
}

// Used presses are removed from the frame's events and everything else keeps its order, so other
// parts of the window can still read it.
TEST(StartKeys, TakenFromTheFramesInput) {
    const StartKeyCodes codes{263, 262, 258};
    auto key = [](int code, bool pressed = true) { return InputEvent{InputKind::Key, pressed, code}; };
    const InputEvent enter = key(257), text{InputKind::Text, false, 'a'};

    // Two presses of Right from nothing focused: the first card, then the
    // second; the releases, other keys and typed text stay.
    RawInput input{{key(262), key(262, false), enter, key(262), text}};
    // Each press starts from where the one before it left the focus: none, then card 0, then card
    // 1. Reading both from the initial focus would end on card 0.
    EXPECT_EQ(take_start_keys(input, codes, std::nullopt, false), KeyboardFocus::card(1));
    EXPECT_EQ(input.events, (std::vector<InputEvent>{key(262, false), enter, text}));

    // Tab without a last server is not the start screen's: it stays.
    input = RawInput{{key(258)}};
    EXPECT_EQ(take_start_keys(input, codes, 1, false), std::nullopt);
    EXPECT_EQ(input.events.size(), 1u);
    input = RawInput{{key(263), key(258)}};
    // Both presses are used, and the last one decides the result.
    EXPECT_EQ(take_start_keys(input, codes, 1, true), KeyboardFocus::join());
    EXPECT_TRUE(input.events.empty());
}

// One sweep lasts 1100 ms and then repeats: 550 ms is half way, and 1650 ms is the same point one
// round later. With the flag set the phase stays at 250/1100, about 0.227, whatever the time.
TEST(Sweep, PhaseAndEasing) {
    EXPECT_NEAR(sweep_phase(0ns, true), 0.2272727, 1e-6);
    EXPECT_NEAR(sweep_phase(5s, true), 0.2272727, 1e-6);
    EXPECT_DOUBLE_EQ(sweep_phase(0ns, false), 0);
    EXPECT_NEAR(sweep_phase(550ms, false), 0.5, 1e-9);
    EXPECT_NEAR(sweep_phase(1650ms, false), 0.5, 1e-9);
    EXPECT_NEAR(ease_in_out(0), 0, 1e-5);
    EXPECT_NEAR(ease_in_out(1), 1, 1e-5);
    EXPECT_NEAR(ease_in_out(0.5), 0.5, 1e-5);
    // Slow at both ends, symmetric about the middle.
    EXPECT_LT(ease_in_out(0.1), 0.1);
    EXPECT_NEAR(ease_in_out(0.2) + ease_in_out(0.8), 1, 1e-5);
    // The segment enters from one length left of the track.
    EXPECT_NEAR(sweep_offset(0), -1, 1e-5);
    // Offsets count in segment lengths, so a sweep travels from -1 to 2.9, which is 3.9 lengths.
    EXPECT_NEAR(sweep_offset(1), 2.9, 1e-5);
}

// The last-server hint belongs to the family choice only: step 1 leaves it out even when there is
// such a server.
TEST(StartHints, PerStep) {
    // Joins the English key and label into one string, so a comparison covers texts and order
    // together. Spanish needs its own check.
    auto keys = [](const std::vector<KeyHint>& hints) {
        std::vector<std::string> out;
        for (const KeyHint& h : hints) out.push_back(h.key.en + "=" + h.label.en);
        return out;
    };
    EXPECT_EQ(keys(start_hints(0, false)), (std::vector<std::string>{"← →=Choose", "Enter=Open"}));
    EXPECT_EQ(keys(start_hints(0, true)), (std::vector<std::string>{"← →=Choose", "Enter=Open", "Tab=Last server"}));
    EXPECT_EQ(keys(start_hints(1, true)), (std::vector<std::string>{"Esc=Back"}));
    EXPECT_EQ(keys(start_hints(2, false)), (std::vector<std::string>{"Esc=Back", "Enter=Continue"}));
    EXPECT_EQ(start_hints(2, false)[1].key.es, "Intro");
}

// A cap is its text plus 12, but at least 22: 20 gives 32, 10 gives exactly 22, and 7 would give
// 19 and is raised. The arrow cap is 30 even for a text width of 50.
TEST(KeyCapWidth, Cases) {
    EXPECT_EQ(key_cap_width("F", 7), 22);
    EXPECT_EQ(key_cap_width("Esc", 20), 32);
    EXPECT_EQ(key_cap_width("Tab", 10), 22);
    EXPECT_EQ(key_cap_width("← →", 50), 30);
}

}  // namespace
}  // namespace kalv
