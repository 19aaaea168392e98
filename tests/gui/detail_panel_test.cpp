// The detail panel's words: rows of a bare saved line, a local server and a
// listed one; the notices and their order; the inflated-count and full
// rules at their edges; the last-access date in both languages.
#include "gui/lista/page/detail_panel.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

const std::string code_a = "kalv-aaaa-bbbb-cccc-dddd-eeee";
const std::string fp(64, 'c');

// Carries a code and no address, and is joinable: `version_ok` is true and `counts_known` is set.
// It leaves `players`, `declared` and `max_players` unset, and tests below rely on those reading
// as 0, so give a count here only after checking them.
ServerCard listed() {
    ServerCard c;
    c.key = c.code = code_a;
    c.name = "Isla";
    c.entry = "open";
    c.build = 190;
    c.version_ok = true;
    c.counts_known = true;
    c.origin = CardOrigin::Remote;
    return c;
}

// The opposite of `listed()`: it has an address and a fingerprint but no code. Both cards have a
// Remote origin, so the differences in rows, subtitle, notices and bottom button don't come from
// the origin.
ServerCard bare_line() {
    ServerCard c;
    c.key = c.address = "host:7";
    c.fingerprint = fp;
    c.entry = "line";
    c.version_ok = true;
    c.origin = CardOrigin::Remote;
    return c;
}

// Comparing the whole list of English labels checks in one step which rows exist and in what
// order, so the indices used after it have a known meaning.
std::vector<std::string> labels(const std::vector<DetailRow>& rows) {
    std::vector<std::string> out;
    for (const DetailRow& r : rows) out.push_back(r.label.en);
    return out;
}

TEST(DetailPanel, BareSavedLine) {
    const auto rows = detail_rows(bare_line(), {"Nunca", "Never"});
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Address", "Entry", "Last time"}));
    EXPECT_EQ(rows[0].value.en, "Private");
    // What is shown and what is copied differ on purpose here: the row reads "Private", while the
    // payload is the address, one blank and the 64-character fingerprint.
    EXPECT_EQ(rows[0].payload, "host:7 " + fp);
    EXPECT_EQ(rows[0].copy_kind, "line");
    EXPECT_FALSE(rows[0].monospace);
    EXPECT_EQ(rows[1].value.en, "By its line (private)");
    EXPECT_EQ(rows[2].value.en, "Never");
    EXPECT_EQ(detail_bottom_button(bare_line()), BottomButton::Remove);
}

// Reuses the bare line with another origin and entry. The address and fingerprint are still set,
// yet the "Address" and "Last time" rows go and "Where" has an empty payload, so a local card
// doesn't give out its line.
TEST(DetailPanel, LocalServer) {
    ServerCard c = bare_line();
    c.origin = CardOrigin::ThisPc;
    c.entry = "local";
    auto rows = detail_rows(c, {});
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Where", "Entry"}));
    EXPECT_EQ(rows[0].value.en, "This PC");
    EXPECT_EQ(rows[0].payload, "");
    c.origin = CardOrigin::LocalNetwork;
    EXPECT_EQ(detail_rows(c, {})[0].value.es, "Tu red");
    EXPECT_EQ(detail_bottom_button(c), BottomButton::None);
}

TEST(DetailPanel, ListedServerRows) {
    ServerCard c = listed();
    c.short_code = "abc01";  // not a valid short code: the long code is shared
    c.discord = "https://discord.gg/isla";
    auto rows = detail_rows(c, {"x", "x"});
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"Link", "Version", "Entry", "Discord", "Language", "Last time"}));
    EXPECT_TRUE(rows[0].payload.ends_with("/s/" + code_a));
    // The link is shown without its scheme, while the Discord row below keeps the scheme in its
    // payload and drops it from the value alone.
    EXPECT_FALSE(rows[0].value.en.starts_with("https://"));
    EXPECT_TRUE(rows[0].monospace);
    EXPECT_EQ(rows[1].value.en, "Kalv · build 190");
    EXPECT_EQ(rows[3].value.en, "discord.gg/isla");
    EXPECT_EQ(rows[3].payload, "https://discord.gg/isla");
    EXPECT_EQ(rows[4].form, RowForm::Language);

    c.short_code = "ABC234";  // short codes are shared in lower case
    EXPECT_TRUE(detail_rows(c, {})[0].payload.ends_with("/s/abc234"));
    c.version_ok = false;
    rows = detail_rows(c, {});
    EXPECT_EQ(rows[1].form, RowForm::Mismatch);
    // On a mismatch the value ends in the separator with its trailing blank. The comparison is
    // exact, so trimming the text would fail here.
    EXPECT_EQ(rows[1].value.en, "Kalv · build 190 · ");
    EXPECT_EQ(detail_bottom_button(c), BottomButton::Report);
}

