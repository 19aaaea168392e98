/*
 * Runs decode_listed over JSON texts and checks which ones it accepts and what it reads from them,
 * then checks the number shown_players derives from a decoded Listing. Accepted texts are built
 * around one minimal record: a case splices extra fields around it, or spells out a whole record
 * when a required field has to change or go missing. Two tests look at the decoded values. The
 * table in between checks acceptance alone, so a row there says nothing about what a field decodes
 * to.
 */
#include "net/status/listed.hpp"

#include <gtest/gtest.h>


namespace kalv {
namespace {

// The smallest valid record; cases splice fields in front of or behind it.
const std::string minimal =
    R"("key":"k1","join":"x","seen":7,"name":"Casa","port":30111,"max_players":8,)"
    R"("fingerprint":"ab","version":3)";

// The record has no comma at either end, so a non-empty before must end with one and after must
// begin with one. For example, before = "x":1, gives {"x":1,"key":"k1",...}. With both empty the
// result is the minimal record itself.
std::string object(std::string_view before, std::string_view after = "") {
    return "{" + std::string(before) + minimal + std::string(after) + "}";
}

TEST(Listed, MinimalRecordTakesTheDefaults) {
    auto r = decode_listed(object(""));
    // A fatal check, because the lines below dereference r, which holds no record when decoding
    // failed.
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->key, "k1");
    EXPECT_EQ(r->join, "x");
    EXPECT_EQ(r->seen, 7u);
    const Listing& l = r->listing;
    EXPECT_EQ(l.name, "Casa");
    EXPECT_EQ(l.port, 30111);
    EXPECT_EQ(l.max_players, 8u);
    EXPECT_EQ(l.fingerprint, "ab");
    EXPECT_EQ(l.version, 3u);
    EXPECT_EQ(l.description, "");
    EXPECT_TRUE(l.tags.empty());
    // Address and player_count stay unset when the record lacks them, while a missing description,
    // tags or players becomes an empty value.
    EXPECT_FALSE(l.address);
    EXPECT_TRUE(l.players.empty());
    EXPECT_FALSE(l.player_count);
}

TEST(Listed, AllFieldsRead) {
    auto r = decode_listed(object(R"("description":"d","tags":["a","b"],"address":"1.2.3.4",)"
                                  R"("players":["p"],"player_count":4,)"));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->listing.description, "d");
    EXPECT_EQ(r->listing.tags, (std::vector<std::string>{"a", "b"}));
    // Comparing an optional with a plain value also fails when the optional is unset, so this
    // covers presence and content together.
    EXPECT_EQ(r->listing.address, "1.2.3.4");
    EXPECT_EQ(r->listing.players, std::vector<std::string>{"p"});
    EXPECT_EQ(r->listing.player_count, 4u);
}

// One row of the table: the complete input text and whether decoding it must succeed.
struct Case {
    std::string json;
    bool valid;
};

class ListedCases : public testing::TestWithParam<Case> {};

TEST_P(ListedCases, ValidOrNot) {
    auto r = decode_listed(GetParam().json);
    // On a mismatch the output shows the decoder's own error, or "decoded" when a text was
    // accepted that should have been refused.
    EXPECT_EQ(r.has_value(), GetParam().valid) << (r ? std::string("decoded") : r.error());
}

