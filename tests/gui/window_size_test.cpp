// The window's size per screen and the saved server offered first.
#include "gui/start/window_size.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

Saved saved(std::string name, std::uint64_t last) {
    Saved s;
    s.name = std::move(name);
    s.last_access = last;
    return s;
}

// The greatest last_access wins and a tie goes to the entry that comes first: with 5, 9, 9, 1 the
// answer is b, not c. A last_access of 0 still counts as a saved server; of these inputs only the
// empty list gives no value.
TEST(LastSavedServer, GreatestLastAccessFirstOfEquals) {
    EXPECT_FALSE(last_saved_server({}).has_value());
    EXPECT_EQ(last_saved_server({saved("a", 0)})->name, "a");
    EXPECT_EQ(last_saved_server({saved("a", 5), saved("b", 9), saved("c", 9), saved("d", 1)})->name, "b");
    EXPECT_EQ(last_saved_server({saved("a", 0), saved("b", 0)})->name, "a");
    EXPECT_EQ(last_saved_server({saved("a", 1), saved("b", UINT64_MAX)})->name, "b");
}

TEST(WindowSize, ByScreenAndStep) {
    // Three rows make 60 + 40 + 80 = 180, two gaps add 12 and the card's own parts 206.5, so the
    // height is 398.5. The single row gives 20 + 206.5 = 226.5, which is raised to 336.
    const float rows[] = {60, 40, 80};
    const float few[] = {20};
    struct Case {
        Screen screen;
        bool has_saved;
        // The step 0 cases pass a start_height other than the wanted one, so the height there has
        // to follow has_saved. At step 1 the given 300 comes back unchanged.
        float start_height;
        std::span<const float> rows;
        WindowMode want;
    } cases[] = {
        {screen::List{}, false, 266, {}, {false, 1040, 680}},
        {screen::ServerPage{"kalv-x"}, true, 336, {}, {false, 1040, 680}},
        {screen::Start{0, false}, false, 336, {}, {true, 640, 266}},
        {screen::Start{0, true}, true, 266, {}, {true, 640, 336}},
        {screen::Start{1, false}, false, 300, {}, {true, 640, 300}},
        // Rows, a gap of 6 between each two, and the card's own parts.
        {screen::Start{2, false}, false, 266, rows, {true, 640, 180 + 12 + 98 + 10 + 44 + 14 + 40.5f}},
        // Never lower than 336.
        {screen::Start{2, false}, false, 266, few, {true, 640, 336}},
        {screen::Start{2, false}, false, 266, {}, {true, 640, 336}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window_size_for(c.screen, c.has_saved, c.start_height, c.rows), c.want)
            << c.screen.index() << " " << c.want.height;
    }
}

TEST(WindowSize, FromStateUsesItsSavedServers) {
    AppState state;
    state.screen = screen::Start{};
    EXPECT_EQ(window_size(state), (WindowMode{true, 640, 266}));
    // One saved server is enough to move the start height from 266 to 336, even with a last_access
    // of 0.
    state.profile.servers.push_back(saved("x", 0));
    EXPECT_EQ(window_size(state), (WindowMode{true, 640, 336}));
    state.screen = screen::List{};
    EXPECT_EQ(window_size(state), (WindowMode{false, 1040, 680}));
}

TEST(WindowSize, TheSetupCardGrowsWithItsRows) {
    AppState state;
    RunnerRow row;
    row.record.program = "/pc/MirnCity/bin/mirn.exe";
    row.kind = RunnerKind::mirn;
    row.details.family = RunnerFamily::mirncity;
    row.details.consoles = {"/pc/MirnCity/series-x.cmd", "/pc/MirnCity/series-s.cmd"};
    row.details.native_mods_off = true;
    state.runners = {row};
    state.selected_runner = 0;
    state.screen = screen::Start{2, true};  // the other family: three plain rows
    EXPECT_FLOAT_EQ(window_size(state).height, 3 * 48 + 12 + 98 + 10 + 44 + 14 + 40.5f);
    state.screen = screen::Start{2, false};  // console row, and mods off
    // Four rows have three gaps of 6, hence 18 where three rows had 12: 198.7 + 18 + 206.5 =
    // 423.2. Values such as 49.6 have no exact float form, so the comparison allows a few rounding
    // steps.
    EXPECT_FLOAT_EQ(window_size(state).height, 48 + 49.6f + 48 + 53.1f + 18 + 98 + 10 + 44 + 14 + 40.5f);
}

}  // namespace
}  // namespace kalv
