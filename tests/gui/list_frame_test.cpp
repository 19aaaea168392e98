// The list screen's per-frame work and keyboard: the typing delay before a
// refresh, code look-ups from the search box and the saved servers, the
// local search schedule, the start-up return of set-aside mods, and what
// Escape, the arrows and Enter do.
#include "gui/lista/list_frame.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace kalv {
namespace {

using namespace std::chrono_literals;

struct Started {
    std::vector<std::string> jobs;
    // Shorter job texts than a full record: no list address and no generation. The status and join
    // workers stay unset, as no test here gets to them.
    ListWorkers workers() {
        ListWorkers w;
        w.page = [this](const std::string&, const PageQuery& q, std::uint64_t) {
            jobs.push_back("page " + std::to_string(q.page));
        };
        w.languages = [this](const std::string&) { jobs.push_back("languages"); };
        w.lookup = [this](const std::string&, const std::string& code) { jobs.push_back("lookup " + code); };
        w.local_search = [this] { jobs.push_back("local"); };
        return w;
    }
};

AppState state_with(Started& started) {
    AppState s;
    s.profile.list = "https://list.example.test";
    s.list_workers = started.workers();
    // An empty time is what sets off the search at the first frame. With a time stored, and the
    // Local tab not shown, no search gets into the job lists of the other tests.
    s.local_search_at = Instant{};  // the first frame's search is tested on its own
    // With the start-up check marked as done, the tests can pass empty FrameServices; those that
    // test the check clear the flag and fill the services in.
    s.mods_startup_done = true;
    return s;
}

const Instant t0 = Instant{} + 1000s;

TEST(TimedWork, SearchWordsRefreshTheListAfter350ms) {
    Started started;
    AppState s = state_with(started);
    s.search_text = "rol";
    s.search_changed_at = t0;
    // The delay counts from the last change of the text: 349 ms is too early, while 350 ms exactly
    // is enough.
    list_timed_work(s, t0 + 349ms, false, {});
    EXPECT_TRUE(started.jobs.empty());
    list_timed_work(s, t0 + 350ms, false, {});
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"page 1", "languages"}));
    // Emptied once the delay has ended, so later frames do not refresh again for the same words.
    EXPECT_FALSE(s.search_changed_at);
    // On the other tabs the delay ends without a refresh.
    Started other;
    AppState f = state_with(other);
    f.list_tab = ListTab::Favourites;
    f.search_changed_at = t0;
    list_timed_work(f, t0 + 1s, false, {});
    EXPECT_FALSE(f.search_changed_at);
    EXPECT_TRUE(other.jobs.empty());
}

TEST(TimedWork, AShortCodeWaitsForTheDelayALongCodeDoesNot) {
    Started started;
    AppState s = state_with(started);
    s.search_text = "ABC234";
    s.search_changed_at = t0;
    list_timed_work(s, t0 + 100ms, false, {});
    EXPECT_TRUE(started.jobs.empty());
    // On the All tab the end of the delay would also add "page 1" and "languages" to the jobs. The
    // look-up gets the code in small letters, though the box holds capitals.
    s.list_tab = ListTab::Favourites;  // no refresh; the short code alone
    list_timed_work(s, t0 + 400ms, false, {});
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"lookup abc234"}));

    Started code;
    AppState c = state_with(code);
    // No time of change is set here, so no delay can run out: the long code is looked up in the
    // very first frame.
    c.search_kind = pasted::Code{"kalv-long"};
    list_timed_work(c, t0, false, {});
    list_timed_work(c, t0 + 14s, false, {});
    // The frame work asks again in every frame, and the fifteen-second limit per code thins that
    // out: the frames at 0 s and 15 s start one, the frame at 14 s does not.
    list_timed_work(c, t0 + 15s, false, {});
    EXPECT_EQ(code.jobs, (std::vector<std::string>{"lookup kalv-long", "lookup kalv-long"}));
}

