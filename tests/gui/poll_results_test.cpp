// Applying worker results to the window state: every variant, results of an
// older list generation or of a join, report or launch that is no longer
// current left without effect, several results of one frame applied in
// order, the runner choice, and the Local tab's dot.
#include "gui/app/poll_results.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/lista/join/launch_from_window.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;

// Feeds worker results into apply_worker_result and checks what they leave in AppState. Fixture
// supplies the state and replaces its services with recorders and fixed clocks, so launches, saves
// and status checks are noted but not carried out. A result is matched with what the window waits
// for at that moment: list pages by generation, joins and reports by code, launches by
// launch_state. One that no longer matches changes nothing. The last test sends results through a
// channel for poll_results to empty, where order matters because page 1 replaces the rows and
// later pages append.
const std::string code_a = "kalv-aaaa-aaaa-aaaa-aaaa-aaaa";
const std::string code_b = "kalv-bbbb-bbbb-bbbb-bbbb-bbbb";
const std::string fp_a(64, 'a');
const std::string fp_b(64, 'b');
// Away from zero, so a stamp taken from this clock can't be mistaken for a default time.
const Instant t0 = Instant{} + 1000s;

Row row(std::string code, std::string name, std::vector<std::string> tags = {}) {
    Row r;
    r.code = std::move(code);
    r.name = std::move(name);
    r.tags = std::move(tags);
    return r;
}

// The answer carries an empty PageQuery whatever the test is about, so a test on filters has to
// set state.last_query. The number goes both into the page and into the result around it.
worker_result::ListPage page(std::uint64_t generation, std::uint32_t number, std::vector<Row> rows,
                             std::uint32_t total) {
    Page p;
    p.page = number;
    p.total = total;
    p.servers = std::move(rows);
    return worker_result::ListPage{PageAnswer{p, PageQuery{}}, generation, number};
}

// A failure has no Page inside, so the number beside it is what tells a failed first page from a
// failed later one.
worker_result::ListPage failed_page(std::uint64_t generation, std::uint32_t number, std::string error) {
    return worker_result::ListPage{fail(std::move(error)), generation, number};
}

// kind takes either a RunnerKind or an error from fail, for a program that was not recognised as a
// runner.
RunnerRow runner(std::string program, Result<RunnerKind> kind, bool mods_off = false) {
    RunnerRow r;
    r.record.program = std::move(program);
    r.kind = std::move(kind);
    r.details.native_mods_off = mods_off;
    return r;
}

// A state whose services record what they were asked.
struct Fixture {
    AppState state;
    std::vector<LaunchRequest> launches;
    std::vector<std::string> status_checks;
    std::vector<std::filesystem::path> resolved;  // mirn of each setup resolve
    int saves = 0;
    int show_reads = 0;
    std::optional<std::string> show;

    // The services capture this, so a Fixture has to stay where it was built: a copy would go on
    // recording into the first one. Generation 3 is the current one for all the pages below.
    Fixture() {
        state.list_generation = 3;
        state.services.start_launch = [this](LaunchRequest r) { launches.push_back(std::move(r)); };
        state.services.save_app_choices = [this](const AppState&) { ++saves; };
        // Leaves an entry with nothing in it for the address, which is how a check that was asked
        // but not yet answered looks.
        state.services.start_status_check = [this](AppState& s, const std::string& address, const std::string&) {
            status_checks.push_back(address);
            s.status_answers[address] = std::nullopt;
        };
        // The profile's mirn path comes back as runner_program, so a test can tell which runner a
        // setup was made for.
        state.services.resolve_setup = [this](const Profile& p, const LauncherSettings&, const std::filesystem::path&,
                                              const std::vector<RunnerRecord>&) -> Result<RunnerSetup> {
            resolved.push_back(p.mirn.value_or(""));
            RunnerSetup setup;
            setup.runner_program = p.mirn.value_or("");
            return setup;
        };
        // Both clocks stand still, so stamps can be compared exactly and no time passes between
        // two results of one test.
        state.services.now = [] { return t0; };
        state.services.unix_now = [] { return std::uint64_t{1700000000}; };
        state.services.show_value = [this] {
            ++show_reads;
            return show;
        };
    }

    void apply(WorkerResult result, bool spanish = false) { apply_worker_result(state, std::move(result), spanish); }

