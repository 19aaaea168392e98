// Saved entries' JSON form and the two name rules kept with them.
#include "servers/saved.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Checks a Saved entry's JSON in both directions, then the key and the sort order used for
// entries. Writing is compared as exact text, so key order counts; reading is compared as whole
// values or as exact error messages. A code is optional in the text and, when set, takes the
// address's place as the key.
TEST(Saved, WrittenInFieldOrderWithCodeOnlyWhenSet) {
    Saved by_address{"1.2.3.4:30111", std::string(64, 'a'), "Norte", 1700000000, true, ""};
    EXPECT_EQ(json::dump(encode_saved(by_address)).value(),
              R"({"address":"1.2.3.4:30111","fingerprint":")" + std::string(64, 'a') +
                  R"(","name":"Norte","lastAccess":1700000000,"favorite":true})");

    // The last access is the largest u64. It must be written digit for digit, which a detour
    // through a double would not manage.
    Saved by_code{"", "", "Sur", 18446744073709551615u, false, "kalv-abcd-efgh-ijkm-npqr-stuv"};
    EXPECT_EQ(json::dump(encode_saved(by_code)).value(),
              R"({"address":"","fingerprint":"","name":"Sur","lastAccess":18446744073709551615,"favorite":false,)"
              R"("code":"kalv-abcd-efgh-ijkm-npqr-stuv"})");
}

TEST(Saved, ReadsBackWhatIsWrittenAndDefaultsMissingKeys) {
    Saved by_code{"", "", "Sur", 18446744073709551615u, false, "kalv-abcd-efgh-ijkm-npqr-stuv"};
    EXPECT_EQ(json::decode_as<Saved>(encode_saved(by_code)).value(), by_code);

    // Missing keys take their defaults and the unknown one is ignored. Without a code, the key
    // falls back to the address.
    auto no_code = json::read_as<Saved>(R"({"address": "host:1", "other": [1]})");
    ASSERT_TRUE(no_code) << no_code.error();
    EXPECT_EQ(no_code->code, "");
    EXPECT_EQ(saved_key(*no_code), "host:1");
    EXPECT_FALSE(json::dump(encode_saved(*no_code)).value().contains("\"code\""));
    EXPECT_EQ(saved_key(by_code), "kalv-abcd-efgh-ijkm-npqr-stuv");
}

// One above the u64 maximum no longer fits an integer, so it is reported as floating point.
// `last_access` is merely an unknown key; the error comes from `lastAccess`.
TEST(Saved, StrictValues) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"lastAccess": -1})", "invalid value: integer `-1`, expected u64"},
        {R"({"lastAccess": 18446744073709551616})",
         "invalid type: floating point `18446744073709551616.0`, expected u64"},
        {R"({"lastAccess": 1.5})", "invalid type: floating point `1.5`, expected u64"},
        {R"({"favorite": null})", "invalid type: null, expected a boolean"},
        {R"({"name": "a", "name": "b"})", "duplicate field `name`"},
        {R"({"last_access": 5, "lastAccess": "5"})", "invalid type: string \"5\", expected u64"},
    };
    for (const auto& c : cases) {
        auto r = json::read_as<Saved>(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
}

// The order is strict and ignores case: "ABC" and "abc" do not precede each other. Case folding
// covers É as well, and a prefix comes first. Accented letters sort after the ASCII ones, so
// "Zeta" precedes "éclair" and "b" precedes "Á".
TEST(Saved, NameOrder) {
    struct Case {
        const char* a;
        const char* b;
        bool before;
    } cases[] = {
        {"alpha", "Beta", true},     {"Beta", "alpha", false}, {"abc", "abcd", true}, {"abcd", "abc", false},
        {"ABC", "abc", false},       {"abc", "ABC", false},    {"", "a", true},       {"Zeta", "éclair", true},
        {"ÉCLAIR", "éclairs", true}, {"b", "Á", true},
    };
    for (const auto& c : cases) EXPECT_EQ(name_order(c.a, c.b), c.before) << c.a << " < " << c.b;
}

}  // namespace
}  // namespace kalv
