// The launch from the window: the request handed to the game-launch job
// (the selected runner in the profile, the server, the key), nothing
// started in the demo mode, the launch settings of each runner, the status
// queries of the saved servers without a code, and a whole launch through
// the real launch job with stand-in services, from a resolved join to the
// join card's Ready.
#include "gui/lista/join/launch_from_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app/poll_results.hpp"
#include "support/recording_program.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;

const std::string fp(64, 'c');

// Sets only the program and the kind, leaving the rest of the row at its defaults. The kind is a
// Result so that a test can also build a row whose program was not recognised, by passing
// fail(...).
RunnerRow runner(std::string program, Result<RunnerKind> kind) {
    RunnerRow r;
    r.record.program = std::move(program);
    r.kind = std::move(kind);
    return r;
}

// Launch requests are collected in launches instead of being run. The start_launch lambda holds
// this, so a Fixture must stay where it was built: a copy's service would still write into the
// first one's list.
struct Fixture {
    AppState state;
    std::vector<LaunchRequest> launches;
    Fixture() {
        state.services.start_launch = [this](LaunchRequest r) { launches.push_back(std::move(r)); };
        // Differs from both runner rows, so a test can tell whether a launch took its program from
        // the saved profile or from the selected row.
        state.profile.mirn = "/old/mirn.exe";
        state.profile.console = "series-x";
        state.player_name = "Nadia";
        state.local_app_data = "/home/nadia/local";
        state.runners = {runner("/a/mirn.exe", RunnerKind::mirn), runner("/b/pelta.exe", RunnerKind::pelta)};
        // Filled in so that a test can see the launch clear it.
        state.aside_note = AsideResult{{"old.asi"}, {}};
    }
};

// Row 1 is selected, so the request must name the pelta program while the console still comes from
// the saved profile. The runner is swapped in the request's copy alone. Both rows go along as
// candidates, not just the selected one.
TEST(LaunchFromWindow, HandsTheJobCopiesOfWhatTheLaunchNeeds) {
    Fixture f;
    f.state.selected_runner = 1;
    LaunchOptions options;
    options.server_name = "Vice Drift Club";
    launch_from_window(f.state, "kalv-code", ServerLine{"1.2.3.4:7777", fp, "t"}, options);
    EXPECT_TRUE(std::holds_alternative<launch_state::Launching>(f.state.launch_state));
    EXPECT_FALSE(f.state.aside_note);
    ASSERT_EQ(f.launches.size(), 1u);
    const LaunchRequest& r = f.launches[0];
    EXPECT_EQ(r.profile.mirn, std::filesystem::path("/b/pelta.exe"));
    EXPECT_EQ(r.profile.console, std::optional<std::string>("series-x"));
    EXPECT_EQ(f.state.profile.mirn, std::filesystem::path("/old/mirn.exe"));  // the state's own is untouched
    EXPECT_EQ(r.candidates.size(), 2u);
    EXPECT_EQ(r.player_name, "Nadia");
    EXPECT_EQ(r.local_app_data, std::filesystem::path("/home/nadia/local"));
    EXPECT_EQ(r.key, "kalv-code");
    EXPECT_EQ(r.line, (ServerLine{"1.2.3.4:7777", fp, "t"}));
    EXPECT_EQ(r.options.server_name, "Vice Drift Club");
    EXPECT_EQ(r.mode, LaunchMode::join_or_play);
}

// The fixture's profile does hold a program, yet the launch profile must come out without one: the
// saved path is no fallback when nothing is selected. Index 7 with two rows must give the same
// answer, not read past the end.
TEST(LaunchFromWindow, WithoutASelectedRunnerTheProfileHasNoRunner) {
    Fixture f;
    EXPECT_EQ(launch_profile(f.state).mirn, std::nullopt);
    f.state.selected_runner = 7;  // out of range counts as none
    EXPECT_EQ(launch_profile(f.state).mirn, std::nullopt);
}

// The state still changes to Launching, but with no job started no result will arrive to move it
// on.
TEST(LaunchFromWindow, DemoModeStartsNothingAndStaysLaunching) {
    Fixture f;
    f.state.frozen = true;
    launch_from_window(f.state, "kalv-code", std::nullopt, {});
    EXPECT_TRUE(f.launches.empty());
    EXPECT_TRUE(std::holds_alternative<launch_state::Launching>(f.state.launch_state));
}

