/*
 * Feeds host addresses and keys as text to the reader of update sources, and checks that accepted
 * ones come out in one plain form, that malformed ones give no source, and that a default build
 * has none.
 */
#include "update/source.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

const std::string key(64, 'a');

// Outer blanks and all trailing slashes go, the port stays, and the key turns lower case.
TEST(UpdateSource, AcceptedForms) {
    auto s = update_source_from("  https://updates.example:8443/// ", "  " + std::string(64, 'A') + " ");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->base, "https://updates.example:8443");
    EXPECT_EQ(s->key, key);
}

// All rows but the last spoil one part only; keys of 63 and 65 digits show that the length must be
// exactly 64.
TEST(UpdateSource, RefusedForms) {
    struct Case {
        std::string base, key;
    } cases[] = {
        {"https://host/path", key},  {"http://host", key},           {"https://", key},
        {"https://host?x", key},     {"https://user@host", key},     {"https://ho st", key},
        {"https://host", key.substr(1)}, {"https://host", key + "a"}, {"https://host", std::string(63, 'a') + "g"},
        {"HTTPS://host", key},       {"", ""},
    };
    for (const auto& c : cases) EXPECT_FALSE(update_source_from(c.base, c.key)) << c.base << " " << c.key;
}

TEST(UpdateSource, DefaultBuildHasUpdatesOff) { EXPECT_FALSE(update_source()); }

}  // namespace
}  // namespace kalv