    // Puts a join in progress at the given stage, with the join page open. key is copied from code
    // before code is moved away; the other way round, key would be taken from a moved-from string.
    void joining(std::string code, JoinStage stage = join_stage::RequestingAccess{}) {
        JoinProgress join;
        join.key = code;
        join.code = std::move(code);
        join.name = "Vice Drift Club";
        join.stage = std::move(stage);
        state.join = join;
        state.overlay_page = overlay_join;
    }
};

// Page 1 replaces the old row, while page 2 goes behind the two rows already there and reports the
// number of rows held. The third result is an empty page 2 in Spanish, so the count stays at 3.
TEST(PollResults, FirstPageReplacesRowsAndLaterPagesAppendWithANotice) {
    Fixture f;
    f.state.list_rows = {row("kalv-old", "old")};
    f.state.more_loading = true;
    f.apply(page(3, 1, {row(code_a, "A", {"roleplay"}), row(code_b, "B", {"carreras"})}, 3));
    EXPECT_EQ(f.state.list_rows.size(), 2u);
    EXPECT_EQ(f.state.list_status, list_loaded_status);
    EXPECT_EQ(f.state.list_total, 3u);
    EXPECT_EQ(f.state.largest_total, 3u);
    EXPECT_EQ(f.state.list_page, 1u);
    EXPECT_FALSE(f.state.more_loading);
    EXPECT_EQ(f.state.known_tags, (std::set<std::string>{"carreras", "roleplay"}));
    // Rows of a list page also fill lookups, so a server's row can be found by code without a
    // CodeRow result.
    ASSERT_TRUE(f.state.lookups.contains(code_a));
    EXPECT_EQ(f.state.lookups.at(code_a)->name, "A");
    EXPECT_TRUE(f.state.notice_text.empty());

    f.apply(page(3, 2, {row("kalv-cccc", "C")}, 3));
    EXPECT_EQ(f.state.list_rows.size(), 3u);
    EXPECT_EQ(f.state.list_rows.back().name, "C");
    EXPECT_EQ(f.state.list_page, 2u);
    EXPECT_EQ(f.state.notice_text, "3 of 3 loaded.");
    f.apply(page(3, 2, {}, 3), true);
    EXPECT_EQ(f.state.notice_text, "Cargados 3 de 3.");
}

