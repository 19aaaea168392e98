#include "util/text.hpp"

#include <gtest/gtest.h>

namespace kalv::text {
namespace {

TEST(Text, Utf8ValidityAndReplacement) {
    struct Case {
        std::string in;
        bool valid;
        std::string lossy;
    } cases[] = {
        {"", true, ""},
        {"plain", true, "plain"},
        {"año", true, "año"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"a\xFFz", false, "a\xEF\xBF\xBDz"},
        {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xE2\x82", false, "\xEF\xBF\xBD"},                           // truncated, one replacement
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
        EXPECT_EQ(lossy_utf8(c.in), c.lossy) << c.in;
    }
}

TEST(Text, TrimRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim("  \t x y \n"), "x y");
    EXPECT_EQ(trim("\xE3\x80\x80kalv\xC2\xA0"), "kalv");  // U+3000 and U+00A0
    EXPECT_EQ(trim("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");    // U+200B is not white space
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim("\xFF "), "\xFF");
}

TEST(Text, LowerCasing) {
    EXPECT_EQ(ascii_lower("KALV-ÀB"), "kalv-Àb");
    EXPECT_EQ(unicode_lower("KALV-ÀΣ"), "kalv-àσ");
    EXPECT_EQ(unicode_lower("\xC4\xB0"), "i\xCC\x87");  // U+0130 lowers to two characters
    EXPECT_TRUE(equals_ascii_ci("Dorrel.EXE", "dorrel.exe"));
    EXPECT_FALSE(equals_ascii_ci("dorrel.ex", "dorrel.exe"));
}

TEST(Text, CharCountCountsCodePoints) {
    EXPECT_EQ(char_count("año"), 3u);
    EXPECT_EQ(char_count("\xF0\x9F\x98\x80"), 1u);
    EXPECT_EQ(char_count("a\xFF"), 2u);
}

TEST(Text, JoinPutsTheSeparatorOnlyBetweenParts) {
    EXPECT_EQ(join({}, ", "), "");
    EXPECT_EQ(join({"extra.dll"}, ", "), "extra.dll");
    EXPECT_EQ(join({"a.asi", "b.dll", "c.cs"}, ", "), "a.asi, b.dll, c.cs");
}

}  // namespace
}  // namespace kalv::text
