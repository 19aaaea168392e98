// The join card's buttons and the hand-over to the launch: what each button
// clears, opens or starts, "accept" only for a changed identity with a
// stored target, and the saved server's name kept when it has one.
#include "gui/lista/join/join_actions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

using namespace std::chrono_literals;

// joining() uses this one string as both key and code, so a test that must tell the two apart has
// to overwrite one of them, as the retry test does.
const std::string long_code = "kalv-1234-abcd-efgh-jkmn-pqrs";
// Both fingerprints have the full 64 characters and differ at every position, so a comparison
// cannot pass on length or on a shared prefix.
const std::string old_fp(64, 'a');
const std::string new_fp(64, 'b');

// The arguments of one upsert call, held as owned strings. The defaulted equality lets a test
// compare a whole vector of calls at once, which also catches a surplus call.
struct Upsert {
    std::string code, fingerprint, name;
    bool operator==(const Upsert&) const = default;
};
struct Launch {
    std::string code, name;
    LaunchTarget target;
    bool operator==(const Launch&) const = default;
};

// Stands in for the real services and notes what the join code asks of them. The lambdas capture
// this, so a Recorder has to stay alive and in place for as long as the JoinServices it handed out
// are used.
struct Recorder {
    std::vector<std::string> joins;
    // Starts as true so that the retry test's EXPECT_FALSE also fails when start_join was not
    // called at all.
    bool join_present_at_start = true;
    std::vector<Upsert> upserts;
    std::vector<Launch> launches;
    int server_saves = 0, choice_saves = 0, mods_back = 0, closes = 0;
    std::vector<std::string> clipboard;
    std::vector<std::string> order;  // which service ran when

    JoinServices services() {
        JoinServices s;
        // Whether a join is present is sampled during the call, because the state after the button
        // returns could not show that the old join was cleared first.
        s.start_join = [this](AppState& st, const std::string& key) {
            join_present_at_start = st.join.has_value();
            joins.push_back(key);
        };
        s.launch_from_window = [this](AppState& st, const std::string& code, const std::string& name,
                                      const LaunchTarget& t) {
            order.push_back("launch");
            // A failed ASSERT leaves just this lambda, before the push_back below, so the calling
            // test goes on and its comparison of launches fails too.
            ASSERT_TRUE(st.join);
            // The stage must already be GettingReady when the launch service runs. Checked here
            // and not after the call, this pins the order and not merely the final state.
            EXPECT_EQ(st.join->stage, JoinStage(join_stage::GettingReady{}));
            launches.push_back({code, name, t});
        };
        // The service receives string views, which may not outlive the call, so the record below
        // copies them into strings.
        s.upsert_saved_server = [this](std::vector<Saved>&, std::string_view c, std::string_view f,
                                       std::string_view n) {
            order.push_back("upsert");
            upserts.push_back({std::string(c), std::string(f), std::string(n)});
        };
        s.save_saved_servers = [this](const std::vector<Saved>&) {
            order.push_back("servers.json");
            ++server_saves;
        };
        s.save_app_choices = [this](const AppState&) {
            order.push_back("app.json");
            ++choice_saves;
        };
        s.bring_mods_back = [this](AppState&) { ++mods_back; };
        s.copy_to_clipboard = [this](const std::string& t) { clipboard.push_back(t); };
        s.close_window = [this] { ++closes; };
        return s;
    }
};

// Builds a state in the middle of a join. The overlay page and the launch state are set to busy
// values on purpose, so that the tests for clearing can see them change.
AppState joining(JoinStage stage) {
    AppState state;
    JoinProgress j;
    j.stage = std::move(stage);
    j.key = long_code;
    j.code = long_code;
    j.name = "Isla";
    j.discord = "https://discord.gg/isla";
    // The stored target holds the old fingerprint, while the accept test's failure carries the new
    // one. That shows which of the two reaches the launch.
    j.target = LaunchTarget{"10.0.0.5:30111", old_fp, "ticket"};
    state.join = j;
    state.overlay_page = overlay_join;
    state.launch_state = launch_state::Launching{};
    return state;
}

