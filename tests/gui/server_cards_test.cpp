// Server cards: which source a key finds (local keys only among local
// servers, saved servers by code or else by address, then list rows and
// look-ups), what each builder copies, and the status of a bare saved line.
#include "gui/lista/common/server_cards.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kalv {
namespace {

// Fills the containers of an AppState by hand, asks find_server_card or a card_from builder for a
// card, and compares its fields. The helpers row, saved and local supply filled-in values, so a
// test spells out only what it varies. Look-ups are stored under a code and status answers under
// an address. Several tests change the state between calls and build the card again, so their
// steps depend on the order they stand in.
const std::string code_a = "kalv-aaaa-bbbb-cccc-dddd-eeee";
// Shared by the saved and local helpers, so a fingerprint can't tell two servers apart in these
// tests.
const std::string fp(64, 'c');

// The default version, 11, is the one RowVersionDecidesJoinable expects to be joinable. players
// (9) and declared (14) differ so that a card built from the wrong one is noticed.
Row row(std::string code, std::string name, std::uint32_t version = 11) {
    Row r;
    r.code = std::move(code);
    r.short_code = "abc234";
    r.name = std::move(name);
    r.description = "desc";
    r.tags = {"PvE"};
    r.language = "es";
    r.players = 9;
    r.declared = 14;
    r.max_players = 20;
    r.version = version;
    r.build = 190;
    r.entry = "approval";
    r.discord = "https://discord.gg/x";
    return r;
}

Saved saved(std::string code, std::string address, std::string name) {
    Saved s;
    s.code = std::move(code);
    s.address = std::move(address);
    s.fingerprint = fp;
    s.name = std::move(name);
    return s;
}

LocalRow local(std::string address, std::string name, bool loopback) {
    LocalRow l;
    // This is the key form a local server is found by: address "x" gives "local x". The address is
    // needed here and on the next line, so it is copied, not moved.
    l.code = "local " + address;
    l.address = address;
    l.fingerprint = fp;
    l.name = std::move(name);
    l.players = {"ana"};
    // Deliberately not the size of players, which holds one name: a card showing 3 must have taken
    // it from here.
    l.shown = 3;
    l.max_players = 8;
    l.version = 11;
    l.loopback = loopback;
    return l;
}

TEST(ServerCards, LocalKeyLooksOnlyAtLocalServers) {
    AppState state;
    // The saved server, the list row and the look-up all carry the exact key, so falling through
    // to any of them would give a card where none is expected.
    state.profile.servers.push_back(saved("local x", "", "saved"));
    state.list_rows.push_back(row("local x", "row"));
    state.lookups.emplace("local x", row("local x", "looked"));
    EXPECT_EQ(find_server_card(state, "local x"), std::nullopt);

    state.local_servers.push_back(local("x", "", false));
    const auto card = find_server_card(state, "local x");
    // Stops the test here if there is no card, because the lines below dereference the optional.
    ASSERT_TRUE(card);
    EXPECT_EQ(card->name, "x");  // no name: the address
    EXPECT_EQ(card->origin, CardOrigin::LocalNetwork);
}

TEST(ServerCards, SavedFoundByCodeOnlyWhenItHasOne) {
    AppState state;
    state.profile.servers.push_back(saved(code_a, "host:1", "with code"));
    state.profile.servers.push_back(saved("", "host:2", "bare"));
    // The address belongs to a saved server that has a code, so it is no key for it; "host:2"
    // below works because that entry's code is empty.
    EXPECT_EQ(find_server_card(state, "host:1"), std::nullopt);
    ASSERT_TRUE(find_server_card(state, code_a));
    EXPECT_EQ(find_server_card(state, code_a)->name, "with code");
    ASSERT_TRUE(find_server_card(state, "host:2"));
    EXPECT_EQ(find_server_card(state, "host:2")->name, "bare");
    EXPECT_EQ(find_server_card(state, "HOST:2"), std::nullopt);  // exact bytes
}

TEST(ServerCards, SourcesInOrder) {
    AppState state;
    // Sources go in weakest first, so each addition has to displace the previous answer. In the
    // opposite order the first answer would simply stay and the precedence would go untested.
    state.lookups.emplace(code_a, row(code_a, "looked"));
    EXPECT_EQ(find_server_card(state, code_a)->name, "looked");
    state.list_rows.push_back(row(code_a, "listed"));
    EXPECT_EQ(find_server_card(state, code_a)->name, "listed");
    // The look-up from the first step is still there, so the name going from "listed" back to
    // "looked" shows that the saved server was chosen ahead of the list row.
    state.profile.servers.push_back(saved(code_a, "", "saved"));
    // The saved server with a looked-up row shows the row's data.
    EXPECT_EQ(find_server_card(state, code_a)->name, "looked");
}

TEST(ServerCards, LookupErrorGivesNoCard) {
    AppState state;
    // The key is present but its Result holds an error, so finding an entry is not enough: it must
    // hold a Row.
    state.lookups.emplace(code_a, Result<Row>(std::unexpected(std::string("not on the list"))));
    EXPECT_EQ(find_server_card(state, code_a), std::nullopt);
}

TEST(ServerCards, SavedWithLookedUpRowKeepsSavedStarAndAccess) {
    AppState state;
    Saved s = saved(code_a, "", "mine");
    s.favorite = true;
    s.last_access = 1700000000;
    // The vector gets its own copy, so s can still be passed to the builder below. The row then
    // supplies name, players and tags, while the star and last access come from s.
    state.profile.servers.push_back(s);
    state.lookups.emplace(code_a, row(code_a, "Isla"));
    const ServerCard card = card_from_saved(state, s);
    EXPECT_EQ(card.name, "Isla");
    EXPECT_EQ(card.players, 9u);
    EXPECT_EQ(card.tags, std::vector<std::string>{"PvE"});
    EXPECT_TRUE(card.favourite);
    EXPECT_EQ(card.last_access, 1700000000u);
    EXPECT_TRUE(card.counts_known);
}

TEST(ServerCards, SavedCodeWithoutRow) {
    AppState state;
    // The entry is passed in without being added to the state. With name and address empty, the
    // code serves as both key and name, and an unknown version counts as joinable.
    const ServerCard card = card_from_saved(state, saved(code_a, "", ""));
    EXPECT_EQ(card.key, code_a);
    EXPECT_EQ(card.name, code_a);
    EXPECT_TRUE(card.version_ok);
    EXPECT_FALSE(card.counts_known);
    EXPECT_EQ(card.status, CardStatus::NotAsked);
    EXPECT_EQ(card.origin, CardOrigin::Remote);
}

TEST(ServerCards, BareLineStatus) {
    AppState state;
    const Saved s = saved("", "host:2", "");
    ServerCard card = card_from_saved(state, s);
    EXPECT_EQ(card.status, CardStatus::NotAsked);
    EXPECT_EQ(card.name, "host:2");
    EXPECT_EQ(card.entry, "line");

    // The stored value is an optional around a Result, which gives three cases: empty while
    // waiting, an error, or an answer. An empty one reads the same as having no entry.
    state.status_answers["host:2"] = std::nullopt;  // in flight
    EXPECT_EQ(card_from_saved(state, s).status, CardStatus::NotAsked);

    state.status_answers["host:2"] = Result<ServerStatus>(std::unexpected(std::string("timed out")));
    card = card_from_saved(state, s);
    EXPECT_EQ(card.status, CardStatus::NoAnswer);
    EXPECT_EQ(card.players, 0u);
    EXPECT_FALSE(card.counts_known);

    // The reported name replaces the address used so far, as the saved name is empty. players (2)
    // and slots (10) become declared and max_players, and only now are the counts known.
    ServerStatus answer;
    answer.name = "Reported";
    answer.description = "hola";
    answer.player_names = {"a", "b"};
    answer.players = 2;
    answer.slots = 10;
    answer.ping_ms = 42;
    state.status_answers["host:2"] = Result<ServerStatus>(answer);
    card = card_from_saved(state, s);
    EXPECT_EQ(card.status, CardStatus::Answered);
    EXPECT_EQ(card.name, "Reported");
    EXPECT_EQ(card.description, "hola");
    EXPECT_EQ(card.declared, 2u);
    EXPECT_EQ(card.max_players, 10u);
    EXPECT_EQ(card.ping_ms, 42u);
    EXPECT_TRUE(card.counts_known);
}

TEST(ServerCards, RowVersionDecidesJoinable) {
    AppState state;
    // The first pair names its type so that the type of the braced list can be deduced. Both
    // neighbours of 11 fail, so a newer version is refused just like an older one.
    for (auto [version, ok] : {std::pair{10u, false}, {11u, true}, {12u, false}})
        EXPECT_EQ(card_from_row(state, row(code_a, "x", version)).version_ok, ok) << version;
}

TEST(ServerCards, RowTakesStarFromSavedCode) {
    AppState state;
    Saved s = saved(code_a, "", "");
    s.favorite = true;
    s.last_access = 5;
    // The row built below has the same code, and that match is what brings the star and the access
    // time 5 onto its card.
    state.profile.servers.push_back(s);
    const ServerCard card = card_from_row(state, row(code_a, "Isla"));
    EXPECT_TRUE(card.favourite);
    EXPECT_EQ(card.last_access, 5u);
    EXPECT_EQ(card.short_code, "abc234");
    EXPECT_EQ(card.entry, "approval");
    EXPECT_EQ(card.declared, 14u);
}

TEST(ServerCards, LocalOrigin) {
    // The loopback flag is what gives ThisPc instead of LocalNetwork. The helper's shown value, 3,
    // fills both players and declared.
    const ServerCard pc = card_from_local(local("127.0.0.1:30111", "Casa", true));
    EXPECT_EQ(pc.origin, CardOrigin::ThisPc);
    EXPECT_EQ(pc.entry, "local");
    EXPECT_EQ(pc.players, 3u);
    EXPECT_EQ(pc.declared, 3u);
    EXPECT_EQ(pc.status, CardStatus::Answered);
    EXPECT_TRUE(pc.version_ok);
    EXPECT_EQ(pc.player_names, std::vector<std::string>{"ana"});
}

}  // namespace
}  // namespace kalv
