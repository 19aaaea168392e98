// The search box: when a change restarts the refresh delay, what Open does
// with codes (looked up, then opened), incomplete codes, search words and
// server lines (saved, then opened by the stored address or the saved
// code), the looked-up row shown above the list, and the saved and local
// tabs' filter.
#include "gui/lista/filters/search_box.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "servers/saved_list.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;

// Sixteen digits repeated four times give the 64 of a fingerprint. They are lower case because
// that is the form the store keeps, so stored values can be compared with it directly.
const std::string hex64 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
// After the prefix come five groups of four, 20 characters in all, which is the total a partial
// code is measured against.
const std::string long_code = "kalv-1234-abcd-efgh-jkmn-pqrs";

// Records what Open asked of the rest of the window; the saved servers are
// the real store's list operations.
struct Recorder {
    std::vector<std::string> lookups;
    std::vector<std::pair<std::string, std::string>> status_checks;
    int saves = 0;

    // The callbacks hold a pointer to this recorder, so it must outlive the services it hands out.
    // Calling this again for a second press is fine, since the counts live in the recorder and add
    // up over presses.
    SearchServices services() {
        SearchServices s;
        s.start_code_lookup = [this](const std::string& code) { lookups.push_back(code); };
        s.start_status_check = [this](const std::string& a, const std::string& f) { status_checks.emplace_back(a, f); };
        s.add_saved_server = remember_line;
        s.save_app_choices = [this](const AppState&) { ++saves; };
        return s;
    }
};

// Code and short code are separate fields, so a test can look a row up by one and compare it with
// a shown card by the other.
Row row_with(std::string code, std::string short_code, std::string name) {
    Row r;
    r.code = std::move(code);
    r.short_code = std::move(short_code);
    r.name = std::move(name);
    return r;
}

// Times one second apart tell which call last moved search_changed_at. A change of text is not
// enough to move it: the new text must also be read as search words.
TEST(SetSearchText, OnlyChangedSearchWordsRestartTheDelay) {
    AppState state;
    const Instant t0{}, t1 = t0 + 1s, t2 = t0 + 2s, t3 = t0 + 3s;
    set_search_text(state, "isla", t0);
    EXPECT_EQ(state.search_text, "isla");
    EXPECT_EQ(state.search_kind, SearchKind(pasted::Text{}));
    EXPECT_EQ(state.search_changed_at, t0);

    set_search_text(state, "isla", t1);  // the same text typed again
    EXPECT_EQ(state.search_changed_at, t0);

    set_search_text(state, "kalv://abcdef", t2);  // a code: no refresh of the list
    EXPECT_EQ(state.search_kind, SearchKind(pasted::Code{"abcdef"}));
    EXPECT_EQ(state.search_changed_at, t0);

    // The kind carries progress: 2 characters given of the 20 that a whole code has after its
    // prefix.
    set_search_text(state, "kalv-12", t2);
    EXPECT_EQ(state.search_kind, SearchKind(pasted::PartialCode{2, 20}));
    EXPECT_EQ(state.search_changed_at, t0);

    // The last text was a partial code, so this is a change back to words and the time jumps from
    // t0 to t3.
    set_search_text(state, "abcdef", t3);  // a bare short code counts as words here
    EXPECT_EQ(state.search_kind, SearchKind(pasted::Text{}));
    EXPECT_EQ(state.search_changed_at, t3);
}

// Opening takes two presses. The first asks for the code and fails with a message to try again;
// the second finds the answer in state.lookups and changes the screen. Nothing opens by itself
// when the answer arrives.
TEST(OpenPastedText, ShortCodeIsLookedUpThenOpened) {
    for (bool spanish : {true, false}) {
        AppState state;
        state.notice_text = "";
        Recorder rec;
        // Spaces are trimmed and letters lower-cased before the look-up, so this asks for
        // "abcdef". The same normal form is the key under which the answer must be stored.
        auto first = open_pasted_text(state, "  AbCdEf ", rec.services(), spanish);
        ASSERT_FALSE(first);
        EXPECT_EQ(first.error(), spanish ? "Buscando el código… Pulsa Abrir de nuevo en un momento."
                                         : "Looking up the code… Press Open again in a moment.");
        EXPECT_EQ(rec.lookups, std::vector<std::string>{"abcdef"});
        EXPECT_EQ(state.screen, Screen(screen::List{}));

        // Plays the part of the finished look-up. The key is the code that was asked for, not the
        // row's long code.
        state.lookups.emplace("abcdef", row_with(long_code, "abcdef", "Isla"));
        auto second = open_pasted_text(state, "ABCDEF", rec.services(), spanish);
        ASSERT_TRUE(second) << second.error();
        // The page is named by the code that was typed, even though the row found also has a long
        // one.
        EXPECT_EQ(state.screen, Screen(screen::ServerPage{"abcdef"}));
        EXPECT_EQ(state.notice_text, spanish ? "Abierto desde un código." : "Opened from a code.");
        EXPECT_EQ(rec.lookups.size(), 1u);  // no second look-up
    }
}