TEST(TimedWork, SavedCodesAreLookedUpOnTheOtherTabsOnce) {
    Started started;
    AppState s = state_with(started);
    Saved a;
    a.code = "kalv-a";
    Saved b;
    b.code = "kalv-b";
    // Saved by address and without a code, so there is nothing to look up on the list.
    Saved line;
    line.address = "10.0.0.1:1";
    s.profile.servers = {a, b, line};
    // An answer for kalv-b is already here, which leaves kalv-a as the one code to ask for.
    s.lookups.emplace("kalv-b", Row{});
    list_timed_work(s, t0, false, {});
    EXPECT_TRUE(started.jobs.empty());  // the All tab
    s.list_tab = ListTab::Recent;
    list_timed_work(s, t0, false, {});
    list_timed_work(s, t0 + 1s, false, {});  // the look-up still runs: not again
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"lookup kalv-a"}));
}

TEST(TimedWork, LocalSearchAtTheFirstFrameThenEveryFourSecondsWhileWatched) {
    Started started;
    AppState s = state_with(started);
    s.local_search_at.reset();
    list_timed_work(s, t0, false, {});
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"local"}));
    s.local_search_running = false;  // the answer came
    list_timed_work(s, t0 + 10s, false, {});
    EXPECT_EQ(started.jobs.size(), 1u);  // not watching the Local tab
    s.list_tab = ListTab::Local;
    // The last search still counts from t0, so at 3.999 s none is due. The frame asks for a
    // repaint all the same, because the Local tab is being watched. Passing an earlier time than
    // the call before does no harm here: what counts is the distance from local_search_at.
    EXPECT_TRUE(list_timed_work(s, t0 + 3s + 999ms, false, {}).repaint_soon);
    list_timed_work(s, t0 + 3s + 999ms, false, {});
    EXPECT_EQ(started.jobs.size(), 1u);
    list_timed_work(s, t0 + 4s, false, {});
    EXPECT_EQ(started.jobs.size(), 2u);
    // Sixteen seconds after the last start, but no answer has cleared the running flag, and that
    // flag goes before the schedule.
    list_timed_work(s, t0 + 20s, false, {});  // running: never twice
    EXPECT_EQ(started.jobs.size(), 2u);
    // A page over the list is not watching.
    s.local_search_running = false;
    s.overlay_page = overlay_report;
    EXPECT_FALSE(list_timed_work(s, t0 + 30s, false, {}).repaint_soon);
    EXPECT_EQ(started.jobs.size(), 2u);
}

TEST(TimedWork, SetAsideModsComeBackOnceWhenNoRunnerRuns) {
    struct Case {
        const char* name;
        bool frozen, aside;
        // A check that fails counts like a running runner: the mods stay aside, since nothing
        // shows that they can be moved back now.
        Result<bool> running;
        bool brought;
    };
    const Case cases[] = {
        {"no runner", false, true, false, true},
        {"a runner runs", false, true, true, false},
        {"the check failed", false, true, fail(std::string("no /proc")), false},
        {"nothing aside", false, false, false, false},
        {"frozen", true, true, false, false},
    };
    for (const Case& c : cases) {
        Started started;
        AppState s = state_with(started);
        s.mods_startup_done = false;
        s.frozen = c.frozen;
        int asked = 0, brought = 0;
        FrameServices services;
        services.has_set_aside_mods = [&](const std::filesystem::path&) { return c.aside; };
        services.any_runner_running = [&](std::span<const char* const> names) {
            ++asked;
            EXPECT_EQ(names.size(), 7u);
            EXPECT_STREQ(names[0], "mirn.exe");
            EXPECT_STREQ(names[6], "brisklet.exe");
            return c.running;
        };
        services.bring_mods_back = [&](AppState&) { ++brought; };
        list_timed_work(s, t0, false, services);
        // A second frame with the same answers, to show that the check is not repeated, not even
        // when a runner was running the first time.
        list_timed_work(s, t0 + 1s, false, services);
        EXPECT_EQ(brought, c.brought ? 1 : 0) << c.name;
        EXPECT_LE(asked, 1) << c.name;
        // The check is used up whatever it found. Only the frozen state leaves it undone.
        EXPECT_EQ(s.mods_startup_done, !c.frozen) << c.name;
    }
}

