// Addresses shortened for display: blanks, one web scheme of each kind,
// trailing slashes.
#include "gui/shared/display_address.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

TEST(DisplayAddress, Cases) {
    struct Case {
        std::string text, expected;
    };
    for (const Case& c : std::vector<Case>{
             {"https://example.org/", "example.org"},
             {"  http://203.0.113.7:30111///  ", "203.0.113.7:30111"},
             {"https://http://example.org", "example.org"},
             {"http://https://example.org", "https://example.org"},  // http first keeps the https
             {"https://https://example.org", "https://example.org"},  // only one of each
             {"/", ""},
             {"", ""},
             {"\xe3\x80\x80host:1\xe3\x80\x80", "host:1"},  // U+3000 is white space too
             {"HTTPS://host", "HTTPS://host"},
             {"host/path/", "host/path"},
         })
        EXPECT_EQ(display_address(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace kalv
