// Page actions: the frame rule, queued actions applied in order, the star
// that creates and removes saved servers, the sort presses per tab, what
// Clear search resets, and which actions refresh the list.
#include "gui/lista/page/page_actions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

using namespace page_action;

// Runs page actions against a bare AppState and checks both halves of their effect: the fields
// they change and the outside work they ask for. That work goes through PageServices, which
// Recorder fills with functions that write down one line per call, so a test can compare the calls
// and their order. Where a test passes {} instead, only the state is checked. The last argument of
// apply_page_action picks the language of the notice, true for Spanish. Tabs are plain numbers: 0
// lists all servers, 1 the favourites and 3 is the Local tab.
const std::string code_a = "kalv-aaaa-bbbb-cccc-dddd-eeee";

// The functions made by services() hold a pointer to this recorder, so it must outlive them and
// must not be moved or copied while they are in use.
struct Recorder {
    std::vector<std::string> calls;
    // What open_pasted_text answers. It is read at the time of the call, so a test can change it
    // between two actions.
    Result<void> open_answer{};
    PageServices services() {
        PageServices s;
        // Writes down open_code as it is when the join starts, so a test can see what an earlier
        // action of the queue left there.
        s.start_join = [this](AppState& st, const std::string& key) {
            calls.push_back("join " + key + (st.open_code ? " open=" + *st.open_code : ""));
        };
        s.refresh_list = [this](AppState&) { calls.push_back("refresh"); };
        s.load_more = [this](AppState&) { calls.push_back("more"); };
        s.refresh_saved_statuses = [this](AppState&) { calls.push_back("statuses"); };
        s.start_local_search = [this](AppState&) { calls.push_back("local"); };
        s.open_pasted_text = [this](AppState&, const std::string& text) {
            calls.push_back("open " + text);
            return open_answer;
        };
        s.save_saved_servers = [this](const std::vector<Saved>&) { calls.push_back("servers.json"); };
        s.save_app_choices = [this](const AppState&) { calls.push_back("app.json"); };
        s.open_with_explorer = [this](std::string_view t) { calls.push_back("explorer " + std::string(t)); };
        return s;
    }
};

// From a width of 700 the page is scaled by 1.07. The column takes the window less 24 on each
// side, 600 - 48 = 552, up to 1132 times the scale.
TEST(PageFrame, ScaleAndColumn) {
    EXPECT_FLOAT_EQ(page_scale(699.9f), 1.0f);
    EXPECT_FLOAT_EQ(page_scale(700), 1.07f);
    EXPECT_FLOAT_EQ(content_width(600, 1.0f), 552);
    EXPECT_FLOAT_EQ(content_width(2000, 1.07f), 1132 * 1.07f);
    EXPECT_FLOAT_EQ(content_left(0, 600, 1.0f), 24);
    // The capped column is centred: 1132 * 1.07 = 1211.24, half of that is 605.62, so the left
    // edge is 10 + 1000 - 605.62 = 404.38.
    EXPECT_FLOAT_EQ(content_left(10, 2000, 1.07f), 10 + 1000 - 1132 * 1.07f / 2);
}

// index() follows the order in which the variant lists its alternatives, so an action inserted in
// the middle shifts the number of those after it.
TEST(PageActions, TagsFollowTheTable) {
    EXPECT_EQ(PageAction(OpenPage{}).index(), 0u);
    EXPECT_EQ(PageAction(ToggleFavourite{}).index(), 2u);
    EXPECT_EQ(PageAction(LoadMore{}).index(), 8u);
    EXPECT_EQ(PageAction(SetLanguage{}).index(), 15u);
    EXPECT_EQ(PageAction(OpenCreateServerPage{}).index(), 18u);
    EXPECT_EQ(std::variant_size_v<PageAction>, 19u);
}

TEST(PageActions, QueueAppliedInOrderAndEmptied) {
    AppState state;
    Recorder rec;
    std::vector<PageAction> queue{Select{code_a}, Join{code_a}};
    apply_page_actions(state, queue, rec.services());
    EXPECT_TRUE(queue.empty());
    // The open= part is expected because Select stands before Join in the queue and has already
    // set open_code.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"join " + code_a + " open=" + code_a});
}