// A first page after more were loaded (a re-sort, a refresh) keeps the
// status bar's count true; any other notice stays as it was.
TEST(PollResults, AFirstPageKeepsTheLoadedCountTrue) {
    // The notice is rewritten only when the whole of it is the count sentence: it needs a number
    // in front, and nothing may follow the final stop. With two rows of 120, "100 of 120 loaded."
    // becomes "2 of 120 loaded.", while the two near misses stay as they are.
    struct Case {
        const char* before;
        bool spanish;
        const char* after;
    };
    const Case cases[] = {
        {"100 of 120 loaded.", false, "2 of 120 loaded."},
        {"Cargados 100 de 120.", true, "Cargados 2 de 120."},
        {"Report sent.", false, "Report sent."},
        {"of 120 loaded.", false, "of 120 loaded."},
        {"100 of 120 loaded. Again", false, "100 of 120 loaded. Again"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Fixture f;
        f.state.notice_text = c.before;
        f.apply(page(3, 1, {row(code_a, "A"), row(code_b, "B")}, 120), c.spanish);
        EXPECT_EQ(f.state.notice_text, c.after);
    }
}

TEST(PollResults, PageOfAnOlderGenerationChangesNothing) {
    Fixture f;
    f.state.list_rows = {row(code_a, "A")};
    f.state.list_total = 1;
    f.state.list_page = 1;
    f.state.list_status = list_loaded_status;
    f.state.more_loading = true;
    // Any generation other than the current 3 is stale, the higher 4 as well as the lower 2, so
    // the comparison has to be for equality and not for an older number alone.
    for (auto stale : {page(2, 1, {row(code_b, "B", {"x"})}, 9), failed_page(2, 1, "the list did not answer"),
                       page(4, 2, {row(code_b, "B")}, 9)}) {
        f.apply(stale);
        EXPECT_EQ(f.state.list_rows, (std::vector<Row>{row(code_a, "A")}));
        EXPECT_EQ(f.state.list_total, 1u);
        EXPECT_EQ(f.state.list_page, 1u);
        EXPECT_EQ(f.state.list_status, list_loaded_status);
        // The flag belongs to the request of the current generation, which is still unanswered, so
        // a stale answer must not clear it.
        EXPECT_TRUE(f.state.more_loading);
        EXPECT_TRUE(f.state.known_tags.empty());
        EXPECT_TRUE(f.state.lookups.empty());
        EXPECT_TRUE(f.state.notice_text.empty());
    }
}

TEST(PollResults, FailedPagesShowTheFailedListOrANotice) {
    Fixture f;
    f.state.list_rows = {row(code_a, "A")};
    f.state.list_status = list_loaded_status;
    f.state.more_loading = true;
    // A later page that fails costs nothing already shown: rows and status stay, and the error
    // appears only as a notice. A first page that fails, further down, turns the status to failed.
    f.apply(failed_page(3, 2, "the list did not answer in 15 s"));
    EXPECT_EQ(f.state.list_rows.size(), 1u);  // page 1's rows stay
    EXPECT_EQ(f.state.list_status, list_loaded_status);
    // The timeout text is replaced by a message meant for the player, while "down" below is shown
    // unchanged.
    EXPECT_EQ(f.state.notice_text, "Can't reach the server list. Check your internet connection.");
    EXPECT_FALSE(f.state.more_loading);

    f.state.list_status = list_loading_status;
    f.apply(failed_page(3, 1, "down"));
    EXPECT_EQ(f.state.list_status, list_failed_status);
    EXPECT_EQ(f.state.notice_text, "down");
}

// An unfiltered query counts the whole list, so its total is taken even when smaller, 40 to 12. A
// narrowed query can only raise the value: totals of 12 and 39 leave 40, and 60 lifts it to 60.
TEST(PollResults, LargestTotalGrowsOnlyFromUnfilteredQueriesOrLargerTotals) {
    struct Case {
        PageQuery last;
        std::uint32_t before, total, after;
    };
    PageQuery filtered;
    filtered.lang = "es";
    PageQuery searched;
    searched.q = "drift";
    PageQuery free_only;
    free_only.free = true;
    for (const Case& c : {Case{PageQuery{}, 40, 12, 12}, Case{filtered, 40, 12, 40}, Case{searched, 40, 60, 60},
                          Case{free_only, 40, 39, 40}}) {
        Fixture f;
        // The decision rests on state.last_query. The query inside the answer is empty in all four
        // cases, and going by that one would turn 40 into 12 in the filtered case.
        f.state.last_query = c.last;
        f.state.largest_total = c.before;
        f.apply(page(3, 1, {}, c.total));
        EXPECT_EQ(f.state.largest_total, c.after);
    }
}

TEST(PollResults, LanguageCountsRaiseTheLargestTotalAndAnErrorIsIgnored) {
    Fixture f;
    f.state.largest_total = 5;
    f.state.language_counts = {{"es", 1}};
    f.apply(worker_result::LanguageList{fail("down")});
    EXPECT_EQ(f.state.language_counts, (std::vector<Language>{{"es", 1}}));
    // The counts add up to 4 + 3 = 7, which is above 5, so largest_total rises. The later sum of 1
    // leaves it at 7, as this result only ever raises it.
    f.apply(worker_result::LanguageList{Languages{{{"es", 4}, {"en", 3}}}});
    EXPECT_EQ(f.state.largest_total, 7u);
    EXPECT_EQ(f.state.language_counts.size(), 2u);
    f.apply(worker_result::LanguageList{Languages{{{"es", 1}}}});
    EXPECT_EQ(f.state.largest_total, 7u);
}

TEST(PollResults, LookupOfAShortCodeIsKeptUnderBothCodesAndRenamesTheSavedServer) {
    Fixture f;
    f.state.screen = screen::ServerPage{"abc234"};
    f.state.profile.servers = {Saved{"", fp_a, "Old name", 0, false, code_a}};
    // The row's own code differs from the short one that was asked for, so it is stored under
    // both, and the open page moves on to the full code. The saved server is found by the full
    // code as well, and a changed name causes one save.
    f.apply(worker_result::CodeRow{"abc234", row(code_a, "Costa Norte RP", {"roleplay"})});
    ASSERT_TRUE(f.state.lookups.contains("abc234"));
    ASSERT_TRUE(f.state.lookups.contains(code_a));
    EXPECT_EQ(std::get<screen::ServerPage>(f.state.screen).key, code_a);
    EXPECT_EQ(f.state.profile.servers[0].name, "Costa Norte RP");
    EXPECT_EQ(f.saves, 1);
    EXPECT_TRUE(f.state.known_tags.contains("roleplay"));

    // The same name again saves nothing; an error is stored under the code.
    f.apply(worker_result::CodeRow{code_a, row(code_a, "Costa Norte RP")});
    EXPECT_EQ(f.saves, 1);
    // An error makes an entry too, so a code whose lookup failed can be told from one with no
    // answer yet.
    f.apply(worker_result::CodeRow{code_b, fail("not on the list now")});
    ASSERT_TRUE(f.state.lookups.contains(code_b));
    EXPECT_FALSE(f.state.lookups.at(code_b).has_value());
}

TEST(PollResults, ResolveOfAJoinThatIsNotCurrentIsIgnored) {
    const JoinTarget target{code_a, "1.2.3.4:7777", fp_a, "t"};
    struct Case {
        std::optional<std::string> join_code;
        JoinStage stage;
    };
    // In turn: no join at all, a join of another server, a join that has already failed, and one
    // that is past the resolve step. The last two have the right code, so the stage has to be
    // checked as well as the code.
    for (const Case& c : {Case{std::nullopt, join_stage::RequestingAccess{}},
                          Case{code_b, join_stage::RequestingAccess{}},
                          Case{code_a, JoinFailure(join_failure::NotListed{})},
                          Case{code_a, join_stage::GettingReady{}}}) {
        Fixture f;
        if (c.join_code) f.joining(*c.join_code, c.stage);
        const auto before = f.state.join;
        f.apply(worker_result::Join{code_a, target});
        EXPECT_EQ(f.state.join, before);
        EXPECT_TRUE(f.launches.empty());
        EXPECT_TRUE(std::holds_alternative<launch_state::None>(f.state.launch_state));
    }
}

TEST(PollResults, FailedResolveBecomesTheJoinFailureOfItsText) {
    struct Case {
        std::string error;
        JoinFailure failure;
    };
    // The error text decides the failure. The first text holds both "not this code" and 404, so
    // that wording has to win over the 404, or the case would end as NotListed. A text that fits
    // none of the known ones is kept whole in ListError.
    for (const Case& c : {Case{"the list says: not this code (404)", join_failure::FingerprintMismatch{}},
                          Case{"HTTP 404 no such server", join_failure::NotListed{}},
                          Case{"not listed", join_failure::NotListed{}},
                          Case{"the list did not answer in 15 s", join_failure::ListError{"the list did not answer in 15 s"}}}) {
        Fixture f;
        f.joining(code_a, join_stage::PreparingFirstJoin{});
        f.apply(worker_result::Join{code_a, fail(c.error)});
        ASSERT_TRUE(f.state.join);
        EXPECT_EQ(f.state.join->stage, JoinStage(c.failure)) << c.error;
        EXPECT_TRUE(f.launches.empty());
    }
}

TEST(PollResults, ResolvedJoinGoesOnToTheLaunch) {
    Fixture f;
    f.joining(code_a);
    f.state.player_name = "Nadia";
    f.state.runners = {runner("/r/mirn.exe", RunnerKind::mirn)};
    f.state.selected_runner = 0;
    // Address, fingerprint and ticket of the answer go both into join.target and into the line of
    // the launch. The rest of the request comes from the state: the server name from the join, the
    // player name, and the program from the selected runner.
    f.apply(worker_result::Join{code_a, JoinTarget{code_a, "1.2.3.4:7777", fp_a, "ticket"}});
    ASSERT_TRUE(f.state.join);
    EXPECT_EQ(f.state.join->stage, JoinStage(join_stage::GettingReady{}));
    EXPECT_EQ(f.state.join->target, (LaunchTarget{"1.2.3.4:7777", fp_a, "ticket"}));
    ASSERT_EQ(f.launches.size(), 1u);
    const LaunchRequest& r = f.launches[0];
    EXPECT_EQ(r.key, code_a);
    EXPECT_EQ(r.line, (ServerLine{"1.2.3.4:7777", fp_a, "ticket"}));
    EXPECT_EQ(r.options.server_name, "Vice Drift Club");
    EXPECT_EQ(r.player_name, "Nadia");
    EXPECT_EQ(r.profile.mirn, std::filesystem::path("/r/mirn.exe"));
    // Launching has to be set along with the request, because a launch result that finds the state
    // at None is ignored.
    EXPECT_TRUE(std::holds_alternative<launch_state::Launching>(f.state.launch_state));
    // The saved server of the code is remembered before the launch.
    ASSERT_EQ(f.state.profile.servers.size(), 1u);
    EXPECT_EQ(f.state.profile.servers[0].code, code_a);
    EXPECT_EQ(f.state.profile.servers[0].fingerprint, fp_a);
    // At least one save, not exactly one: the test leaves open how many steps on the way to the
    // launch save the choices.
    EXPECT_GE(f.saves, 1);
}

TEST(PollResults, ResolveWithAnotherFingerprintThanTheSavedOneStopsAtIdentityChanged) {
    Fixture f;
    f.joining(code_a);
    // The saved server knows fp_a and the list now answers fp_b, so the join stops before any
    // launch. The failure carries the new fingerprint, and the resolved target is kept in the
    // join.
    f.state.profile.servers = {Saved{"", fp_a, "Vice", 5, false, code_a}};
    f.apply(worker_result::Join{code_a, JoinTarget{code_a, "1.2.3.4:7777", fp_b, ""}});
    EXPECT_EQ(f.state.join->stage, JoinStage(JoinFailure(join_failure::FingerprintChanged{fp_b})));
    EXPECT_TRUE(f.state.join->target.has_value());
    EXPECT_TRUE(f.launches.empty());

    // The same fingerprint in other letter case is the same identity.
    Fixture g;
    g.joining(code_a);
    // Compared byte for byte, 64 times A and 64 times a would differ, and this join would stop
    // like the one above.
    std::string upper(64, 'A');
    g.state.profile.servers = {Saved{"", upper, "Vice", 5, false, code_a}};
    g.apply(worker_result::Join{code_a, JoinTarget{code_a, "1.2.3.4:7777", fp_a, ""}});
    EXPECT_EQ(g.launches.size(), 1u);
}

TEST(PollResults, ReportAnswers) {
    struct Case {
        Result<void> sent;
        bool open_for_code;
        bool marked_sent;
        std::optional<std::string> error;
        std::string notice;
    };
    // HTTP 429, an earlier report and too many reports all count as sent, but without the notice
    // that a real success shows. Other errors are put into the form and leave the code unmarked.
    const std::vector<Case> cases = {
        {Result<void>{}, true, true, std::nullopt, "Report sent."},
        {fail("HTTP 429"), true, true, std::nullopt, ""},
        {fail("you already reported it"), true, true, std::nullopt, ""},
        {fail("too many reports"), true, true, std::nullopt, ""},
        {fail("the list did not answer"), true, false, "the list did not answer", ""},
        {Result<void>{}, false, false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        ReportForm form;
        // With the form open for code_b, the answer for code_a has nobody waiting for it: sending
        // stays true and code_a is not added to reported_codes, even though that report succeeded.
        form.code = c.open_for_code ? code_a : code_b;
        form.sending = true;
        f.state.report_form = form;
        f.apply(worker_result::Report{code_a, c.sent});
        ASSERT_TRUE(f.state.report_form);
        EXPECT_EQ(f.state.report_form->sent, c.marked_sent);
        EXPECT_EQ(f.state.report_form->error, c.error);
        EXPECT_EQ(f.state.report_form->sending, !c.open_for_code);
        EXPECT_EQ(f.state.reported_codes.contains(code_a), c.marked_sent);
        EXPECT_EQ(f.state.notice_text, c.notice);
    }
    // With no form open the answer is dropped in the same way; it neither opens a form nor marks
    // the code.
    Fixture closed;
    closed.apply(worker_result::Report{code_a, Result<void>{}});
    EXPECT_FALSE(closed.state.report_form);
    EXPECT_TRUE(closed.state.reported_codes.empty());
}

// The code is built from r.name, since name has already been moved from by then.
LocalRow local(std::string name) {
    LocalRow r;
    r.name = std::move(name);
    r.code = "local " + r.name;
    return r;
}

TEST(PollResults, LocalTabDot) {
    struct Case {
        std::vector<std::string> old_names, new_names;
        bool viewing, marker_before, marker_after;
    };
    // Viewing the tab clears the dot in each case. Otherwise a new server sets it, an empty result
    // clears it, and a list that only shrank leaves it as it was: {A, B} to {A} keeps true, and
    // {A, B} to {B} keeps false.
    const std::vector<Case> cases = {
        {{}, {"A"}, false, false, true},        {{}, {"A"}, true, true, false},
        {{"A"}, {}, false, true, false},        {{"A"}, {"A", "B"}, false, false, true},
        {{"A"}, {"A", "B"}, true, true, false}, {{"A", "B"}, {"A"}, true, true, false},
        {{"A", "B"}, {"A"}, false, true, true}, {{"A", "B"}, {"B"}, false, false, false},
    };
    for (const Case& c : cases) {
        AppState state;
        for (const auto& n : c.old_names) state.local_servers.push_back(local(n));
        std::vector<LocalRow> found;
        for (const auto& n : c.new_names) found.push_back(local(n));
        state.local_new_marker = c.marker_before;
        state.local_search_running = true;
        set_local_servers(state, found, c.viewing);
        EXPECT_EQ(state.local_new_marker, c.marker_after);
        EXPECT_EQ(state.local_servers, found);
        EXPECT_FALSE(state.local_search_running);
        EXPECT_TRUE(state.local_searched);
    }
}

TEST(PollResults, LocalServersCountAsSeenOnlyOnTheLocalTabOfTheList) {
    // The servers count as seen only with the Local tab chosen and no overlay open; the join page
    // over that same tab leaves the dot on.
    for (auto [tab, overlay, seen] : {std::tuple{local_tab, overlay_none, true}, std::tuple{std::uint8_t{0}, overlay_none, false},
                                      std::tuple{local_tab, overlay_join, false}}) {
        Fixture f;
        f.state.list_tab = tab;
        f.state.overlay_page = overlay;
        f.apply(worker_result::LocalServers{{local("Casa")}});
        EXPECT_EQ(f.state.local_new_marker, !seen);
    }
}

TEST(PollResults, RunnersArriveChooseARunnerAndAskTheSavedStatusesOnce) {
    Fixture f;
    f.state.detecting_runners = true;
    f.state.profile.servers = {Saved{"10.0.0.1:7777", fp_a, "LAN", 0, false, ""},
                               Saved{"", fp_b, "Listed", 0, false, code_b}};
    f.show = "no-such-scene";
    // The runner at 2 is the first usable one but has its native mods off, so the one at 3 is
    // preferred. The error at 0 and the mirn_no_mods kind at 1 are not usable and can't be chosen.
    f.apply(worker_result::Runners{{runner("/a/none.exe", fail("not a runner")),
                                    runner("/b/mirn.exe", RunnerKind::mirn_no_mods),
                                    runner("/c/pelta.exe", RunnerKind::pelta, true),
                                    runner("/d/mirn.exe", RunnerKind::mirn)}});
    EXPECT_FALSE(f.state.detecting_runners);
    EXPECT_EQ(f.state.runners.size(), 4u);
    EXPECT_EQ(f.state.selected_runner, std::optional<std::size_t>(3));
    // Only usable runners get settings; the selected one's are copied.
    EXPECT_EQ(f.resolved, (std::vector<std::filesystem::path>{"/c/pelta.exe", "/d/mirn.exe"}));
    EXPECT_FALSE(f.state.runners[0].launch_settings);
    EXPECT_FALSE(f.state.runners[1].launch_settings);
    ASSERT_TRUE(f.state.runner_launch && *f.state.runner_launch);
    EXPECT_EQ((*f.state.runner_launch)->runner_program, std::filesystem::path("/d/mirn.exe"));
    // The second saved server has a code but no address, so there is nothing to probe and only the
    // first one is asked.
    EXPECT_EQ(f.status_checks, (std::vector<std::string>{"10.0.0.1:7777"}));
    EXPECT_EQ(f.state.last_status_refresh, t0);
    EXPECT_EQ(f.show_reads, 1);

    // An empty detection also takes back the earlier choice: index 3 would point past the end of
    // the new, empty list, and the copied settings would belong to a runner that is gone.
    f.apply(worker_result::Runners{{}});
    EXPECT_EQ(f.status_checks.size(), 1u);  // refreshed already
    EXPECT_EQ(f.show_reads, 1);             // read once per run
    EXPECT_FALSE(f.state.selected_runner);
    EXPECT_FALSE(f.state.runner_launch);
}

TEST(PollResults, RunnersOnTheStartScreenAskNoStatuses) {
    Fixture f;
    f.state.screen = screen::Start{};
    f.state.profile.servers = {Saved{"10.0.0.1:7777", fp_a, "LAN", 0, false, ""}};
    f.apply(worker_result::Runners{{}});
    EXPECT_TRUE(f.status_checks.empty());
    // The time stays empty as well, so the skipped refresh is not recorded as done.
    EXPECT_FALSE(f.state.last_status_refresh);
}

TEST(PollResults, PickSelectedRunnerPrefersTheProfilesThenModsOnThenAnyUsable) {
    struct Case {
        std::optional<std::string> mirn;
        std::vector<RunnerRow> runners;
        std::optional<std::size_t> chosen;
    };
    // In turn: the profile's runner wins even with its mods off; a mirn_no_mods runner is passed
    // over even when the profile names it; mods on beats an earlier place in the list; a runner
    // with mods off is taken when no other is usable; and with none usable nothing is chosen.
    const std::vector<Case> cases = {
        {"/c.exe", {runner("/a.exe", RunnerKind::mirn), runner("/c.exe", RunnerKind::pelta, true)}, 1},
        {"/c.exe", {runner("/c.exe", RunnerKind::mirn_no_mods), runner("/a.exe", RunnerKind::mirn)}, 1},
        {std::nullopt, {runner("/p.exe", RunnerKind::pelta, true), runner("/a.exe", RunnerKind::mirn)}, 1},
        {std::nullopt, {runner("/p.exe", RunnerKind::pelta, true), runner("/x.exe", fail("?"))}, 0},
        {std::nullopt, {runner("/x.exe", fail("?")), runner("/n.exe", RunnerKind::mirn_no_mods)}, std::nullopt},
    };
    for (const Case& c : cases) {
        AppState state;
        if (c.mirn) state.profile.mirn = *c.mirn;
        state.runners = c.runners;
        // Stands for a note left by an earlier choice. It has to go once a runner is chosen, while
        // a state without a runner must have a note.
        state.runner_note = "note";
        pick_selected_runner(state);
        EXPECT_EQ(state.selected_runner, c.chosen);
        EXPECT_EQ(state.runner_note.has_value(), !c.chosen.has_value());
    }
}

TEST(PollResults, StatusAnswersReplaceTheEntryOfTheirAddress) {
    Fixture f;
    // An entry has two layers: the outer optional is empty while the answer is awaited, and the
    // inner one is empty when the check brought no answer.
    f.state.status_answers["1.2.3.4:7777"] = std::nullopt;
    ProbeRow probe{"Vice", "desc", {"ana"}, {"roleplay"}, 3, 32, 41};
    f.apply(worker_result::Probe{"1.2.3.4:7777", probe});
    const StatusEntry& entry = f.state.status_answers.at("1.2.3.4:7777");
    ASSERT_TRUE(entry && *entry);
    EXPECT_EQ((*entry)->name, std::optional<std::string>("Vice"));
    EXPECT_EQ((*entry)->players, 3u);
    EXPECT_EQ((*entry)->slots, 32u);
    EXPECT_EQ((*entry)->ping_ms, 41u);
    EXPECT_EQ((*entry)->player_names, (std::vector<std::string>{"ana"}));
    // Here the nullopt ends up in the inner layer: the entry counts as answered but holds no row,
    // and the earlier players and ping are gone.
    f.apply(worker_result::Probe{"1.2.3.4:7777", std::nullopt});
    const StatusEntry& failed = f.state.status_answers.at("1.2.3.4:7777");
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->has_value());
}

// A launch that started with its join still pending. Files moved aside are optional, so a test can
// choose whether there is something for the aside note to list.
LaunchReport started_report(bool with_aside) {
    LaunchReport report;
    report.started = true;
    report.join_pending = true;
    if (with_aside) report.aside.moved = {"other.asi"};
    return report;
}

// The join has the right code and the right stage, yet launch_state is None, so the report is
// dropped whole, including its aside files. It is launch_state that says whether a launch is
// awaited.
TEST(PollResults, LaunchNobodyWaitsForIsIgnored) {
    Fixture f;
    f.joining(code_a, join_stage::GettingReady{});
    f.apply(worker_result::Launch{code_a, started_report(true)});
    EXPECT_TRUE(std::holds_alternative<launch_state::None>(f.state.launch_state));
    EXPECT_EQ(f.state.join->stage, JoinStage(join_stage::GettingReady{}));
    EXPECT_FALSE(f.state.aside_note);
}

TEST(PollResults, StartedLaunchStampsTheSavedServerAndReadiesTheJoin) {
    Fixture f;
    f.joining(code_a, join_stage::GettingReady{});
    f.state.launch_state = launch_state::Launching{};
    f.state.profile.servers = {Saved{"", fp_a, "Vice", 5, false, code_a}, Saved{"9.9.9.9:1", fp_b, "Other", 7, false, ""}};
    // The key of the result finds the saved server by its code, and only that one gets the time
    // from unix_now; the other keeps its 7.
    f.apply(worker_result::Launch{code_a, started_report(true)});
    // The flags are taken from the report, with started and join_pending true and launcher_open
    // false, and the join's Ready stage repeats them.
    EXPECT_EQ(f.state.launch_state, LaunchState(launch_state::Started{true, true, false}));
    EXPECT_EQ(f.state.join->stage, JoinStage(join_stage::Ready{true, true, false}));
    EXPECT_EQ(f.state.profile.servers[0].last_access, 1700000000u);
    EXPECT_EQ(f.state.profile.servers[1].last_access, 7u);
    EXPECT_EQ(f.saves, 1);
    ASSERT_TRUE(f.state.aside_note);
    EXPECT_EQ(f.state.aside_note->moved, (std::vector<std::string>{"other.asi"}));
    EXPECT_EQ(f.state.aside_shown_at, t0);

    // A PELTA launcher left for the player to press Play.
    Fixture g;
    g.state.launch_state = launch_state::Launching{};
    LaunchReport pelta;
    // Neither started nor pending, yet this still ends as Started, with only the third flag on.
    // The key is an address and no join is open, so launch_state alone changes hands; without
    // moved files aside_shown_at stays empty.
    pelta.launcher_open = true;
    g.apply(worker_result::Launch{"9.9.9.9:1", pelta});
    EXPECT_EQ(g.state.launch_state, LaunchState(launch_state::Started{false, false, true}));
    EXPECT_FALSE(g.state.aside_shown_at);
}

TEST(PollResults, FailedLaunchFailsTheJoin) {
    Fixture f;
    f.joining(code_a, join_stage::GettingReady{});
    f.state.launch_state = launch_state::Launching{};
    f.state.profile.servers = {Saved{"", fp_a, "Vice", 5, false, code_a}};
    // The same error text goes into launch_state and into the join's failure. The launch did not
    // start, so last_access stays at 5 and nothing is saved.
    f.apply(worker_result::Launch{code_a, fail("a runner is running")});
    EXPECT_EQ(f.state.launch_state, LaunchState(launch_state::Failed{"a runner is running"}));
    EXPECT_EQ(f.state.join->stage, JoinStage(JoinFailure(join_failure::LaunchFailed{"a runner is running"})));
    EXPECT_EQ(f.state.profile.servers[0].last_access, 5u);
    EXPECT_EQ(f.saves, 0);
}

TEST(PollResults, LinksBringTheWindowForwardAndTheLastLinkWins) {
    Fixture f;
    f.state.pending_link = "kalv://old";
    // Focus only brings the window forward and must leave a link that is still waiting. Open
    // brings it forward too, and overwrites the waiting link.
    f.apply(worker_result::Link{link_message::Focus{}});
    EXPECT_TRUE(f.state.bring_to_front);
    EXPECT_EQ(f.state.pending_link, std::optional<std::string>("kalv://old"));
    // Reset by hand, so the next check shows that Open sets the flag itself.
    f.state.bring_to_front = false;
    f.apply(worker_result::Link{link_message::Open{"kalv-new"}});
    EXPECT_TRUE(f.state.bring_to_front);
    EXPECT_EQ(f.state.pending_link, std::optional<std::string>("kalv-new"));
}

TEST(PollResults, EverythingThatArrivedIsAppliedInOneFrameInOrder) {
    Fixture f;
    auto results = make_channel<WorkerResult>();
    auto progress = make_channel<std::string>();
    // The receivers move into the state while the senders stay here, alive until the test ends.
    f.state.results_rx = std::make_shared<ResultReceiver>(std::move(results.receiver));
    f.state.progress_rx = std::make_shared<Receiver<std::string>>(std::move(progress.receiver));
    progress.sender.send("Installing kalv.dll");
    // Sent in the order in which they have to take effect: with page 2 applied before page 1, B
    // would be lost, because page 1 replaces the rows.
    results.sender.send(page(3, 1, {row(code_a, "A")}, 2));
    results.sender.send(page(3, 2, {row(code_b, "B")}, 2));
    results.sender.send(worker_result::Link{link_message::Open{"first"}});
    results.sender.send(worker_result::Link{link_message::Open{"second"}});
    // One call has to empty both channels; the two try_receive checks at the end show that nothing
    // is left over for a later frame.
    poll_results(f.state);
    EXPECT_EQ(f.state.list_rows.size(), 2u);
    EXPECT_EQ(f.state.list_rows[1].name, "B");
    EXPECT_EQ(f.state.pending_link, std::optional<std::string>("second"));
    EXPECT_FALSE(f.state.results_rx->try_receive());
    EXPECT_FALSE(f.state.progress_rx->try_receive());
}

}  // namespace
}  // namespace kalv