// A link is reduced to the plain long code: "join/" and the closing slash go, letters become lower
// case and the "kalv-" prefix is put in front.
TEST(OpenPastedText, LongCodeFromALinkAndAFailedLookUp) {
    AppState state;
    Recorder rec;
    ASSERT_FALSE(open_pasted_text(state, "kalv://join/1234-ABCD-efgh-jkmn-pqrs/", rec.services(), false));
    EXPECT_EQ(rec.lookups, std::vector<std::string>{long_code});

    // A failed look-up is stored as an answer too. Pressing Open again then reports that the code
    // was not found, whatever the stored error says, and starts no new look-up.
    state.lookups.emplace(long_code, fail("not on the list now"));
    for (bool spanish : {true, false}) {
        auto r = open_pasted_text(state, long_code, rec.services(), spanish);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), spanish ? "Código no encontrado. Revisa que esté bien copiado."
                                     : "Code not found. Check that it's copied correctly.");
    }
    EXPECT_EQ(rec.lookups.size(), 1u);
    EXPECT_EQ(state.screen, Screen(screen::List{}));
}

TEST(OpenPastedText, IncompleteCodesAndSearchWordsAreRefused) {
    struct Case {
        std::string text;
        std::string es, en;
    };
    const std::string incomplete_es =
        "Código incompleto. Pega el enlace entero del servidor o su código de 6 letras y números.";
    const std::string incomplete_en = "Incomplete code. Paste the server's whole link or its 6-character code.";
    const std::string invalid_es =
        "Ese código no es válido. Pega el enlace del servidor o su código de 6 letras y números.";
    const std::string invalid_en = "That's not a valid code. Paste the server's link or its 6-character code.";
    for (const Case& c : std::vector<Case>{{"kalv-12", incomplete_es, incomplete_en},
                                           {"kalv://xyz", incomplete_es, incomplete_en},
                                           {"isla bonita", invalid_es, invalid_en},
                                           {"", invalid_es, invalid_en},
                                           {"abcde", invalid_es, invalid_en}}) {
        // Both languages press Open on the same state and recorder, so the checks below cover the
        // two refusals together.
        AppState state;
        Recorder rec;
        auto es = open_pasted_text(state, c.text, rec.services(), true);
        auto en = open_pasted_text(state, c.text, rec.services(), false);
        ASSERT_FALSE(es) << c.text;
        ASSERT_FALSE(en) << c.text;
        EXPECT_EQ(es.error(), c.es) << c.text;
        EXPECT_EQ(en.error(), c.en) << c.text;
        EXPECT_TRUE(rec.lookups.empty());
        EXPECT_EQ(rec.saves, 0);
    }
}

// The typed line is in mixed case, and everything after saving uses the stored form: the dropped
// answer, the status check and the page's name. Using the typed address would miss the entries
// kept under "myhost:30111".
TEST(OpenPastedText, NewServerLineIsSavedCheckedAndOpenedByItsStoredAddress) {
    for (bool spanish : {true, false}) {
        AppState state;
        // An answer already held for this address must be dropped so that the page waits for the
        // new check. The second entry proves that other servers' answers survive.
        state.status_answers.emplace("myhost:30111", ServerStatus{});
        state.status_answers.emplace("other:1", ServerStatus{});
        Recorder rec;
        std::string upper_hex = hex64;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : upper_hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        auto r = open_pasted_text(state, "MyHost:30111 " + upper_hex, rec.services(), spanish);
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(state.profile.servers.size(), 1u);
        EXPECT_EQ(state.profile.servers[0].address, "myhost:30111");
        EXPECT_EQ(state.profile.servers[0].fingerprint, hex64);
        EXPECT_EQ(rec.saves, 1);
        EXPECT_EQ(state.status_answers.count("myhost:30111"), 0u);
        EXPECT_EQ(state.status_answers.count("other:1"), 1u);
        EXPECT_EQ(rec.status_checks, (std::vector<std::pair<std::string, std::string>>{{"myhost:30111", hex64}}));
        // A server saved from a bare line has no code, so the address names the page.
        EXPECT_EQ(state.screen, Screen(screen::ServerPage{"myhost:30111"}));
        EXPECT_EQ(state.notice_text, spanish ? "Abierto con su línea." : "Opened by its line.");
    }
}