TEST(PageActions, OpenPage) {
    AppState state;
    apply_page_action(state, OpenPage{"k"}, {}, false);
    EXPECT_EQ(state.open_code, "k");
    EXPECT_TRUE(state.server_from_list);
    EXPECT_EQ(state.screen, Screen(screen::ServerPage{"k"}));
}

// A server starred without ever being joined is in the saved list only for its star, so taking the
// star off removes the entry.
TEST(PageActions, StarCreatesThenRemovesUnjoinedServer) {
    AppState state;
    Recorder rec;
    ServerCard card;
    card.key = card.code = code_a;
    card.name = "Isla";
    apply_page_action(state, ToggleFavourite{card}, rec.services(), false);
    ASSERT_EQ(state.profile.servers.size(), 1u);
    EXPECT_EQ(state.profile.servers[0].code, code_a);
    EXPECT_EQ(state.profile.servers[0].name, "Isla");
    EXPECT_TRUE(state.profile.servers[0].favorite);
    EXPECT_EQ(state.notice_text, "Added to favourites: Isla");
    // The whole vector is compared, so the order counts too: the servers are written before the
    // app choices.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"servers.json", "app.json"}));

    apply_page_action(state, ToggleFavourite{card}, rec.services(), true);
    EXPECT_TRUE(state.profile.servers.empty());
    EXPECT_EQ(state.notice_text, "Quitado de favoritos: Isla");
}

TEST(PageActions, StarsKeepTheSavedServersWithinTheLimit) {
    // 50 servers joined at times 100 to 149, then two new stars: the two
    // joined longest ago make room.
    AppState state;
    for (int i = 0; i < 50; ++i)
        state.profile.servers.push_back(
            Saved{"h" + std::to_string(i) + ":1", std::string(64, 'a'), "", static_cast<std::uint64_t>(100 + i), false, ""});
    for (const char* code : {"kalv-star-one", "kalv-star-two"}) {
        ServerCard card;
        card.key = card.code = code;
        card.name = code;
        apply_page_action(state, ToggleFavourite{card}, {}, false);
    }
    // A reference, not a copy: once profile.servers is assigned further down, it shows the new
    // list. The edited list is therefore built in over.
    const auto& saved = state.profile.servers;
    ASSERT_EQ(saved.size(), 50u);
    // h0 and h1, joined at 100 and 101, are gone. The 48 that remain fill places 0 to 47, and the
    // two stars follow at 48 and 49 in the order they were pressed.
    EXPECT_EQ(saved.front().address, "h2:1");
    EXPECT_EQ(saved[48].code, "kalv-star-one");
    EXPECT_EQ(saved[49].code, "kalv-star-two");
    EXPECT_TRUE(saved[48].favorite && saved[49].favorite);

    // Taking the star off a joined server spares it, even as the one joined
    // longest ago, while the list is over the limit.
    std::vector<Saved> over = saved;
    // Makes 51 entries, one over the limit, and gives the server at the front the smallest join
    // time of all, 1.
    over.insert(over.begin(), Saved{"", "", "Old friend", 1, true, "kalv-old-friend"});
    state.profile.servers = over;
    ServerCard friend_card;
    friend_card.key = friend_card.code = "kalv-old-friend";
    friend_card.name = "Old friend";
    apply_page_action(state, ToggleFavourite{friend_card}, {}, false);
    ASSERT_EQ(state.profile.servers.size(), 50u);
    EXPECT_EQ(state.profile.servers.front().code, "kalv-old-friend");
    EXPECT_FALSE(state.profile.servers.front().favorite);
    // h2, joined at 102, made room instead, so h3 now follows the spared server.
    EXPECT_EQ(state.profile.servers[1].address, "h3:1");
}

// Two kinds of entry outlive their star: one with a last_access above zero, and one saved by
// address without a code. The cards carry only a key, which is matched against the code of the
// first and the address of the second.
TEST(PageActions, UnstarKeepsJoinedServerAndBareLine) {
    AppState state;
    Saved joined;
    joined.code = code_a;
    joined.favorite = true;
    joined.last_access = 10;
    Saved bare;
    bare.address = "host:1";
    bare.favorite = true;
    state.profile.servers = {joined, bare};
    ServerCard a;
    a.key = code_a;
    ServerCard b;
    b.key = "host:1";
    apply_page_action(state, ToggleFavourite{a}, {}, false);
    apply_page_action(state, ToggleFavourite{b}, {}, false);
    ASSERT_EQ(state.profile.servers.size(), 2u);
    EXPECT_FALSE(state.profile.servers[0].favorite);
    EXPECT_FALSE(state.profile.servers[1].favorite);
}

