// The list records as the list service sends them: every field read by key
// and by position, defaults, and the whole answer failing on one bad value.
#include "server_list/records.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Pins down how the list service's JSON answers become records, and the exact error text when a
// text is refused. full_row and expected_full_row hold one record as text and as a value, so the
// object form and the array form are both compared with the same Row. The other tests feed small
// literal answers to the readers and check the result or the message. They share no mutable state,
// so their order does not matter.
const char* const full_row = R"({
  "code": "kalv-abcd-efgh-ijkm-npqr-stuv",
  "short": "AB12CD",
  "name": "Norte",
  "description": "Roleplay",
  "tags": ["rp", "es", "rp"],
  "language": "es",
  "players": 4294967295,
  "declared": 12,
  "max_players": 64,
  "version": 3,
  "build": 170,
  "official": true,
  "lookalike": true,
  "entry": "discord",
  "discord": "https://discord.gg/x"
})";

// No value here is empty, zero or false, so a field that stays at such a value shows up as a
// difference. The five numbers differ from each other, so two swapped number columns show up too.
// The repeated "rp" tag must survive, in order. The player count is the largest a u32 can hold.
Row expected_full_row() {
    Row r;
    r.code = "kalv-abcd-efgh-ijkm-npqr-stuv";
    r.short_code = "AB12CD";
    r.name = "Norte";
    r.description = "Roleplay";
    r.tags = {"rp", "es", "rp"};
    r.language = "es";
    r.players = 4294967295u;
    r.declared = 12;
    r.max_players = 64;
    r.version = 3;
    r.build = 170;
    r.official = true;
    r.lookalike = true;
    r.entry = "discord";
    r.discord = "https://discord.gg/x";
    return r;
}

TEST(Records, RowReadsEveryFieldByKeyAndByPosition) {
    auto by_key = read_row(full_row);
    ASSERT_TRUE(by_key) << by_key.error();
    EXPECT_EQ(*by_key, expected_full_row());

    // The array form depends on position alone, so this order is part of the format. A field added
    // in the middle would shift every later value.
    auto by_position = read_row(R"(["kalv-abcd-efgh-ijkm-npqr-stuv", "AB12CD", "Norte", "Roleplay",
        ["rp", "es", "rp"], "es", 4294967295, 12, 64, 3, 170, true, true, "discord", "https://discord.gg/x"])");
    ASSERT_TRUE(by_position) << by_position.error();
    EXPECT_EQ(*by_position, expected_full_row());
}