// Entry words match exactly: "open" gives "Open", but "Open" with a capital falls through to "Not
// said", as the empty string does.
TEST(DetailPanel, EntryWords) {
    const std::pair<std::string, std::string> cases[] = {
        {"open", "Open"}, {"staff", "Its team only"}, {"approval", "With the owner's approval"},
        {"Open", "Not said"}, {"", "Not said"}};
    for (const auto& [entry, words] : cases) EXPECT_EQ(entry_value(entry).en, words) << entry;
}

// One field sets off each notice, in this order: lookalike, version, approval, player count, then
// the list of files. The claim of 14 against 9 confirmed is just enough for the fourth.
TEST(DetailPanel, NoticesInOrder) {
    ServerCard c = listed();
    c.lookalike = true;
    c.version_ok = false;
    c.entry = "approval";
    c.declared = 14;
    c.players = 9;
    const auto notices = detail_notices(c, {"a.dll", "b.asi"});
    ASSERT_EQ(notices.size(), 5u);
    EXPECT_TRUE(notices[0].alarming);
    // The 190 comes from the card, but 194 is not among the test's inputs, so this sentence must
    // be updated whenever that number changes.
    EXPECT_EQ(notices[1].body.en, "This server runs build 190 and you have 194. You need the same one to join.");
    EXPECT_EQ(notices[2].title.en, "Requires approval");
    EXPECT_TRUE(notices[2].body.en.find("Send it to the owner") != std::string::npos);
    EXPECT_EQ(notices[3].title.en, "The server claims 14 players");
    EXPECT_EQ(notices[3].body.es, "Solo 9 están confirmados. La cifra puede estar inflada.");
    EXPECT_EQ(notices[4].body.en, "a.dll, b.asi. Some servers will ask you to remove them.");
    EXPECT_FALSE(notices[4].alarming);
}

// The small cases put the edge at a gap of 5: 14 - 9 = 5 is inflated and 13 - 9 = 4 is not. The
// equal pair at the 32-bit maximum guards against overflow: computing `players + 5` there would
// wrap to 4, which is below `declared`, and an honest count would look inflated.
TEST(DetailPanel, InflatedCountEdges) {
    struct Case {
        std::uint32_t declared, players;
        bool inflated;
    };
    const Case cases[] = {{14, 9, true}, {13, 9, false}, {5, 0, true}, {4, 0, false},
                          {4294967295u, 4294967295u, false}, {4294967295u, 100, true}};
    for (const Case& k : cases) {
        ServerCard c = listed();
        c.declared = k.declared;
        c.players = k.players;
        EXPECT_EQ(count_looks_inflated(c), k.inflated) << k.declared << " " << k.players;
    }
    ServerCard line = bare_line();
    line.declared = 14;
    line.players = 9;
    EXPECT_TRUE(detail_notices(line, {}).empty());  // only for listed servers
}

// The declared count matters too: with 10 players and 12 declared, a limit of 12 is full though 10
// alone would not reach it. A limit of 0 means not full, and 13 leaves one place.
TEST(DetailPanel, FullServer) {
    ServerCard c = listed();
    c.players = 10;
    c.declared = 12;
    c.max_players = 12;
    EXPECT_TRUE(server_is_full(c));
    c.max_players = 0;
    EXPECT_FALSE(server_is_full(c));
    c.max_players = 13;
    EXPECT_FALSE(server_is_full(c));
}

