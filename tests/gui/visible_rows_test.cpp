// The rows the list screen shows: the public list as the service ordered
// it, the favourites, recent and local servers through the search box and
// the filters, and the stable sorts of the saved tabs.
#include "gui/lista/table/visible_rows.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

Saved saved(std::string name, bool favourite, std::uint64_t last_access) {
    Saved s;
    s.address = "10.0.0." + std::to_string(name.size()) + ":" + std::to_string(last_access + 1);
    s.fingerprint = std::string(64, 'a');
    s.name = std::move(name);
    s.favorite = favourite;
    s.last_access = last_access;
    return s;
}

std::vector<std::string> names(const std::vector<ServerCard>& cards) {
    std::vector<std::string> out;
    for (const auto& c : cards) out.push_back(c.name);
    return out;
}

ServerCard card(std::string name, std::uint32_t players, std::optional<std::uint32_t> ping, std::uint64_t last) {
    ServerCard c;
    c.key = name;
    c.name = std::move(name);
    c.players = players;
    c.ping_ms = ping;
    c.last_access = last;
    return c;
}

TEST(VisibleRows, TheAllTabKeepsTheListsOrderUnfiltered) {
    AppState s;
    Row b;
    b.code = "kalv-b";
    b.name = "Beta";
    Row a;
    a.code = "kalv-a";
    a.name = "alfa";
    s.list_rows = {b, a};
    s.free_only = true;  // the list service filtered already
    s.search_text = "zzz";
    EXPECT_EQ(names(visible_rows(s)), (std::vector<std::string>{"Beta", "alfa"}));
}

TEST(VisibleRows, FavouritesAndRecentThroughTheSearchBox) {
    AppState s;
    s.profile.servers = {saved("Casa Rol", true, 0), saved("Taller", true, 50), saved("Pista", false, 70),
                         saved("Nunca", false, 0)};
    s.list_tab = ListTab::Favourites;
    EXPECT_EQ(names(visible_rows(s)), (std::vector<std::string>{"Casa Rol", "Taller"}));
    s.search_text = "  ROL ";  // trimmed and lower-cased before the test
    EXPECT_EQ(names(visible_rows(s)), (std::vector<std::string>{"Casa Rol"}));
    s.search_kind = pasted::PartialCode{4, 20};  // a code in the box hides these tabs' rows
    EXPECT_TRUE(visible_rows(s).empty());
    s.search_text.clear();
    s.search_kind = pasted::Text{};
    s.list_tab = ListTab::Recent;
    EXPECT_EQ(names(visible_rows(s)), (std::vector<std::string>{"Pista", "Taller"}));
}

TEST(VisibleRows, LocalServersPassTheFilters) {
    AppState s;
    s.list_tab = ListTab::Local;
    LocalRow full;
    full.code = "local 10.0.0.1:1";
    full.name = "Llena";
    full.shown = 8;
    full.max_players = 8;
    LocalRow open = full;
    open.code = "local 10.0.0.2:1";
    open.name = "Libre";
    open.shown = 2;
    s.local_servers = {full, open};
    EXPECT_EQ(visible_rows(s).size(), 2u);
    s.free_only = true;
    EXPECT_EQ(names(visible_rows(s)), (std::vector<std::string>{"Libre"}));
}

TEST(SortSavedRows, ByColumnStableAndReversedWhereTheTableSays) {
    const std::vector<ServerCard> base = {card("b", 5, 40, 3), card("A", 9, std::nullopt, 1), card("c", 5, 10, 2)};
    struct Case {
        ListTab tab;
        SortColumn column;
        bool descending;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {ListTab::Favourites, SortColumn::Name, false, {"A", "b", "c"}},  // names ignore case
        {ListTab::Favourites, SortColumn::Name, true, {"c", "b", "A"}},
        {ListTab::Favourites, SortColumn::Latency, false, {"c", "b", "A"}},  // no ping last
        {ListTab::Favourites, SortColumn::Latency, true, {"c", "b", "A"}},   // latency never reverses
        {ListTab::Favourites, SortColumn::Players, false, {"b", "c", "A"}},  // equal counts keep their order
        {ListTab::Favourites, SortColumn::Players, true, {"A", "c", "b"}},
        {ListTab::Recent, SortColumn::Players, false, {"b", "c", "A"}},  // recent: last access first, then players
        {ListTab::Recent, SortColumn::Players, true, {"b", "c", "A"}},   // recent, descending players: the last-access order stays
        {ListTab::Recent, SortColumn::Name, false, {"A", "b", "c"}},
    };
    for (const Case& c : cases) {
        std::vector<ServerCard> cards = base;
        sort_saved_rows(cards, c.tab, c.column, c.descending);
        EXPECT_EQ(names(cards), c.order) << int(c.tab) << " " << int(c.column) << " " << c.descending;
    }
}

}  // namespace
}  // namespace kalv
