// The local-network search's schedule as the list frame follows it: the
// first search at the first frame wherever the player is, the next ones
// only while the Local tab is in view and more than 3 s after the last, and
// never while one runs or a page lies over the list.
#include "gui/lista/local/local_search.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace kalv {
namespace {

using namespace std::chrono_literals;

TEST(LocalSearchSchedule, FirstAtOnceThenOnlyWhileTheLocalTabIsWatched) {
    const Instant t0{};
    struct Case {
        const char* name;
        ListTab tab;
        bool list_screen;
        std::uint8_t overlay;
        std::optional<Instant::duration> since_last;  // none: no search yet
        bool running;
        bool starts, watching;
    };
    const Case cases[] = {
        {"first search, any tab", ListTab::All, true, overlay_none, std::nullopt, false, true, false},
        {"first search, on another screen", ListTab::Local, false, overlay_none, std::nullopt, false, true, false},
        {"watched, 4 s later", ListTab::Local, true, overlay_none, 4s, false, true, true},
        {"watched, exactly 3 s later", ListTab::Local, true, overlay_none, 3s, false, false, true},
        {"watched, one still running", ListTab::Local, true, overlay_none, 10s, true, false, true},
        {"another tab, long after", ListTab::Favourites, true, overlay_none, 60s, false, false, false},
        {"a page over the Local tab", ListTab::Local, true, overlay_join, 60s, false, false, false},
        {"the Local tab behind another screen", ListTab::Local, false, overlay_none, 60s, false, false, false},
    };
    for (const Case& c : cases) {
        int searches = 0;
        AppState s;
        s.list_workers.local_search = [&] { ++searches; };
        s.list_tab = c.tab;
        s.screen = c.list_screen ? Screen{screen::List{}} : Screen{screen::ServerPage{"abc"}};
        s.overlay_page = c.overlay;
        if (c.since_last) s.local_search_at = t0;
        s.local_search_running = c.running;
        const Instant now = t0 + c.since_last.value_or(0s);
        EXPECT_EQ(follow_local_search(s, now, false), c.watching) << c.name;
        EXPECT_EQ(searches, c.starts ? 1 : 0) << c.name;
        if (c.starts) {
            EXPECT_EQ(s.local_search_at, now) << c.name;
        }
        EXPECT_EQ(watching_local_tab(s), c.watching) << c.name;
    }
}

TEST(LocalSearchSchedule, AFixtureListNeverSearches) {
    int searches = 0;
    AppState s;
    s.list_workers.local_search = [&] { ++searches; };
    s.list_tab = ListTab::Local;
    s.screen = screen::List{};
    EXPECT_TRUE(follow_local_search(s, Instant{}, true));
    EXPECT_EQ(searches, 0);
    EXPECT_FALSE(s.local_search_at);
}

}  // namespace
}  // namespace kalv