// The line matches a saved entry that has a code, so the page is named by that code and no status
// check is started. The list is still saved once, and it keeps a single entry instead of gaining a
// duplicate.
TEST(OpenPastedText, ServerLineSavedWithACodeOpensThatCodeWithoutNotice) {
    AppState state;
    state.profile.servers.push_back({"10.0.0.5:30111", hex64, "Isla", 0, true, long_code});
    state.notice_text = "earlier notice";
    Recorder rec;
    auto r = open_pasted_text(state, "10.0.0.5:30111 " + hex64, rec.services(), false);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(state.screen, Screen(screen::ServerPage{long_code}));
    EXPECT_EQ(state.notice_text, "earlier notice");
    EXPECT_TRUE(rec.status_checks.empty());
    EXPECT_EQ(rec.saves, 1);
    EXPECT_EQ(state.profile.servers.size(), 1u);
}

// Fifty servers fill the list, so the fifty-first is refused by the store. Adding must come before
// every other effect: had the old status answer been dropped or the list saved first, a refusal
// would leave traces.
TEST(OpenPastedText, RefusedServerLineChangesNothing) {
    AppState state;
    for (int i = 0; i < 50; ++i)
        state.profile.servers.push_back({"h" + std::to_string(i) + ":1", "", "", 0, true, ""});
    // A copy taken before the press, so the comparison covers every entry and not just the number
    // of them.
    const std::vector<Saved> before = state.profile.servers;
    state.status_answers.emplace("new:1", ServerStatus{});
    Recorder rec;
    auto r = open_pasted_text(state, "new:1 " + hex64, rec.services(), true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), pick_text(too_many_servers));  // the store's own words
    EXPECT_EQ(state.profile.servers, before);
    EXPECT_EQ(rec.saves, 0);
    EXPECT_TRUE(rec.status_checks.empty());
    EXPECT_EQ(state.status_answers.count("new:1"), 1u);
    EXPECT_EQ(state.screen, Screen(screen::List{}));
    EXPECT_EQ(state.notice_text, "");
}

// The looked-up row is shown above the list only while the list doesn't already show that server.
// The box holds a short code, but the match with the cards goes through the long code of the row:
// "abcdef" leads to isla, whose code equals that of shown.
TEST(CodeResultRow, Cases) {
    const Row isla = row_with(long_code, "abcdef", "Isla");
    ServerCard shown;
    shown.code = long_code;
    ServerCard other;
    other.code = "kalv-0000-0000-0000-0000-0000";

    AppState state;
    state.lookups.emplace("abcdef", isla);
    // A stored failure has no row to show, so it must give nothing, just like a code that has no
    // entry.
    state.lookups.emplace("ghjkmn", fail("not on the list now"));

    // Works on a copy, so one case's text doesn't reach the next. Going through set_search_text
    // keeps the kind in step with the text, which matters for the last case, where a link counts
    // as a code.
    auto with_text = [&](std::string text) {
        AppState s = state;
        set_search_text(s, text, Instant{});
        return s;
    };
    EXPECT_EQ(code_result_row(with_text("abcdef"), {}), isla);
    EXPECT_EQ(code_result_row(with_text(" ABCDEF "), std::vector<ServerCard>{other}), isla);
    EXPECT_EQ(code_result_row(with_text("abcdef"), std::vector<ServerCard>{other, shown}), std::nullopt);
    EXPECT_EQ(code_result_row(with_text("ghjkmn"), {}), std::nullopt);   // an error entry
    EXPECT_EQ(code_result_row(with_text("pqrstv"), {}), std::nullopt);   // not looked up
    EXPECT_EQ(code_result_row(with_text("isla"), {}), std::nullopt);     // no short code
    EXPECT_EQ(code_result_row(with_text("kalv://abcdef"), {}), std::nullopt);  // a code, not words
}

// The arguments end with players, declared, max and known. With known false the three numbers are
// set but must not be relied on, which the free places case below uses.
ServerCard card(std::string name, std::string description, std::vector<std::string> tags, std::string language,
                std::uint32_t players = 0, std::uint32_t declared = 0, std::uint32_t max = 0, bool known = true) {
    ServerCard c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.tags = std::move(tags);
    c.language = std::move(language);
    c.players = players;
    c.declared = declared;
    c.max_players = max;
    c.counts_known = known;
    return c;
}

