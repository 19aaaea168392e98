// The Servers screen's values: tab counts, totals beside the title, the
// filter bar's count, the list area's state, the "nothing found" text and
// the filter bar's arrangement.
#include "gui/lista/server_list_screen.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Puts an AppState into a given condition and checks the texts, counts and positions the list
// screen would show, with nothing drawn. list_status starts as loading, 1 means the list isn't
// answering and 2 that it has answered, while list_tab picks the view. Tests keep changing one
// state as they go, so an expectation rests on what was set above it. The saved helper derives the
// code from the name, which keeps entries with different names distinct.
Saved saved(std::string name, bool favourite, std::uint64_t last_access) {
    Saved s;
    s.name = std::move(name);
    // Reads s.name because name has already been moved from.
    s.code = "code-" + s.name;
    s.favorite = favourite;
    s.last_access = last_access;
    return s;
}

TEST(TabCounts, LoadingLocalAndSaved) {
    AppState s;
    // a and b are favourites, which gives 2. b and c have a nonzero last access, which gives 2 for
    // recent; a's 0 keeps it out.
    s.profile.servers = {saved("a", true, 0), saved("b", true, 5), saved("c", false, 9)};
    auto counts = tab_counts(s);
    EXPECT_EQ(counts[0], "…");
    EXPECT_EQ(counts[1], "2");
    EXPECT_EQ(counts[2], "2");
    // Local has no count until a search has run. After that an empty result is shown as "0", not
    // left out.
    EXPECT_FALSE(counts[3]);
    s.list_status = 2;
    // The largest 32-bit unsigned value, which would come out negative if it passed through a
    // signed int.
    s.largest_total = 4294967295u;
    s.local_searched = true;
    counts = tab_counts(s);
    EXPECT_EQ(counts[0], "4294967295");
    EXPECT_EQ(counts[3], "0");
}

TEST(LiveTotals, ByViewAndListState) {
    AppState s;
    EXPECT_TRUE(live_totals(s, 0, false).empty());  // All, loading
    s.list_status = 1;
    EXPECT_TRUE(live_totals(s, 0, false).empty());  // All, not answering
    s.list_status = 2;
    s.largest_total = 120;
    s.list_rows.resize(2);
    // The two rows add up to 4294967296, one more than 32 bits can hold, so the sum needs a wider
    // type or it would wrap to 0.
    s.list_rows[0].players = 4294967295u;
    s.list_rows[1].players = 1;
    EXPECT_EQ(live_totals(s, 0, false),
              (std::vector<std::string>{"On the list: 120", "Playing now: 4294967296"}));
    s.list_tab = ListTab::Favourites;
    // Outside All there is no list total, and the number is the 7 passed in, not the sum of the
    // rows still in the state.
    EXPECT_EQ(live_totals(s, 7, true), (std::vector<std::string>{"Jugando ahora: 7"}));
}

TEST(CountText, WhenAndWhat) {
    AppState s;
    EXPECT_FALSE(count_text(s, 0, false));  // All before the first page
    s.list_status = 2;
    s.list_rows.resize(50);
    // The total after "of" comes from here, not from the 50 rows held.
    s.list_total = 130;
    EXPECT_EQ(count_text(s, 50, false), "50 of 130");
    // A code in the search box hides the count even though the rows are still loaded.
    s.search_kind = pasted::Code{"kalv-x"};
    EXPECT_FALSE(count_text(s, 50, false));
    s.search_kind = pasted::Text{};
    s.list_tab = ListTab::Favourites;
    // Three favourites make the "3" in "1 de 3". With none of them shown there is no text at all,
    // rather than "0 de 3".
    s.profile.servers = {saved("a", true, 0), saved("b", true, 0), saved("c", true, 0)};
    EXPECT_EQ(count_text(s, 1, true), "1 de 3");
    EXPECT_FALSE(count_text(s, 0, false));
    s.list_tab = ListTab::Local;
    s.local_servers.resize(4);
    EXPECT_EQ(count_text(s, 2, false), "2 of 4");
}

TEST(NoResultsBody, NamesWhatWasLookedFor) {
    AppState s;
    EXPECT_EQ(no_results_body(s, false), "Try fewer filters.");
    s.free_only = true;
    EXPECT_EQ(no_results_body(s, true), "Buscando con sitio libre. Prueba con menos filtros.");
    EXPECT_EQ(no_results_body(s, false), "Looking for with free places. Try fewer filters.");
    s.free_only = false;
    // Blanks at the ends are trimmed before the text is quoted, giving «abc».
    s.search_text = "  abc ";
    s.tag_filter = "rol";
    EXPECT_EQ(no_results_body(s, true), "Buscando «abc», etiqueta rol. Prueba con menos filtros.");
    // Set after the tag yet named before it, so the order of the sentence is fixed: text,
    // language, tag, then players. The language is written as Español in English too.
    s.language_filter = "es";
    s.people_only = true;
    EXPECT_EQ(no_results_body(s, false), "Looking for «abc», Español, tag rol, with players. Try fewer filters.");
}