// Of the four rows, the setup is resolved for the mirn and pelta ones only; mirn_no_mods and the
// row with a failed kind are not asked about. Those two still count among the candidates, hence 4
// in each call.
TEST(ApplyRunnerChoice, EachUsableRunnerGetsTheSetupOfItsOwnProgram) {
    Fixture f;
    f.state.runners.push_back(runner("/c/mirn.exe", RunnerKind::mirn_no_mods));
    f.state.runners.push_back(runner("/d/x.exe", fail("not a runner")));
    // Each row starts with an old answer, so the empty settings checked at the end for rows 2 and
    // 3 prove that it was removed, not that it was never there.
    for (auto& r : f.state.runners) r.launch_settings = Result<RunnerSetup>(fail("stale"));
    std::vector<std::filesystem::path> asked;
    f.state.services.resolve_setup = [&](const Profile& p, const LauncherSettings&, const std::filesystem::path&,
                                         const std::vector<RunnerRecord>& candidates) -> Result<RunnerSetup> {
        asked.push_back(*p.mirn);
        EXPECT_EQ(candidates.size(), 4u);
        if (*p.mirn == "/b/pelta.exe") return fail("game_scarlett_master.exe ?");
        RunnerSetup setup;
        setup.runner_program = *p.mirn;
        return setup;
    };
    apply_runner_choice(f.state);
    EXPECT_EQ(asked, (std::vector<std::filesystem::path>{"/a/mirn.exe", "/b/pelta.exe"}));
    // Two layers: the outer optional says whether the setup was resolved for this row at all, the
    // inner Result whether that worked. Row 1 has the first without the second and keeps the error
    // text.
    ASSERT_TRUE(f.state.runners[0].launch_settings && *f.state.runners[0].launch_settings);
    EXPECT_EQ((*f.state.runners[0].launch_settings)->runner_program, std::filesystem::path("/a/mirn.exe"));
    ASSERT_TRUE(f.state.runners[1].launch_settings);
    EXPECT_EQ(f.state.runners[1].launch_settings->error(), "game_scarlett_master.exe ?");
    EXPECT_FALSE(f.state.runners[2].launch_settings);
    EXPECT_FALSE(f.state.runners[3].launch_settings);
}

// The second server has a code and is passed over. The third has only spaces for a code, which
// counts as none, so two of the three are asked. The fixed clock lets the refresh time be compared
// exactly.
TEST(RefreshSavedStatuses, AsksOnlyTheSavedServersWithoutACode) {
    AppState state;
    const Instant t0 = Instant{} + 50s;
    state.services.now = [&] { return t0; };
    std::vector<std::pair<std::string, std::string>> asked;
    state.services.start_status_check = [&](AppState& s, const std::string& a, const std::string& f) {
        asked.emplace_back(a, f);
        s.status_answers[a] = std::nullopt;
    };
    state.profile.servers = {Saved{"10.0.0.1:7777", fp, "LAN", 0, false, ""},
                             Saved{"", fp, "Listed", 0, false, "kalv-code"},
                             Saved{"10.0.0.2:7777", fp, "Blank code", 0, false, "  "}};
    refresh_saved_statuses(state);
    EXPECT_EQ(state.last_status_refresh, t0);
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"10.0.0.1:7777", fp}, {"10.0.0.2:7777", fp}}));
    EXPECT_EQ(state.status_answers.size(), 2u);
}

TEST(LaunchFromWindow, WholeLaunchThroughTheJobWithoutARunnerFailsTheJoin) {
    // The real job body with stand-ins: no runner is selected, so the
    // setup cannot be resolved and the join shows the launch failure.
    Fixture f;
    f.state.runners.clear();
    auto channel = make_channel<WorkerResult>();
    f.state.results_rx = std::make_shared<ResultReceiver>(std::move(channel.receiver));
    // Runs the job inside the call, so its result is already in the channel when
    // launch_from_window returns and one poll_results is enough. The environment lookup finds
    // nothing and app_data is empty.
    f.state.services.start_launch = [sender = channel.sender](LaunchRequest request) {
        LaunchJobServices services;
        services.choice.env = [](const char*) { return std::optional<std::string>(); };
        services.choice.app_data.reset();
        sender.send(worker_result::Launch{request.key, run_launch(request, services)});
    };
    // The join and the launch carry the same key, and the job sends that key back with its result.
    JoinProgress join;
    join.code = "kalv-code";
    join.key = "kalv-code";
    join.stage = join_stage::GettingReady{};
    f.state.join = join;
    launch_from_window(f.state, "kalv-code", ServerLine{"1.2.3.4:7777", fp, ""}, {});
    poll_results(f.state);
    ASSERT_TRUE(std::holds_alternative<launch_state::Failed>(f.state.launch_state));
    const std::string error = std::get<launch_state::Failed>(f.state.launch_state).error;
    EXPECT_FALSE(error.empty());
    // The join must show the very text that the launch state holds, whatever its wording.
    EXPECT_EQ(f.state.join->stage, JoinStage(JoinFailure(join_failure::LaunchFailed{error})));
}