// A runner found after the first frame keeps its data elsewhere: the
// start-up check looks there too, once, and the name stored there shows.
TEST(TimedWork, SetAsideModsAreLookedForAgainWhereTheRunnersDataIs) {
    Started started;
    AppState s = state_with(started);
    s.mods_startup_done = false;
    s.local_app_data = "/home/local";
    std::vector<std::filesystem::path> looked;
    int brought = 0;
    FrameServices services;
    services.has_set_aside_mods = [&](const std::filesystem::path& folder) {
        // Says yes for every folder, so each look leads to one return of mods, and the count of
        // brought follows the count of looked.
        looked.push_back(folder);
        return true;
    };
    services.any_runner_running = [](std::span<const char* const>) { return Result<bool>(false); };
    services.bring_mods_back = [&](AppState&) { ++brought; };
    services.read_player_name = [](const std::filesystem::path&) { return std::optional<std::string>("Ana"); };
    list_timed_work(s, t0, false, services);
    RunnerSetup qeo;
    qeo.local_data = "/games/Qeo/Local";
    // The launch settings move the data folder, which clears mods_startup_done. The second frame
    // therefore looks in the new folder, and the third finds the folder unchanged and does
    // nothing.
    s.runner_launch = qeo;
    list_timed_work(s, t0 + 1s, false, services);
    list_timed_work(s, t0 + 2s, false, services);
    EXPECT_EQ(looked, (std::vector<std::filesystem::path>{"/home/local/mirn/mods-data/kalv",
                                                          "/games/Qeo/Local/mirn/mods-data/kalv"}));
    EXPECT_EQ(brought, 2);
    EXPECT_EQ(s.player_name, "Ana");
}

TEST(IndexOfKey, FirstExactMatchOrTheCount) {
    const std::vector<std::string> k = {"a", "b", "a"};
    // "a" stands at 0 and at 2, and the first one counts. For a key that is missing the index is
    // the number of keys, one past the last, so the flag has to be read before the index is used.
    EXPECT_EQ(index_of_key(k, "a"), (KeyIndex{true, 0}));
    EXPECT_EQ(index_of_key(k, "b"), (KeyIndex{true, 1}));
    EXPECT_EQ(index_of_key(k, "A"), (KeyIndex{false, 3}));
    EXPECT_EQ(index_of_key({}, "a"), (KeyIndex{false, 0}));
}

TEST(Maximised, TheWindowsWordOrTheFrozenDemosSwitch) {
    // The arguments are the window's own word, whether the state is frozen, and the switch.
    EXPECT_TRUE(list_window_maximised(true, false, false));
    EXPECT_FALSE(list_window_maximised(false, false, true));  // the switch counts only when frozen
    EXPECT_TRUE(list_window_maximised(false, true, true));
    EXPECT_FALSE(list_window_maximised(false, true, false));
}

// The keys of the rows in the order shown; the arrows move along this list, and the highlight is
// kept as a key, not as an index.
const std::vector<std::string> keys = {"a", "b", "c"};

TEST(Keyboard, ArrowsMoveTheHighlightAndLoadMoreAtTheEnd) {
    Started started;
    AppState s = state_with(started);
    NavKeys down;
    down.down = true;
    NavKeys up;
    up.up = true;
    EXPECT_FALSE(s.show_open_row);
    EXPECT_TRUE(list_keyboard(s, down, keys, false).release_focus);
    EXPECT_EQ(s.open_code, "a");  // nothing highlighted: the first row
    EXPECT_TRUE(s.show_open_row);  // and the table brings it into view
    list_keyboard(s, down, keys, false);
    list_keyboard(s, down, keys, false);
    EXPECT_EQ(s.open_code, "c");
    // The list counts as loaded only from here on, with 3 of 9 rows, so the presses before could
    // not start a page. The next one, on the last row, leaves the highlight where it is and asks
    // for page 2.
    s.list_status = 2;
    s.list_rows.resize(3);
    s.list_total = 9;
    s.list_page = 1;
    list_keyboard(s, down, keys, false);
    EXPECT_EQ(s.open_code, "c");
    EXPECT_EQ(started.jobs, (std::vector<std::string>{"page 2"}));
    s.open_code = "a";
    list_keyboard(s, up, keys, false);
    EXPECT_EQ(s.open_code, "a");
    // A highlighted key that is no longer among the rows counts as no highlight, so even the up
    // arrow goes to the first row.
    s.open_code = "gone";
    list_keyboard(s, up, keys, false);
    EXPECT_EQ(s.open_code, "a");
    // With no rows there is nothing to move to, so the key is not taken and the focus stays.
    EXPECT_FALSE(list_keyboard(s, down, {}, false).release_focus);
}