// Cases are named by their position, so a row inserted in the middle renames those after it. A
// changed required field needs the record written out: spliced in, it would be a duplicate and
// fail for that reason instead. The numeric rows sit on the edges of the integer types: 65535 and
// 4294967295 pass while 65536 and 4294967296 fail, and 1e2 fails although it equals 100. Names are
// case-sensitive, so "Name" is ignored as unknown and cannot take the place of "name".
INSTANTIATE_TEST_SUITE_P(
    Table, ListedCases,
    testing::Values(
        // Unknown fields of any type, anywhere, repeated or not, change nothing.
        Case{object(R"("extra":[1,"a",null,{"b":[true]},2.5],)"), true},
        Case{object("", R"(,"extra":[1,"a",null,{"b":{}}])"), true},
        Case{object(R"("x":1,"x":{"y":1,"y":2},)"), true},
        Case{object(R"("Name":"other",)"), true},
        // Null stands for absent only in address and player_count.
        Case{object(R"("player_count":null,"address":null,)"), true},
        Case{object(R"("tags":null,)"), false}, Case{object(R"("players":null,)"), false},
        Case{object(R"("description":null,)"), false},
        // Ranges and integer form.
        Case{R"({"key":"k","join":"j","seen":0,"name":"n","port":65535,"max_players":4294967295,)"
             R"("fingerprint":"f","version":4294967295,"player_count":4294967295})",
             true},
        Case{R"({"key":"k","join":"j","seen":18446744073709551615,"name":"n","port":1,"max_players":1,)"
             R"("fingerprint":"f","version":1})",
             true},
        Case{R"({"key":"k","join":"j","seen":-1,"name":"n","port":1,"max_players":1,"fingerprint":"f","version":1})",
             false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":65536,"max_players":1,"fingerprint":"f","version":1})",
             false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":-1,"max_players":1,"fingerprint":"f","version":1})",
             false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":1.5,"max_players":1,"fingerprint":"f","version":1})",
             false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":1e2,"max_players":1,"fingerprint":"f","version":1})",
             false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":"1","max_players":1,"fingerprint":"f","version":1})",
             false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":1,"max_players":4294967296,"fingerprint":"f","version":1})",
             false},
        Case{object(R"("player_count":4294967296,)"), false},
        Case{R"({"key":"k","join":"j","seen":1,"name":7,"port":1,"max_players":1,"fingerprint":"f","version":1})",
             false},
        // A known field twice, at the top level, is invalid.
        Case{object(R"("name":"again",)"), false}, Case{object(R"("key":"again",)"), false},
        Case{object("", R"(,"seen":1)"), false}, Case{object(R"("tags":[],)", R"(,"tags":[])"), false},
        // The same name deeper down is another field's business.
        Case{object(R"("extra":{"name":"inner","key":1},)"), true},
        // Required fields.
        Case{R"({"join":"j","seen":1,"name":"n","port":1,"max_players":1,"fingerprint":"f","version":1})", false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","max_players":1,"fingerprint":"f","version":1})", false},
        Case{R"({"key":"k","join":"j","seen":1,"name":"n","port":1,"max_players":1,"fingerprint":"f"})", false},
        Case{R"({"key":"k","join":"j","seen":1,"Name":"n","port":1,"max_players":1,"fingerprint":"f","version":1})",
             false},
        // One object, nothing else.
        Case{object("") + " \r\n\t", true}, Case{object("") + " x", false}, Case{object("") + "{}", false},
        Case{"\xEF\xBB\xBF" + object(""), false}, Case{"[1]", false}, Case{"", false},
        Case{"{\"key\":\"\xff\"," + minimal + "}", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

// The count is cut to the maximum, so 12 of 10 shows 10, and the number of names is a floor under
// the result: a count of 2 with 5 names shows 5. The floor holds against the maximum too, as 7
// names with a maximum of 0 still show 7.
TEST(Listed, ShownPlayers) {
    struct Row {
        std::optional<std::uint32_t> count;
        std::uint32_t max;
        std::size_t names;
        std::uint64_t shown;
    };
    for (const Row& row : {Row{12, 10, 3, 10}, Row{2, 10, 5, 5}, Row{std::nullopt, 10, 5, 5}, Row{0, 0, 0, 0},
                           Row{std::nullopt, 0, 7, 7}, Row{4294967295u, 4294967295u, 0, 4294967295u}}) {
        Listing l;
        l.player_count = row.count;
        l.max_players = row.max;
        // The names are all alike because the expected numbers depend on how many there are, not
        // on what they say.
        l.players.assign(row.names, "p");
        EXPECT_EQ(shown_players(l), row.shown) << row.max << " " << row.names;
    }
}

}  // namespace
}  // namespace kalv
