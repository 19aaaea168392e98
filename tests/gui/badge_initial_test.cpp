// A badge's initial: the first letter or digit, full upper case, "?" when
// there is none.
#include "gui/badge_initial.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace kalv {
namespace {

TEST(BadgeInitial, Cases) {
    struct Case {
        std::string name, expected;
    };
    for (const Case& c : std::vector<Case>{
             {"  42x", "4"},
             {"", "?"},
             {"\xc3\x9f", "SS"},                   // sharp s
             {"--\xc3\xa9t\xc3\xa9", "\xc3\x89"},  // é -> É
             {"\xc2\xa1Hola", "H"},                // ¡ is punctuation
             {"\xc2\xbd", "\xc2\xbd"},             // ½ is numeric
             {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5"},  // 日 is alphabetic
             {"   ", "?"},
             {"\xff\xfe", "?"},  // broken bytes are no letters
             {"\xff" "b", "B"},
         })
        EXPECT_EQ(badge_initial(c.name), c.expected) << test::case_name(c.name);
}

}  // namespace
}  // namespace kalv