TEST(Keyboard, EscapeClosesMenusFirstThenPagesThenTheServerPage) {
    AppState s;
    NavKeys escape;
    escape.escape = true;
    s.language_menu_open = true;
    s.overlay_page = overlay_report;
    // Each press closes one layer: this one takes the menu and leaves the page under it for the
    // next press.
    list_keyboard(s, escape, keys, false);
    EXPECT_FALSE(s.language_menu_open);
    EXPECT_EQ(s.overlay_page, overlay_report);
    list_keyboard(s, escape, keys, false);
    EXPECT_EQ(s.overlay_page, overlay_none);
    s.screen = screen::ServerPage{"kalv-x"};
    list_keyboard(s, escape, keys, false);
    EXPECT_EQ(s.screen, Screen(screen::List{}));
    // The code of the page just left becomes the highlight, so the list shows where the player
    // came from.
    EXPECT_EQ(s.open_code, "kalv-x");
    // Alt+Left on a server page does the same.
    s.screen = screen::ServerPage{"kalv-y"};
    NavKeys alt_left;
    alt_left.alt_left = true;
    list_keyboard(s, alt_left, keys, false);
    EXPECT_EQ(s.screen, Screen(screen::List{}));
    EXPECT_EQ(s.open_code, "kalv-y");
}

TEST(Keyboard, EscapeOnTheJoinPageByStage) {
    struct Case {
        JoinStage stage;
        bool closes;
    };
    // The two Ready cases differ in their first flag alone: while it is set, Escape leaves the
    // page open, as it does during GettingReady.
    const Case cases[] = {
        {join_stage::RequestingAccess{}, true},
        {join_stage::GettingReady{}, false},
        {join_stage::Ready{true, false, false}, false},
        {join_stage::Ready{false, false, false}, true},
    };
    for (const Case& c : cases) {
        AppState s;
        s.overlay_page = overlay_join;
        s.join = JoinProgress{};
        s.join->stage = c.stage;
        NavKeys escape;
        escape.escape = true;
        list_keyboard(s, escape, keys, false);
        EXPECT_EQ(s.overlay_page == overlay_none, c.closes) << int(join_stage_value(c.stage));
        // The page and its progress go together: either both are gone or both stay.
        EXPECT_EQ(!s.join.has_value(), c.closes);
    }
}

TEST(Keyboard, EnterOpensTheHighlightOrWhatTheSearchBoxHolds) {
    AppState s;
    NavKeys enter;
    enter.enter = true;
    list_keyboard(s, enter, keys, false);
    EXPECT_EQ(s.screen, Screen(screen::List{}));  // nothing highlighted
    s.open_code = "b";
    enter.search_focused = true;
    // With the search box focused the highlight "b" is not opened. The result only tells the
    // caller to open what the box holds, if the last argument says there is something, and the
    // screen stays as it is.
    EXPECT_TRUE(list_keyboard(s, enter, keys, true).open_search);
    EXPECT_FALSE(list_keyboard(s, enter, keys, false).open_search);
    EXPECT_EQ(s.screen, Screen(screen::List{}));
    enter.search_focused = false;
    // A focused tab or button takes Enter itself: the highlight stays shut.
    enter.widget_focused = true;
    list_keyboard(s, enter, keys, false);
    EXPECT_EQ(s.screen, Screen(screen::List{}));
    enter.widget_focused = false;
    list_keyboard(s, enter, keys, false);
    EXPECT_EQ(s.screen, Screen(screen::ServerPage{"b"}));
    // On a server page Enter is the page's own.
    s.screen = screen::ServerPage{"from-a-link"};
    list_keyboard(s, enter, keys, false);
    EXPECT_EQ(s.screen, Screen(screen::ServerPage{"from-a-link"}));
    // With a page over the list the keys do nothing.
    AppState o;
    o.overlay_page = overlay_name_entry;
    // A highlight is set, so Enter would open "b" if the page over the list did not hold it back.
    o.open_code = "b";
    list_keyboard(o, enter, keys, false);
    EXPECT_EQ(o.screen, Screen(screen::List{}));
}

}  // namespace
}  // namespace kalv