// A needle may be found in the name, the description or a tag. Finding part of it is not enough:
// "isla" is in this name, yet "isla fea" matches nothing. Callers must pass the text through
// search_needle, since the filter lower-cases the card's words but not the needle.
TEST(RowMatchesFilter, SearchWords) {
    AppState state;
    const ServerCard c = card("Isla Bonita", "Un servidor TRANQUILO", {"Roleplay", "PvE"}, "es-MX");
    struct Case {
        std::string typed;
        bool expected;
    };
    for (const Case& k : std::vector<Case>{{"", true},
                                           {"   ", true},
                                           {"bonita", true},
                                           {"  BONITA ", true},  // the needle is lower-cased first
                                           {"tranquilo", true},
                                           {"roleplay", true},   // tags are compared lower-cased
                                           {"pve", true},
                                           {"pvp", false},
                                           {"isla fea", false}})
        EXPECT_EQ(row_matches_filter(state, search_needle(k.typed), c), k.expected) << k.typed;
    // An upper-case needle that is not lower-cased matches nothing.
    EXPECT_FALSE(row_matches_filter(state, "BONITA", c));
}

// The needle passed here is empty and would match any card, so the rows are hidden by the kind of
// text in the box alone.
TEST(RowMatchesFilter, ACodeOrALineInTheBoxHidesEveryRow) {
    AppState state;
    const ServerCard c = card("Isla", "", {}, "");
    for (const std::string& typed : std::vector<std::string>{"kalv://abcdef", "kalv-12", "h:1 " + hex64}) {
        set_search_text(state, typed, Instant{});
        EXPECT_FALSE(row_matches_filter(state, "", c)) << typed;
    }
    // A bare short code is read as search words, so rows are filtered as usual and the empty
    // needle lets this one through.
    set_search_text(state, "abcdef", Instant{});
    EXPECT_TRUE(row_matches_filter(state, "", c));
}

// Languages are compared without regard to case, and "es" also takes "es-MX". A card with no
// language passes the language filter, whereas a card with no tags fails the tag filter.
TEST(RowMatchesFilter, LanguageAndTag) {
    AppState state;
    state.language_filter = "es";
    EXPECT_TRUE(row_matches_filter(state, "", card("a", "", {}, "es-MX")));
    EXPECT_TRUE(row_matches_filter(state, "", card("a", "", {}, "ES")));
    EXPECT_FALSE(row_matches_filter(state, "", card("a", "", {}, "en")));
    EXPECT_TRUE(row_matches_filter(state, "", card("a", "", {}, "")));  // no language: not filtered
    // The card's value is trimmed as well as lower-cased, so " MUL " equals "mul".
    state.language_filter = "mul";
    EXPECT_TRUE(row_matches_filter(state, "", card("a", "", {}, " MUL ")));
    // Cleared so that the tag checks below depend on the tag alone.
    state.language_filter = "";

    state.tag_filter = "PvE";
    EXPECT_TRUE(row_matches_filter(state, "", card("a", "", {"x", "PvE"}, "")));
    EXPECT_FALSE(row_matches_filter(state, "", card("a", "", {"pve"}, "")));  // case-sensitive
    EXPECT_FALSE(row_matches_filter(state, "", card("a", "", {}, "")));
}

// Free places need both counts below the maximum: 10 and 11 of 12 pass, while 12 in either one
// hides the row. A maximum of 0 means no limit here, so 99 players still pass, and unknown counts
// are not held against a card even at 12 of 12. People looks at players and ignores declared: the
// last card declares 5 but has 0 players, so it is hidden.
TEST(RowMatchesFilter, FreeAndPeople) {
    struct Case {
        ServerCard c;
        bool free_shown, people_shown;
    };
    for (const Case& k : std::vector<Case>{
             {card("full", "", {}, "", 10, 12, 12), false, true},
             {card("full by list", "", {}, "", 12, 3, 12), false, true},
             {card("room", "", {}, "", 10, 11, 12), true, true},
             {card("no max", "", {}, "", 99, 99, 0), true, true},
             {card("unknown counts", "", {}, "", 12, 12, 12, false), true, true},
             {card("empty", "", {}, "", 0, 5, 12), true, false},
         }) {
        // A fresh state with no filter must show every card, so a row that disappears later was
        // hidden by the switch under test.
        AppState state;
        EXPECT_TRUE(row_matches_filter(state, "", k.c)) << k.c.name;
        state.free_only = true;
        EXPECT_EQ(row_matches_filter(state, "", k.c), k.free_shown) << k.c.name;
        // Switched off again before the other goes on; otherwise the full cards would stay hidden
        // and the people check would fail for them.
        state.free_only = false;
        state.people_only = true;
        EXPECT_EQ(row_matches_filter(state, "", k.c), k.people_shown) << k.c.name;
    }
}

}  // namespace
}  // namespace kalv
