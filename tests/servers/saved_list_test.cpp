// The saved-server list operations: remembering by line and by code, the
// merge of address-keyed duplicates, trimming, and removal.
#include "servers/saved_list.hpp"

#include <gtest/gtest.h>

#include "servers/server_line.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

// Runs the saved-list operations on plain vectors of Saved and compares whole entries, so a field
// changed by accident fails too. Entries are keyed by an address or by a code, and the fingerprint
// is what ties the two kinds together; fp_a and fp_b stand for two different servers. Remembering
// returns the index of the entry it added or updated. remember_line refuses a new entry at fifty,
// while remember_code may go over and leaves the cut to trim_saved.
const std::string fp_a(64, 'a');
const std::string fp_b(64, 'b');
const std::string code_1 = "kalv-abcd-efgh-ijkm-npqr-stuv";
const std::string code_2 = "kalv-bcde-fghi-jkmn-pqrs-tuvw";

class SavedListTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the language is set before each body runs.
    // The limit message is compared in English.
    test::ScopedEnv lang{"KALV_LANG", "en"};
};

// Fifty launched, non-favourite address-keyed entries with distinct addresses
// and fingerprints that are not fp_a or fp_b.
std::vector<Saved> fifty_launched() {
    std::vector<Saved> list;
    for (int i = 0; i < 50; ++i) {
        std::string fp(64, 'c');
        // Overwrites the first two characters with a two-digit index: 7 gives "07" followed by 62
        // times 'c'. The length stays 64 and no two fingerprints are equal.
        fp.replace(0, 2, (i < 10 ? "0" : "") + std::to_string(i));
        list.push_back(Saved{"10.0.0." + std::to_string(i) + ":30111", fp, "s" + std::to_string(i),
                             1000u + static_cast<unsigned>(i), false, ""});
    }
    return list;
}

// The host and the fingerprint are lower-cased; the name loses its control characters and outer
// blanks. In the literal, the escape ends at \x01 because N is not a hex digit; a name starting
// with A to F would be swallowed into it.
TEST_F(SavedListTest, RememberLineAppendsCleanedLowerCasedEntry) {
    std::vector<Saved> list;
    auto i = remember_line(list, "Play.Example:30111 " + std::string(64, 'A'), "  \x01Norte\t ");
    ASSERT_TRUE(i) << i.error();
    EXPECT_EQ(*i, 0u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (Saved{"play.example:30111", fp_a, "Norte", 0, false, ""}));
}

// The fingerprints match apart from case, so the existing entry is found and nothing is appended.
// The new address and name are dropped, and the stored fingerprint even keeps its capitals.
TEST_F(SavedListTest, RememberLineKeepsCodeKeyedEntryUntouched) {
    Saved by_code{"", std::string(64, 'A'), "Listed", 5, true, code_1};
    std::vector<Saved> list{Saved{"x:1", fp_b, "other", 0, false, ""}, by_code};
    auto i = remember_line(list, "new.host:2 " + fp_a, "New name");
    ASSERT_TRUE(i) << i.error();
    EXPECT_EQ(*i, 1u);
    EXPECT_EQ(list[1], by_code);
    EXPECT_EQ(list.size(), 2u);
}

// The address matches once lower-cased. The new fingerprint replaces the old one, while the last
// access and the favourite mark stay. An empty name keeps "Old"; a non-empty one replaces it.
TEST_F(SavedListTest, RememberLineUpdatesEntryOfSameAddress) {
    std::vector<Saved> list{Saved{"host.example:1", fp_b, "Old", 77, true, ""}};
    auto i = remember_line(list, "HOST.example:1 " + fp_a, "");
    ASSERT_TRUE(i);
    EXPECT_EQ(*i, 0u);
    EXPECT_EQ(list[0], (Saved{"host.example:1", fp_a, "Old", 77, true, ""}));

    ASSERT_TRUE(remember_line(list, "host.example:1 " + fp_a, "Renamed"));
    EXPECT_EQ(list[0].name, "Renamed");
    EXPECT_EQ(list.size(), 1u);
}