TEST(JoinFrame, ClosesWithoutAJoinAndPromotesInTheState) {
    AppState empty;
    empty.overlay_page = overlay_join;
    // Without a join there is nothing to draw: the frame returns nullopt and also closes the
    // overlay page that was left open.
    EXPECT_EQ(join_frame(empty, Instant{}), std::nullopt);
    EXPECT_EQ(empty.overlay_page, overlay_none);

    AppState state = joining(join_stage::RequestingAccess{});
    state.join->first_join = true;
    // Started at 1 s and drawn at 2 s, the join has waited 1 s, more than the 600 ms that
    // promote_first_join asks for.
    state.join->started_at = Instant{} + 1s;
    auto copy = join_frame(state, Instant{} + 2s);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stage, JoinStage(join_stage::PreparingFirstJoin{}));
    // The promotion has to reach the stored join as well as the returned copy, or the state would
    // still say RequestingAccess after the frame.
    EXPECT_EQ(state.join->stage, JoinStage(join_stage::PreparingFirstJoin{}));

    AppState frozen = joining(join_stage::RequestingAccess{});
    // first_join is set and 5 s are on the clock, so the frozen flag is what keeps the stage where
    // it is.
    frozen.frozen = true;
    frozen.join->first_join = true;
    EXPECT_EQ(join_frame(frozen, Instant{} + 5s)->stage, JoinStage(join_stage::RequestingAccess{}));
}

TEST(JoinButtons, StopAndBack) {
    struct Case {
        std::string id;
        Screen before, after;
    };
    // The Start screen separates the two buttons: "stop" leaves Start{2, true} as it was, while
    // "back" turns Start{1, false} into the list. A server page stays open with both.
    const std::vector<Case> cases = {
        {"stop", screen::List{}, screen::List{}},
        {"stop", screen::ServerPage{long_code}, screen::ServerPage{long_code}},
        {"stop", screen::Start{2, true}, screen::Start{2, true}},
        {"back", screen::List{}, screen::List{}},
        {"back", screen::Start{1, false}, screen::List{}},
        {"back", screen::ServerPage{long_code}, screen::ServerPage{long_code}},
    };
    for (const Case& c : cases) {
        AppState state = joining(join_stage::VerifyingServer{});
        state.screen = c.before;
        Recorder rec;
        EXPECT_TRUE(apply_join_button(state, c.id, rec.services(), false));
        EXPECT_FALSE(state.join);
        EXPECT_EQ(state.launch_state, LaunchState(launch_state::None{}));
        EXPECT_EQ(state.overlay_page, overlay_none);
        EXPECT_EQ(state.screen, c.after) << c.id;
        EXPECT_TRUE(rec.joins.empty());
    }
}

TEST(JoinButtons, RetryStartsAgainWithTheKeyAfterClearing) {
    AppState state = joining(JoinFailure(join_failure::NotListed{}));
    // The key now differs from the code, so passing the code to start_join would fail. As the join
    // is already gone when start_join runs, the key must be taken out before the clearing.
    state.join->key = "the-card-key";
    Recorder rec;
    EXPECT_TRUE(apply_join_button(state, "retry", rec.services(), true));
    EXPECT_EQ(rec.joins, std::vector<std::string>{"the-card-key"});
    EXPECT_FALSE(rec.join_present_at_start);
    EXPECT_EQ(state.launch_state, LaunchState(launch_state::None{}));
}

TEST(JoinButtons, ReportOpensTheFormForTheServer) {
    AppState state = joining(JoinFailure(join_failure::FingerprintMismatch{}));
    Recorder rec;
    EXPECT_TRUE(apply_join_button(state, "report", rec.services(), true));
    EXPECT_FALSE(state.join);
    EXPECT_EQ(state.overlay_page, overlay_report);
    ASSERT_TRUE(state.report_form);
    // The form needs the code and name of a join that the same button clears, so they must be read
    // first. Comparing whole forms also checks that the remaining fields keep their defaults.
    ReportForm expected;
    expected.code = long_code;
    expected.name = "Isla";
    EXPECT_EQ(*state.report_form, expected);
}

TEST(JoinButtons, AcceptOnlyForAChangedIdentityWithATarget) {
    // Three stages that must refuse "accept": another identity failure, a failure of the list, and
    // a stage that is no failure at all.
    for (JoinStage stage : {JoinStage(JoinFailure(join_failure::FingerprintMismatch{})),
                            JoinStage(JoinFailure(join_failure::ListError{"x"})),
                            JoinStage(join_stage::GettingReady{})}) {
        AppState state = joining(stage);
        const AppState before = state;
        Recorder rec;
        EXPECT_FALSE(apply_join_button(state, "accept", rec.services(), true));
        EXPECT_EQ(state.join, before.join);
        EXPECT_TRUE(rec.launches.empty());
    }
    AppState no_target = joining(JoinFailure(join_failure::FingerprintChanged{new_fp}));
    // The failure is the right one here, but without a target there is no address to launch, so
    // the button reports that it did nothing.
    no_target.join->target.reset();
    // This Recorder also serves the successful case below, whose exact comparisons would show
    // anything the refused press had left behind.
    Recorder rec;
    EXPECT_FALSE(apply_join_button(no_target, "accept", rec.services(), true));
    EXPECT_TRUE(rec.launches.empty());

    AppState state = joining(JoinFailure(join_failure::FingerprintChanged{new_fp}));
    EXPECT_TRUE(apply_join_button(state, "accept", rec.services(), true));
    EXPECT_EQ(rec.upserts, (std::vector<Upsert>{{long_code, new_fp, "Isla"}}));
    // The launch target is put together from two sources: address and ticket come from the stored
    // target, the fingerprint from the failure the user accepted.
    EXPECT_EQ(rec.launches,
              (std::vector<Launch>{{long_code, "Isla", LaunchTarget{"10.0.0.5:30111", new_fp, "ticket"}}}));
    // The accepted identity is upserted and both saves are made before the launch starts.
    EXPECT_EQ(rec.order, (std::vector<std::string>{"upsert", "servers.json", "app.json", "launch"}));
    EXPECT_EQ(state.join->stage, JoinStage(join_stage::GettingReady{}));
    EXPECT_EQ(state.join->target->fingerprint, old_fp);  // the stored target is not changed
}