TEST(ListArea, ChosenInOrder) {
    AppState s;
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::Loading);
    s.list_status = 1;
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::NotAnswering);
    s.list_status = 2;
    EXPECT_EQ(choose_list_area(s, true, false), ListArea::Table);
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::NoServers);
    EXPECT_EQ(choose_list_area(s, false, true), ListArea::Nothing);

    // From here on the search kind decides: the second argument still says there are rows, but
    // Table is no longer chosen.
    s.search_kind = pasted::PartialCode{12, 20};
    EXPECT_EQ(choose_list_area(s, true, false), ListArea::CodeIncomplete);
    s.search_kind = pasted::ServerLine{"1.2.3.4:5", std::string(64, 'a')};
    EXPECT_EQ(choose_list_area(s, true, false), ListArea::CodeLine);
    s.search_kind = pasted::Code{"kalv-c"};
    EXPECT_EQ(choose_list_area(s, true, false), ListArea::CodeWaiting);
    // A code's look-up passes through three stages: no entry is waiting, an error is not found,
    // and a Row is the row itself.
    s.lookups.emplace("kalv-c", fail(std::string("404")));
    EXPECT_EQ(choose_list_area(s, true, false), ListArea::CodeNotFound);
    // emplace would leave the stored error in place, since the key already exists.
    s.lookups.insert_or_assign("kalv-c", Row{});
    EXPECT_EQ(choose_list_area(s, true, false), ListArea::CodeRow);
    // Back to plain text, so the views below are not checked with a code in the box.
    s.search_kind = pasted::Text{};

    s.list_tab = ListTab::Local;
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::LocalWaiting);
    s.local_searched = true;
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::LocalEmpty);
    s.list_tab = ListTab::Favourites;
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::FavouritesEmpty);
    s.list_tab = ListTab::Recent;
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::RecentEmpty);
    // Only blanks in the box are no search at all.
    s.list_tab = ListTab::Favourites;
    s.search_text = "   ";
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::FavouritesEmpty);
    // A tag filter does count as a search, so the empty view changes from FavouritesEmpty to
    // NoServers.
    s.tag_filter = "rol";
    EXPECT_EQ(choose_list_area(s, false, false), ListArea::NoServers);
}

TEST(FilterBar, TwoRowsBelow860) {
    // The widths add up to 510. In the wide layout, five gaps of 10 leave the search box ending at
    // 24 + 812 - 510 - 50 = 276, then language starts at 286, tag at 496, free at 606 and people
    // at 696.
    FilterBarWidths w{200, 100, 80, 70, 60};
    // The content width is the window less 24 on each side: 859 gives 811, and 860 below gives
    // 812. The second row starts one scaled 36-high row and a scaled gap of 10 further down.
    const FilterBarLayout narrow = lay_out_filter_bar(859, 24, 811, 100, 1.07f, w);
    EXPECT_TRUE(narrow.two_rows);
    EXPECT_FLOAT_EQ(narrow.search_right, 24 + 811);
    EXPECT_FLOAT_EQ(narrow.row_top, 100 + 36 * 1.07f + 10 * 1.07f);
    EXPECT_FLOAT_EQ(narrow.language_left, 24);
    const FilterBarLayout wide = lay_out_filter_bar(860, 24, 812, 100, 1, w);
    EXPECT_FALSE(wide.two_rows);
    EXPECT_FLOAT_EQ(wide.row_top, 100);
    EXPECT_FLOAT_EQ(wide.search_right, 24 + 812 - (200 + 100 + 80 + 70 + 60) - 50);
    EXPECT_FLOAT_EQ(wide.language_left, wide.search_right + 10);
    EXPECT_FLOAT_EQ(wide.tag_left, wide.language_left + 210);
    EXPECT_FLOAT_EQ(wide.free_left, wide.tag_left + 110);
    EXPECT_FLOAT_EQ(wide.people_left, wide.free_left + 90);
    EXPECT_FLOAT_EQ(wide.bottom, 136);
    EXPECT_FLOAT_EQ(chip_width(50, false, 1), 50);
    EXPECT_FLOAT_EQ(chip_width(50, true, 1), 50 + 10.5f + 4);
}

}  // namespace
}  // namespace kalv
