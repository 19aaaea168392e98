// The server table's values: columns by width and view, the header's sort
// marks, labels and how many fit beside a name, full and claimed counts,
// which lines are drawn and when the footer asks for more.
#include "gui/lista/table/server_table.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(Columns, TheTagsColumnAppearsAt800) {
    const TableColumns narrow = table_columns(0, 799, 1, ListTab::All);
    EXPECT_FALSE(narrow.wide);
    EXPECT_FLOAT_EQ(narrow.third.right - narrow.third.left, 128);
    EXPECT_FLOAT_EQ(narrow.server.right, narrow.third.left);
    const TableColumns wide = table_columns(0, 800, 1, ListTab::All);
    EXPECT_TRUE(wide.wide);
    EXPECT_FLOAT_EQ(wide.third.right - wide.third.left, 132);
    EXPECT_FLOAT_EQ(wide.tags.right - wide.tags.left, 176);
    EXPECT_FLOAT_EQ(wide.server.right, wide.tags.left);
    // At a larger scale the threshold scales too.
    EXPECT_FALSE(table_columns(0, 800, 1.07f, ListTab::All).wide);
    // Other views: a narrower third column.
    const TableColumns fav = table_columns(10, 900, 1, ListTab::Favourites);
    EXPECT_FLOAT_EQ(fav.third.right - fav.third.left, 104);
    EXPECT_FLOAT_EQ(fav.join.left, 910 - 96);
    EXPECT_FLOAT_EQ(fav.star.left, 910 - 140);
    EXPECT_FLOAT_EQ(fav.players.left, 910 - 252);
}

TEST(Header, SortMarksByView) {
    struct Case {
        ListTab tab;
        bool by_name;
        SortColumn column;
        bool descending;
        SortMark server, latency, players;
    };
    const Case cases[] = {
        {ListTab::All, false, SortColumn::Latency, true, {}, {}, {true, " ↓"}},
        {ListTab::All, true, SortColumn::Players, false, {true, " ↑"}, {}, {}},
        {ListTab::Favourites, true, SortColumn::Name, true, {true, " ↓"}, {}, {}},
        {ListTab::Recent, false, SortColumn::Latency, false, {}, {true, " ↑"}, {}},
        {ListTab::Favourites, false, SortColumn::Players, true, {}, {}, {true, " ↓"}},
        {ListTab::Local, true, SortColumn::Players, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const HeaderMarks m = header_marks(c.tab, c.by_name, c.column, c.descending);
        EXPECT_EQ(m.server.active, c.server.active) << int(c.tab);
        EXPECT_EQ(m.server.arrow, c.server.arrow) << int(c.tab);
        EXPECT_EQ(m.latency.active, c.latency.active) << int(c.tab);
        EXPECT_EQ(m.latency.arrow, c.latency.arrow) << int(c.tab);
        EXPECT_EQ(m.players.active, c.players.active) << int(c.tab);
        EXPECT_EQ(m.players.arrow, c.players.arrow) << int(c.tab);
    }
    EXPECT_EQ(third_column_title(ListTab::All, false), "Language");
    EXPECT_EQ(third_column_title(ListTab::Local, true), "Dónde");
    EXPECT_EQ(third_column_title(ListTab::Recent, false), "Latency");
}

TEST(Labels, InOrderAndOnlyWhenTheyApply) {
    EXPECT_EQ(access_mode_label("staff", false), "Team only");
    EXPECT_EQ(access_mode_label("discord", true), "Miembros de su Discord");
    EXPECT_EQ(access_mode_label("approval", false), "With approval");
    EXPECT_FALSE(access_mode_label("Staff", false));
    EXPECT_FALSE(access_mode_label("open", false));
    const auto all = line_labels(true, true, "approval", true, false);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].text, "Official");
    EXPECT_EQ(all[0].tone, LabelTone::Official);
    EXPECT_TRUE(all[0].strong);
    EXPECT_EQ(all[1].text, "Similar name");
    EXPECT_EQ(all[1].tone, LabelTone::Warning);
    EXPECT_EQ(all[2].text, "With approval");
    EXPECT_FALSE(all[2].strong);
    EXPECT_EQ(all[3].text, "No answer");
    EXPECT_TRUE(line_labels(false, false, "line", false, false).empty());
}