// Here the launch is not called directly: a resolved join is fed in as a worker result, which
// starts the job, and the job's answer comes back through the channel and is applied by the loop
// below.
TEST(LaunchFromWindow, ResolvedJoinStartsTheRunnerAndTheJoinIsReady) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    const fs::path t = dir.path();
    const fs::path program = t / "runner" / "Rotwik.exe";
    const fs::path game = t / "game" / "game_scarlett_master.exe";
    // The program leaves its record under the temporary directory, which the last check waits for.
    test::write_recording_program(program, t / "record", test::runner_content(RunnerKind::rotwik));
    test::write_file(game, "MZ game");

    AppState state;
    auto channel = make_channel<WorkerResult>();
    state.results_tx = channel.sender;
    state.results_rx = std::make_shared<ResultReceiver>(std::move(channel.receiver));
    state.local_app_data = t / "local";
    state.player_name = "Nadia";
    state.runners = {runner(program.string(), RunnerKind::rotwik)};
    state.selected_runner = 0;
    int saves = 0;
    state.services.save_app_choices = [&](const AppState&) { ++saves; };
    state.services.unix_now = [] { return std::uint64_t{1700000000}; };
    state.services.start_launch = [sender = state.results_tx, game](LaunchRequest request) {
        LaunchJobServices services;
        // Only the game directory is answered, pointing at the file written above; with the empty
        // app_data and registry, the lookup does not depend on what is installed on the machine.
        services.choice.env = [game](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "MIRN_GAME_DIR") return game.parent_path().string();
            return std::nullopt;
        };
        services.choice.app_data.reset();
        services.choice.registry = [](std::string_view, std::string_view) -> std::optional<std::string> { return {}; };
        services.launch.lister = [] { return Result<std::vector<std::string>>(std::vector<std::string>{"init"}); };
        services.launch.env = [](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "KALV_LANG") return std::string("en");
            return std::nullopt;
        };
        launch_job(std::move(request), sender, std::move(services));
    };
    JoinProgress join;
    join.code = "kalv-code";
    join.key = "kalv-code";
    join.name = "Costa Norte";
    state.join = join;
    state.overlay_page = overlay_join;

    // One call must both move the join to GettingReady and put the launch state to Launching.
    apply_worker_result(state, worker_result::Join{"kalv-code", JoinTarget{"kalv-code", "127.0.0.1:30111", fp, ""}},
                        false);
    EXPECT_EQ(state.join->stage, JoinStage(join_stage::GettingReady{}));
    ASSERT_TRUE(std::holds_alternative<launch_state::Launching>(state.launch_state));
    // Waits in slices of 100 ms until the launch state leaves Launching. The deadline makes a lost
    // answer end the test with "no answer" instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::holds_alternative<launch_state::Launching>(state.launch_state) &&
           std::chrono::steady_clock::now() < deadline) {
        if (auto message = state.results_rx->receive_for(100ms)) apply_worker_result(state, std::move(*message), false);
    }
    ASSERT_TRUE(std::holds_alternative<launch_state::Started>(state.launch_state))
        << (std::holds_alternative<launch_state::Failed>(state.launch_state)
                ? std::get<launch_state::Failed>(state.launch_state).error
                : std::string("no answer"));
    EXPECT_EQ(state.join->stage, JoinStage(join_stage::Ready{true, true, false}));
    // The profile began with no servers, so this entry was added by the join itself; its last
    // access is the fixed unix_now value.
    ASSERT_EQ(state.profile.servers.size(), 1u);
    EXPECT_EQ(state.profile.servers[0].code, "kalv-code");
    EXPECT_EQ(state.profile.servers[0].last_access, 1700000000u);
    EXPECT_GE(saves, 2);  // remembered before the launch, stamped after it
    // Started is only what the job reported. The record comes from the launched program, which may
    // write it later, so it is waited for.
    EXPECT_TRUE(test::wait_for_record(t / "record"));
}

}  // namespace
}  // namespace kalv