// On tabs 1 and 2 a press on another column selects it and the next press inverts it: name ends
// descending, players ascending. On tab 0 name and players leave sort_column alone, switch
// sort_by_name and refresh the list when that changes something; latency there only inverts the
// direction, without a refresh.
TEST(PageActions, SortPressesPerTab) {
    struct Case {
        std::uint8_t tab;
        PageAction first, second;
        std::uint8_t column;
        bool descending, by_name;
        int refreshes;
    };
    const Case cases[] = {
        {1, SortByName{}, SortByName{}, 0, true, false, 0},
        {2, SortByPlayers{}, SortByPlayers{}, 2, false, false, 0},
        {0, SortByName{}, SortByName{}, 1, false, true, 1},  // the second press does nothing
        {0, SortByName{}, SortByPlayers{}, 1, false, false, 2},
        {3, SortByLatency{}, SortByName{}, 1, false, false, 0},  // nothing on the Local tab
        {0, SortByLatency{}, SortByLatency{}, 1, false, false, 0},  // inverted twice
    };
    for (const Case& c : cases) {
        AppState state;
        state.list_tab = c.tab;
        // Column 1 is latency, so the latency case on tab 0 starts on its own column and inverts
        // from the first press.
        state.sort_column = 1;
        Recorder rec;
        apply_page_action(state, c.first, rec.services(), false);
        apply_page_action(state, c.second, rec.services(), false);
        EXPECT_EQ(state.sort_column, c.column) << int(c.tab) << " " << c.first.index();
        EXPECT_EQ(state.sort_descending, c.descending) << int(c.tab) << " " << c.first.index();
        EXPECT_EQ(state.sort_by_name, c.by_name) << int(c.tab) << " " << c.first.index();
        EXPECT_EQ(rec.calls.size(), std::size_t(c.refreshes)) << int(c.tab) << " " << c.first.index();
    }
}

// Players begin descending and latency ascending; only a press on the column already chosen
// inverts. If the direction were carried over, latency would start descending after players.
TEST(PageActions, NewSortColumnStartsInItsOwnOrder) {
    AppState state;
    state.list_tab = 1;
    apply_page_action(state, SortByPlayers{}, {}, false);
    EXPECT_EQ(state.sort_column, 2);
    EXPECT_TRUE(state.sort_descending);
    apply_page_action(state, SortByLatency{}, {}, false);
    EXPECT_EQ(state.sort_column, 1);
    EXPECT_FALSE(state.sort_descending);
    apply_page_action(state, SortByLatency{}, {}, false);
    EXPECT_TRUE(state.sort_descending);
}

TEST(PageActions, ClearSearchResetsEveryFilter) {
    AppState state;
    state.search_text = "isla";
    // The kind is stored apart from the text, so it needs its own reset; left at PartialCode it
    // would not fit the empty box.
    state.search_kind = pasted::PartialCode{};
    state.free_only = state.people_only = true;
    state.language_filter = "es";
    state.tag_filter = "PvE";
    Recorder rec;
    apply_page_action(state, ClearSearch{}, rec.services(), false);
    EXPECT_EQ(state.search_text, "");
    EXPECT_TRUE(std::holds_alternative<pasted::Text>(state.search_kind));
    EXPECT_FALSE(state.free_only);
    EXPECT_FALSE(state.people_only);
    EXPECT_EQ(state.language_filter, "");
    EXPECT_EQ(state.tag_filter, "");
    EXPECT_TRUE(state.focus_search);
    // One refresh for all the filters together, not one for each.
    EXPECT_EQ(rec.calls, std::vector<std::string>{"refresh"});
}