TEST(Records, RowDefaultsAndUnknownKeys) {
    // Two of fifteen positions are given; the other thirteen must come out as in a default Row.
    auto short_array = read_row(R"(["c", "S"])");
    ASSERT_TRUE(short_array);
    Row expected;
    expected.code = "c";
    expected.short_code = "S";
    EXPECT_EQ(*short_array, expected);

    // The unknown key sits between two known ones. Its nested object, float and null must be
    // skipped whole for "short" to be read after it.
    auto with_extra = read_row(R"({"code": "c", "extra": {"nested": [1, 2.5, null]}, "short": "S"})");
    ASSERT_TRUE(with_extra);
    EXPECT_EQ(*with_extra, expected);

    auto empty = read_page("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, Page{});
}

// The first case puts a good row before a bad one: the result is an error, not a page holding the
// one good row.
TEST(Records, OneBadValueFailsTheWholeAnswer) {
    struct Case {
        std::string text;
        // Messages are compared word for word, so the reader has to tell kinds of numbers apart.
        // -1 is an integer out of range (invalid value), while 2.5 is the wrong type. 1e2 counts
        // as floating point, shown as `100.0`, although its value is whole. A repeated key is an
        // error, and the last one does not win.
        const char* error;
    } cases[] = {
        {R"({"servers": [{"name": "a"}, {"discord": null}]})", "invalid type: null, expected a string"},
        {R"({"servers": [{"players": -1}]})", "invalid value: integer `-1`, expected u32"},
        {R"({"servers": [{"players": 2.5}]})", "invalid type: floating point `2.5`, expected u32"},
        {R"({"servers": [{"players": 4294967296}]})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"servers": [{"players": 1e2}]})", "invalid type: floating point `100.0`, expected u32"},
        {R"({"servers": [{"code": "a", "code": "b"}]})", "duplicate field `code`"},
        {R"({"servers": [{"official": 1}]})", "invalid type: integer `1`, expected a boolean"},
        {R"({"servers": [{"tags": "rp"}]})", "invalid type: string \"rp\", expected a sequence"},
        {R"({"servers": [{"tags": ["rp", 3]}]})", "invalid type: integer `3`, expected a string"},
        {R"({"servers": ["kalv"]})", "invalid type: string \"kalv\", expected struct Row"},
        {R"({"servers": {}})", "invalid type: map, expected a sequence"},
        {R"({"servers": null})", "invalid type: null, expected a sequence"},
        {R"([1, 2, 3, [], 5])", "invalid length 5, expected struct Page with 4 elements"},
        {R"("page")", "invalid type: string \"page\", expected struct Page"},
    };
    for (const auto& c : cases) {
        auto r = read_page(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
    // The first fifteen elements have the right types, so the sixteenth is the one thing that can
    // fail.
    auto too_long = read_row(R"(["", "", "", "", [], "", 0, 0, 0, 0, 0, false, false, "", "", "one more"])");
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error(), "invalid length 16, expected struct Row with 15 elements");
}

TEST(Records, PageKeepsRowOrder) {
    // The names are out of alphabetical order on purpose: a reader that sorted the rows would put
    // "a" first.
    auto page = read_page(R"({"page": 2, "per": 20, "total": 41, "servers": [{"name": "b"}, {"name": "a"}]})");
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->page, 2u);
    EXPECT_EQ(page->per, 20u);
    EXPECT_EQ(page->total, 41u);
    // An ASSERT, because the lines below index into the vector.
    ASSERT_EQ(page->servers.size(), 2u);
    EXPECT_EQ(page->servers[0].name, "b");
    EXPECT_EQ(page->servers[1].name, "a");
}

// The whole text must be one value. A second value or a stray bracket fails, while white space
// such as a final line break is accepted.
TEST(Records, TrailingTextAfterTheAnswerFails) {
    EXPECT_FALSE(read_page("{} {}"));
    EXPECT_FALSE(read_row("{}]"));
    EXPECT_TRUE(read_row("{}\r\n"));
}

// Unlike a page, where {} gives the defaults, `languages` is required here. An empty object
// reports the missing field, an empty array its length. In [[["pt", 1]]] the outer array is the
// Languages struct by position, the next one its list, and the innermost one Language by position.
TEST(Records, LanguagesNeedTheirOneField) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: reads
        std::vector<Language> expected;
    } cases[] = {
        {"{}", "missing field `languages`", {}},
        {"[]", "invalid length 0, expected struct Languages with 1 element", {}},
        {R"({"languages": []})", nullptr, {}},
        {R"({"languages": [{"language": "es", "servers": 3}, {"language": "en"}]})", nullptr, {{"es", 3}, {"en", 0}}},
        {R"([[["pt", 1]]])", nullptr, {{"pt", 1}}},
        {R"([[], 1])", "invalid length 2, expected struct Languages with 1 element", {}},
        {R"({"languages": null})", "invalid type: null, expected a sequence", {}},
        {R"({"languages": [["es", 1, 2]]})", "invalid length 3, expected struct Language with 2 elements", {}},
        {R"({"languages": [{"servers": -3}]})", "invalid value: integer `-3`, expected u32", {}},
    };
    for (const auto& c : cases) {
        auto r = read_languages(c.text);
        // A null error marks a case that must read; an empty expected list cannot mark it, since
        // {"languages": []} reads and is empty too.
        if (!c.error) {
            ASSERT_TRUE(r) << c.text << ": " << r.error();
            EXPECT_EQ(r->languages, c.expected) << c.text;
        } else {
            ASSERT_FALSE(r) << c.text;
            EXPECT_EQ(r.error(), c.error) << c.text;
        }
    }
}

TEST(Records, Fixture) {
    // With `down` alone, the rows and the numbers keep their defaults, so a fixture for an outage
    // needs no other key.
    auto down = read_fixture(R"({"down": true})");
    ASSERT_TRUE(down);
    EXPECT_TRUE(down->down);
    EXPECT_TRUE(down->servers.empty());
    EXPECT_EQ(down->per, 0u);

    auto full = read_fixture(R"({"per": 5, "servers": [{"short": "ZZ99ZZ"}], "down": false})");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->per, 5u);
    ASSERT_EQ(full->servers.size(), 1u);
    EXPECT_EQ(full->servers[0].short_code, "ZZ99ZZ");

    auto bad = read_fixture(R"({"down": "yes"})");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "invalid type: string \"yes\", expected a boolean");
}

}  // namespace
}  // namespace kalv
