// Character-level cutting: digits at the start, skipping and keeping by
// characters rather than bytes, dropped control characters, full upper-case
// forms, and the typed text of a frame staying valid UTF-8.
#include "gui/shared/text_cuts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.hpp"

namespace kalv {
namespace {

TEST(FirstCharsLength, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t n, expected;
    };
    for (const Case& c : std::vector<Case>{
             {"abc", 2, 2}, {"a\xc3\xa9" "b", 2, 3}, {"ab", 5, 2}, {"", 3, 0}, {"abc", 0, 0},
             {"\xf0\x9f\x99\x82x", 1, 4},  // a four-byte character
             {"a\xff" "b", 2, 2},            // a broken byte counts one
             {"\xc3" "a", 1, 1},             // a cut sequence does not swallow the next letter
         })
        EXPECT_EQ(first_chars_length(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(LeadingDigits, Cases) {
    struct Case {
        std::string text, expected;
    };
    for (const Case& c : std::vector<Case>{
             {"12abc", "12"}, {"abc", ""}, {"", ""}, {"007", "007"}, {"4\xd9\xa3", "4"},  // Arabic-Indic 3
             {"1\xef\xbc\x92", "1"},                                                    // fullwidth 2
             {" 12", ""}, {"3.5", "3"}})
        EXPECT_EQ(leading_digits(c.text), c.expected) << c.text;
}

TEST(SkipChars, Cases) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{"péz", 1, "éz"},
                                           {"péz", 2, "z"},
                                           {"ab", 5, ""},
                                           {"ab", 2, ""},
                                           {"ab", 0, "ab"},
                                           {"日本語", 1, "本語"},
                                           {"a\xf0\x9f\x98\x80z", 2, "z"},  // emoji is one character
                                           {"\xff" "ab", 1, "ab"},          // an invalid byte counts one
                                           {"", 3, ""}})
        EXPECT_EQ(skip_chars(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(FirstPrintable, DropsControlsWithoutCountingThem) {
    EXPECT_EQ(first_printable("a\tb\x7f" "c", 2), "ab");
    EXPECT_EQ(first_printable("a\tb\x7f" "c", 3), "abc");
    EXPECT_EQ(first_printable("a\tb", 0), "");
    EXPECT_EQ(first_printable("\xc2\x85x\xc2\x9fy\xc2\xa0z", 9), "xy\xc2\xa0z");  // C1 controls go, NBSP stays
    EXPECT_EQ(first_printable("ñandú", 3), "ñan");
    EXPECT_EQ(first_printable("\n\r\x1b", 5), "");
}

TEST(UpperText, FullForms) {
    struct Case {
        char32_t c;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{{U'a', "A"},
                                           {U'ß', "SS"},
                                           {U'ñ', "Ñ"},
                                           {U'é', "É"},
                                           {U'i', "I"},     // not the Turkish dotted capital
                                           {U'ﬃ', "FFI"},   // U+FB03 ligature: three characters
                                           {U'ΐ', "\u0399\u0308\u0301"},  // U+0390: three characters
                                           {U'1', "1"},
                                           {U'Z', "Z"},
                                           {U'日', "日"},
                                           {U'𐐨', "𐐀"},  // Deseret, outside the BMP
                                           {0xD800, "\xef\xbf\xbd"},
                                           {0x110000, "\xef\xbf\xbd"}})
        EXPECT_EQ(upper_text(c.c), c.expected) << static_cast<std::uint32_t>(c.c);
    EXPECT_EQ(text::char_count(upper_text(U'ΐ')), 3u);
}

TEST(TypedText, JoinsInOrderAndStaysValid) {
    EXPECT_EQ(typed_text({}), "");
    const std::vector<char32_t> typed = {U'h', U'ó', U'l', U'a', U'😀'};
    EXPECT_EQ(typed_text(typed), "hóla😀");
    const std::vector<char32_t> lone = {U'a', 0xDC00, U'b'};
    const std::string out = typed_text(lone);
    EXPECT_EQ(out, "a\xef\xbf\xbd" "b");
    EXPECT_TRUE(text::is_valid_utf8(out));
}

}  // namespace
}  // namespace kalv