TEST(Labels, DroppedFromTheLastBackwardsAndTheNameKeepsNearlyHalf) {
    const std::vector<float> labels = {60, 60, 60};
    // Room for everything.
    NameFit fit = fit_name_and_labels(400, 100, labels, 1);
    EXPECT_EQ(fit.labels_shown, 3u);
    EXPECT_FLOAT_EQ(fit.name_limit, 400 - 3 * 68);
    // A long name: cut where the labels begin.
    fit = fit_name_and_labels(400, 1000, labels, 1);
    EXPECT_FLOAT_EQ(fit.name_limit, 196);
    EXPECT_EQ(fit.labels_shown, 3u);
    // Wide labels: the name keeps 0.45 of the width and the last labels go.
    const std::vector<float> wide = {100, 100, 100};
    fit = fit_name_and_labels(400, 1000, wide, 1);
    EXPECT_FLOAT_EQ(fit.name_limit, 180);
    EXPECT_EQ(fit.labels_shown, 2u);  // 180 + 108 + 108 = 396; a third ends at 504
    EXPECT_EQ(fit_name_and_labels(100, 1000, labels, 1).labels_shown, 0u);
}

TEST(Counts, FullAndClaimed) {
    EXPECT_FALSE(counts_full(5, 5, 0));      // no slots given: never full
    EXPECT_TRUE(counts_full(20, 30, 30));    // the larger count is used
    EXPECT_FALSE(counts_full(20, 29, 30));
    EXPECT_TRUE(shows_declared(true, 20, 30));
    EXPECT_TRUE(shows_declared(true, 10, 15));
    EXPECT_FALSE(shows_declared(true, 10, 14));
    EXPECT_FALSE(shows_declared(false, 10, 15));  // only listed servers
    EXPECT_FALSE(shows_declared(true, 100, 106)); // five more, but not half as many again
    EXPECT_TRUE(shows_declared(true, 0, 5));
    EXPECT_FALSE(shows_declared(true, 4294967290u, 4294967295u));  // no overflow near the top
}

TEST(Lines, OnlyThoseNearTheVisiblePartAreDrawn) {
    // A line of 62 whose bottom is 62 above the view top is still drawn;
    // one more point and it is only counted.
    EXPECT_TRUE(line_drawn(0, 62, 124, 500, 1));
    EXPECT_FALSE(line_drawn(0, 62, 124.5f, 500, 1));
    EXPECT_TRUE(line_drawn(562, 624, 0, 500, 1));
    EXPECT_FALSE(line_drawn(562.5f, 624.5f, 0, 500, 1));
}

// The line the keys reached is scrolled just into view: down when it lies
// below, up when above, not at all when it shows whole.
TEST(Lines, ScrollBringsTheHighlightedLineIntoView) {
    struct Case {
        const char* name;
        float top, want;
    };
    // A view from 100 to 400, lines 62 high.
    for (const Case& c : {Case{"inside", 200, 0}, Case{"at the top edge", 100, 0}, Case{"at the bottom edge", 338, 0},
                          Case{"cut at the bottom", 380, 42}, Case{"far below", 1000, 662},
                          Case{"cut at the top", 80, -20}, Case{"far above", -500, -600}})
        EXPECT_FLOAT_EQ(scroll_to_show_line(c.top, c.top + 62, 100, 400), c.want) << c.name;
    // A view lower than the line shows its top.
    EXPECT_FLOAT_EQ(scroll_to_show_line(150, 212, 100, 140), 50);
}

TEST(Footer, OnlyInTheAllViewWhileRowsAreMissingAndNearTheBottom) {
    EXPECT_TRUE(footer_shown(ListTab::All, 50, 51));
    EXPECT_FALSE(footer_shown(ListTab::All, 50, 50));
    EXPECT_FALSE(footer_shown(ListTab::Favourites, 0, 100));
    EXPECT_FALSE(footer_shown(ListTab::Local, 0, 100));
    EXPECT_TRUE(footer_wants_more(500 + 119, 500));
    EXPECT_FALSE(footer_wants_more(500 + 121, 500));
}

}  // namespace
}  // namespace kalv