TEST(LaunchForJoin, KeepsASavedNameAndPassesTheJoinName) {
    AppState named = joining(join_stage::VerifyingServer{});
    // This saved entry has the same code and fingerprint as the launch and already has a name, so
    // the upsert below must not offer "Isla" in its place. The launch still gets the join's name.
    named.profile.servers.push_back({"", old_fp, "My name for it", 0, true, long_code});
    Recorder rec;
    const LaunchTarget target{"10.0.0.5:30111", old_fp, "t"};
    launch_for_join(named, long_code, target, rec.services());
    EXPECT_EQ(rec.upserts, (std::vector<Upsert>{{long_code, old_fp, ""}}));
    EXPECT_EQ(rec.launches, (std::vector<Launch>{{long_code, "Isla", target}}));

    AppState unnamed = joining(join_stage::VerifyingServer{});
    // The same entry without a name: now the join's name is handed to the upsert and fills the
    // gap.
    unnamed.profile.servers.push_back({"", old_fp, "", 0, true, long_code});
    Recorder rec2;
    launch_for_join(unnamed, long_code, target, rec2.services());
    EXPECT_EQ(rec2.upserts, (std::vector<Upsert>{{long_code, old_fp, "Isla"}}));
    EXPECT_EQ(rec2.server_saves, 1);
    EXPECT_EQ(rec2.choice_saves, 1);
}

TEST(LaunchForJoin, WithoutAJoinTheNameIsEmpty) {
    AppState state;
    Recorder rec;
    JoinServices s = rec.services();
    std::vector<Launch> launches;
    // The Recorder's own launch service asserts that a join exists, so it is replaced for this
    // test. The other services still write to rec.
    s.launch_from_window = [&](AppState& st, const std::string& c, const std::string& n, const LaunchTarget& t) {
        EXPECT_FALSE(st.join);
        launches.push_back({c, n, t});
    };
    launch_for_join(state, long_code, LaunchTarget{"a:1", old_fp, ""}, s);
    EXPECT_EQ(rec.upserts, (std::vector<Upsert>{{long_code, old_fp, ""}}));
    EXPECT_EQ(launches, (std::vector<Launch>{{long_code, "", LaunchTarget{"a:1", old_fp, ""}}}));
}

TEST(JoinButtons, ModsBackCloseCopyAndUnknown) {
    AppState state = joining(join_stage::Ready{false, true, false});
    Recorder rec;
    EXPECT_TRUE(apply_join_button(state, "mods-back", rec.services(), true));
    EXPECT_EQ(rec.mods_back, 1);
    EXPECT_TRUE(apply_join_button(state, "close", rec.services(), true));
    EXPECT_EQ(rec.closes, 1);
    EXPECT_TRUE(state.join);  // neither ends the join

    EXPECT_TRUE(apply_join_button(state, "join-copy-discord", rec.services(), true));
    EXPECT_EQ(rec.clipboard, std::vector<std::string>{"https://discord.gg/isla"});
    // The last argument of apply_join_button chooses the language of the notice: true gives
    // Spanish, false English.
    EXPECT_EQ(state.notice_text, "Enlace de Discord copiado.");
    EXPECT_TRUE(apply_join_button(state, "join-copy-discord", rec.services(), false));
    EXPECT_EQ(state.notice_text, "Discord link copied.");

    const AppState before = state;
    // Button ids are matched with their case, so "Back" is not "back". An unknown id returns false
    // and leaves the join and the overlay page alone.
    EXPECT_FALSE(apply_join_button(state, "Back", rec.services(), false));
    EXPECT_FALSE(apply_join_button(state, "", rec.services(), false));
    EXPECT_EQ(state.join, before.join);
    EXPECT_EQ(state.overlay_page, before.overlay_page);
}

}  // namespace
}  // namespace kalv