// Both tabs store the filters, but only tab 0 asks for a new list.
TEST(PageActions, FiltersRefreshOnlyOnTheAllTab) {
    for (std::uint8_t tab : {0, 1}) {
        AppState state;
        state.list_tab = tab;
        state.language_menu_open = state.tag_menu_open = true;
        Recorder rec;
        apply_page_action(state, ToggleFreeSlots{}, rec.services(), false);
        apply_page_action(state, TogglePeople{}, rec.services(), false);
        apply_page_action(state, SetLanguage{"es"}, rec.services(), false);
        EXPECT_EQ(state.notice_text, "Language: Español.");
        apply_page_action(state, SetTag{"PvE"}, rec.services(), false);
        EXPECT_TRUE(state.free_only);
        EXPECT_TRUE(state.people_only);
        EXPECT_EQ(state.language_filter, "es");
        EXPECT_EQ(state.tag_filter, "PvE");
        EXPECT_FALSE(state.language_menu_open);
        EXPECT_FALSE(state.tag_menu_open);
        // Taken before the last SetLanguage, so it covers four changes: free slots, people,
        // language and tag.
        EXPECT_EQ(rec.calls.size(), tab == 0 ? 4u : 0u);
        // An empty optional removes the language filter, and the notice says so instead of naming
        // a language.
        apply_page_action(state, SetLanguage{std::nullopt}, rec.services(), true);
        EXPECT_EQ(state.notice_text, "Todos los idiomas.");
    }
}

TEST(PageActions, Tabs) {
    AppState state;
    state.open_code = "x";
    state.local_new_marker = true;
    Recorder rec;
    // Going to the Local tab starts a search, closes the open server and clears the marker for new
    // local servers.
    apply_page_action(state, ShowTab{3}, rec.services(), false);
    EXPECT_EQ(state.list_tab, 3);
    EXPECT_FALSE(state.open_code);
    EXPECT_FALSE(state.local_new_marker);
    apply_page_action(state, ShowTab{2}, rec.services(), false);
    apply_page_action(state, ShowTab{0}, rec.services(), false);
    apply_page_action(state, ShowFavourites{}, rec.services(), false);
    EXPECT_EQ(state.list_tab, 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"local", "statuses", "statuses"}));
}

TEST(PageActions, OpenSearchText) {
    AppState state;
    state.search_text = "kalv-x";
    Recorder rec;
    rec.open_answer = std::unexpected(std::string("Incomplete code."));
    // On an error the typed text stays and the error becomes the notice; only a success empties
    // the box.
    apply_page_action(state, OpenSearchText{}, rec.services(), false);
    EXPECT_EQ(state.notice_text, "Incomplete code.");
    EXPECT_EQ(state.search_text, "kalv-x");
    rec.open_answer = {};
    apply_page_action(state, OpenSearchText{}, rec.services(), false);
    EXPECT_EQ(state.search_text, "");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"open kalv-x", "open kalv-x"}));
}

// A server opened by its code empties the search box; a list asked with
// words typed before the code was complete (or any words) is asked again,
// so it does not keep answering the old query.
TEST(PageActions, AServerOpenedByCodeRefreshesAListAskedWithWords) {
    struct Case {
        const char* last_words;
        std::vector<std::string> calls;
    };
    // Words of blanks alone count as no words, so they cause no refresh, just like the empty
    // query.
    for (const Case& c : {Case{"kalv-pt14", {"open kalv-pt14-ynw5-0000-0000-0000", "refresh"}},
                          Case{"  ", {"open kalv-pt14-ynw5-0000-0000-0000"}},
                          Case{"", {"open kalv-pt14-ynw5-0000-0000-0000"}}}) {
        SCOPED_TRACE(c.last_words);
        AppState state;
        state.search_text = "kalv-pt14-ynw5-0000-0000-0000";
        state.last_query.q = c.last_words;
        // Instant{} is a time like any other, so the optional holds a value here, and the check
        // below shows that opening the server clears it.
        state.search_changed_at = Instant{};
        Recorder rec;
        rec.open_answer = {};
        apply_page_action(state, OpenSearchText{}, rec.services(), false);
        EXPECT_EQ(state.search_text, "");
        EXPECT_FALSE(state.search_changed_at);
        EXPECT_EQ(rec.calls, c.calls);
    }
}

TEST(PageActions, LocalSearchAndCreatePage) {
    AppState state;
    Recorder rec;
    apply_page_action(state, SearchLocal{}, rec.services(), false);
    EXPECT_EQ(state.notice_text, "Looking on this PC and your network…");
    apply_page_action(state, OpenCreateServerPage{}, rec.services(), false);
    // This has to be an ASSERT: with fewer than two calls, calls[1] below would read past the end.
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_TRUE(rec.calls[1].starts_with("explorer https://"));
    EXPECT_TRUE(rec.calls[1].ends_with("/servidor.html"));
}

}  // namespace
}  // namespace kalv