// The limit of fifty applies to growth. A new address is refused with the list unchanged, but a
// known address, here index 7, can still get a new fingerprint.
TEST_F(SavedListTest, RememberLineAtTheLimit) {
    auto list = fifty_launched();
    const auto before = list;
    auto refused = remember_line(list, "new.host:1 " + fp_a, "");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "You have too many servers. Remove one first.");
    EXPECT_EQ(list, before);

    auto known = remember_line(list, "10.0.0.7:30111 " + fp_a, "");
    ASSERT_TRUE(known) << known.error();
    EXPECT_EQ(*known, 7u);
    EXPECT_EQ(list[7].fingerprint, fp_a);
    EXPECT_EQ(list.size(), 50u);
}

TEST_F(SavedListTest, RememberLineParseErrorLeavesListAlone) {
    std::vector<Saved> list{Saved{"a:1", fp_a, "n", 0, false, ""}};
    const auto before = list;
    auto r = remember_line(list, "not a line", "x");
    ASSERT_FALSE(r);
    // The expected text comes from the parser itself, so rewording that message does not break
    // this test.
    EXPECT_EQ(r.error(), parse_server_line("not a line").error());
    EXPECT_EQ(list, before);
}

// Both entries with fingerprint fp_a, one of them in capitals, collapse into one coded entry
// without an address. It takes the later access, max(100, 200) = 200, and is a favourite because
// one of the two was. The given name wins once cleaned; if it is empty, the first non-empty name
// in list order is used.
TEST_F(SavedListTest, RememberCodeMergesAddressKeyedDuplicates) {
    struct Case {
        std::string first_name, second_name, given_name, expected_name;
    } cases[] = {
        {"First", "Second", "", "First"},
        {"", "Second", "", "Second"},
        {"First", "Second", "  Given\x7f ", "Given"},
    };
    for (const auto& c : cases) {
        std::vector<Saved> list{
            Saved{"keep:1", fp_b, "unrelated", 1, false, ""},
            Saved{"one:1", fp_a, c.first_name, 100, true, ""},
            Saved{"two:2", std::string(64, 'A'), c.second_name, 200, false, ""},
        };
        std::size_t i = remember_code(list, code_1, std::string(64, 'A'), c.given_name);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(i, 1u);
        EXPECT_EQ(list[0].address, "keep:1");
        EXPECT_EQ(list[1], (Saved{"", fp_a, c.expected_name, 200, true, code_1})) << c.given_name;
    }
}

// The coded entry starts at index 2 with a duplicate on each side. Removing the one before it
// moves it to 1; the one after does not count. It keeps its own name, gains the fingerprint, and
// takes access 300 from d1 and the favourite mark from d2.
TEST_F(SavedListTest, RememberCodeIndexMovesDownPastRemovedEntries) {
    std::vector<Saved> list{
        Saved{"dup:1", fp_a, "d1", 300, false, ""},
        Saved{"keep:1", fp_b, "k", 0, false, ""},
        Saved{"", "", "Coded", 10, false, code_1},
        Saved{"dup:2", fp_a, "d2", 0, true, ""},
    };
    std::size_t i = remember_code(list, code_1, fp_a, "");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(i, 1u);
    EXPECT_EQ(list[1], (Saved{"", fp_a, "Coded", 300, true, code_1}));
}

TEST_F(SavedListTest, RememberCodeWithoutFingerprintTouchesNoOtherEntry) {
    // Hand-edited entries without a fingerprint are other servers; a code
    // resolved without one must not swallow them.
    std::vector<Saved> list{Saved{"a:1", "", "A", 5, true, ""}, Saved{"b:2", "", "B", 0, false, ""}};
    std::size_t i = remember_code(list, code_1, "", "Named");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(i, 2u);
    EXPECT_EQ(list[2], (Saved{"", "", "Named", 0, false, code_1}));
    EXPECT_EQ(list[0].address, "a:1");
    EXPECT_EQ(list[1].address, "b:2");
}