// A bare line without a description shows its status instead. Once it has answered there is
// nothing to say until a description arrives, which is then shown as it is.
TEST(DetailPanel, Subtitle) {
    ServerCard c = listed();
    EXPECT_EQ(detail_subtitle(c), std::nullopt);  // a code without description: nothing
    ServerCard line = bare_line();
    EXPECT_EQ(detail_subtitle(line)->en, "Asking the server…");
    line.status = CardStatus::NoAnswer;
    EXPECT_EQ(detail_subtitle(line)->es, "No responde.");
    line.status = CardStatus::Answered;
    EXPECT_EQ(detail_subtitle(line), std::nullopt);
    line.description = "Hola";
    EXPECT_EQ(detail_subtitle(line)->en, "Hola");
}

// Covers the epoch, the leap day of a century year divisible by 400, and the last second of a
// year, where one second more would change every field.
TEST(DetailPanel, CivilDates) {
    EXPECT_EQ(civil_from_unix(0), (platform::CivilTime{1970, 1, 1, 0, 0, 0}));
    EXPECT_EQ(civil_from_unix(951782400), (platform::CivilTime{2000, 2, 29, 0, 0, 0}));
    EXPECT_EQ(civil_from_unix(1767225599), (platform::CivilTime{2025, 12, 31, 23, 59, 59}));
}

TEST(DetailPanel, LastAccessText) {
    // An empty result stands for a failed conversion to local time; the formatter then falls back
    // to the UTC time.
    const LocalTimeFn utc = [](const platform::CivilTime&) { return std::optional<platform::CivilTime>(); };
    // Zero means no access was recorded, so it must not come out as a date in 1970.
    EXPECT_EQ(format_last_access(0, utc), (Bilingual{"Nunca", "Never"}));
    // 2024-03-07 09:05:59 UTC
    EXPECT_EQ(format_last_access(1709802359, utc), (Bilingual{"7 mar 2024, 9:05", "Mar 7, 2024, 9:05"}));
    const LocalTimeFn plus_two = [](const platform::CivilTime& t) {
        platform::CivilTime l = t;
        l.hour += 2;
        // The seconds are dropped before the conversion, not rounded: 09:05:59 arrives as 9:05:00
        // and prints as 9:05, not 9:06.
        EXPECT_EQ(t.second, 0u);
        return std::optional<platform::CivilTime>(l);
    };
    EXPECT_EQ(format_last_access(1709802359, plus_two).en, "Mar 7, 2024, 11:05");
}

TEST(DetailPanel, PlayersLine) {
    ServerCard c = listed();
    EXPECT_EQ(players_line(c).en, "Nobody is playing now.");
    c.players = 3;
    EXPECT_EQ(players_line(c).es, "Jugando ahora: 3");
    EXPECT_EQ(players_fact(c).en, "3 / 0 players");
}

TEST(DetailPanel, ForgetSavedAddress) {
    AppState state;
    state.screen = screen::ServerPage{"host:7"};
    Saved a;
    a.address = "host:7";
    Saved b;
    b.address = "host:8";
    // The address is saved twice, and both entries must go while `host:8` stays.
    state.profile.servers = {a, b, a};
    // A key holding `nullopt` still counts as present, so the later `contains` check proves the
    // entry itself was erased.
    state.status_answers["host:7"] = std::nullopt;
    int saves = 0;
    // The callback looks at the state it is handed, which shows that the save comes after the
    // removal; saving first would write the forgotten address back. Two entries removed still make
    // one save.
    forget_saved_address(state, "host:7", [&](const AppState& s) {
        ++saves;
        EXPECT_EQ(s.profile.servers.size(), 1u);
    });
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(state.profile.servers, std::vector<Saved>{b});
    EXPECT_FALSE(state.status_answers.contains("host:7"));
    EXPECT_EQ(state.screen, Screen(screen::List{}));
}

}  // namespace
}  // namespace kalv