// The lookup goes by code. After the update both entries carry fp_a, yet the second has a code of
// its own and is not merged.
TEST_F(SavedListTest, RememberCodeFindsItsEntryAndUpdatesFingerprint) {
    std::vector<Saved> list{Saved{"", fp_b, "Mine", 9, true, code_2}, Saved{"", fp_a, "Other", 1, false, code_1}};
    std::size_t i = remember_code(list, code_2, std::string(64, 'A'), "");
    EXPECT_EQ(i, 0u);
    EXPECT_EQ(list[0], (Saved{"", fp_a, "Mine", 9, true, code_2}));
    EXPECT_EQ(list[1].code, code_1);
}

// The new entry has last access 0 and is no favourite, so of the 51 it is the oldest (the others
// start at 1000) and the first to be trimmed.
TEST_F(SavedListTest, NewCodeOnFullLaunchedListIsTrimmedAway) {
    auto list = fifty_launched();
    const auto before = list;
    remember_code(list, code_1, fp_a, "New");
    EXPECT_EQ(list.size(), 51u);
    trim_saved(list);
    EXPECT_EQ(list, before);
}

// Three of 53 must go: h10 (7), h20 (8), then the first non-favourite among those at 500. h0 to h2
// are favourites, so that is h3, and h4 moves to index 3. h0 stays although its access of 1 is the
// lowest.
TEST_F(SavedListTest, TrimRemovesOldestNonFavouritesInOrder) {
    std::vector<Saved> list;
    for (int i = 0; i < 53; ++i)
        list.push_back(Saved{"h" + std::to_string(i) + ":1", "", "", 500, i < 3, ""});
    list[10].last_access = 7;  // oldest
    list[20].last_access = 8;
    list[0].last_access = 1;   // a favourite: never trimmed
    trim_saved(list);
    ASSERT_EQ(list.size(), 50u);
    std::vector<std::string> gone{"h10:1", "h20:1", "h3:1"};  // then the earliest of the equals
    for (const auto& s : list)
        for (const auto& g : gone) EXPECT_NE(s.address, g);
    EXPECT_EQ(list[0].address, "h0:1");
    EXPECT_EQ(list[3].address, "h4:1");
}

// Favourites are not removed, so a trimmed list can still be longer than fifty.
TEST_F(SavedListTest, TrimKeepsMoreThanFiftyFavourites) {
    std::vector<Saved> list(51, Saved{"f:1", "", "", 0, true, ""});
    trim_saved(list);
    EXPECT_EQ(list.size(), 51u);
}

// The match is case-sensitive, so "A:1" stays. A code or a favourite mark does not protect an
// entry with the matching address.
TEST_F(SavedListTest, DropByAddressIsExactAndKeepsOrder) {
    std::vector<Saved> list{Saved{"a:1", "", "1", 0, false, ""}, Saved{"A:1", "", "2", 0, false, ""},
                            Saved{"a:1", "", "3", 0, true, code_1}, Saved{"b:1", "", "4", 0, false, ""}};
    drop_saved_server_by_address(list, "a:1");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "2");
    EXPECT_EQ(list[1].name, "4");
}

// Indexes 0 and 2 go, as their fingerprint matches regardless of case and they have no code. Both
// lie before index 3, so it becomes 3 - 2 = 1 and still points to entry "4".
TEST_F(SavedListTest, DropCodelessDuplicatesKeepsCodedAndMovesIndex) {
    std::vector<Saved> list{Saved{"a:1", fp_a, "1", 0, false, ""}, Saved{"", fp_a, "2", 0, false, code_1},
                            Saved{"c:1", std::string(64, 'A'), "3", 0, false, ""}, Saved{"d:1", fp_b, "4", 0, false, ""}};
    std::size_t index = 3;
    drop_codeless_duplicates(list, fp_a, index);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "2");
    EXPECT_EQ(list[1].name, "4");
    EXPECT_EQ(index, 1u);
}

}  // namespace
}  // namespace kalv
