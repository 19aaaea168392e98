// Windows-1252 and UTF-16LE decoding.
#include "platform/codepage.hpp"

#include <gtest/gtest.h>

#include <set>

#include "util/text.hpp"

namespace kalv::platform {
namespace {

std::string byte(unsigned b) { return std::string(1, static_cast<char>(b)); }
std::string utf8(char32_t point) { return text::encode_utf8(std::u32string(1, point)); }

TEST(Windows1252, HighControlRangeMatchesWindows) {
    // Indexed by byte minus 0x80, so 0x80 reads entry 0, the euro sign. The five bytes without a
    // Windows character (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control character of the same
    // number, not an error.
    const char32_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (unsigned b = 0x80; b <= 0x9F; ++b) {
        EXPECT_EQ(windows1252_to_utf8(byte(b)), utf8(expected[b - 0x80])) << std::hex << b;
    }
}

TEST(Windows1252, OtherBytesAreLatin1) {
    // 0x7F and 0xA0 sit on either side of the special range; from there outwards the byte value is
    // the code point.
    for (unsigned b : {0x00u, 0x09u, 0x41u, 0x7Fu, 0xA0u, 0xC9u, 0xE9u, 0xF1u, 0xFFu}) {
        EXPECT_EQ(windows1252_to_utf8(byte(b)), utf8(b)) << std::hex << b;
    }
}

TEST(Windows1252, EveryByteIsOneDistinctCharacter) {
    std::set<std::string> seen;
    for (unsigned b = 0; b < 256; ++b) {
        const std::string s = windows1252_to_utf8(byte(b));
        EXPECT_TRUE(text::is_valid_utf8(s));
        EXPECT_EQ(text::char_count(s), 1u);
        seen.insert(s);
    }
    // 256 different results mean that no two bytes fall together, so decoding loses nothing.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Windows1252, AccentedFolderName) {
    EXPECT_EQ(windows1252_to_utf8("C:\\Juegos\\Espa\xF1ol \x80 Caf\xE9"), "C:\\Juegos\\Español € Café");
    EXPECT_EQ(ansi_to_utf8("Caf\xE9"), "Café");
    EXPECT_EQ(windows1252_to_utf8(""), "");
}

// Writes each unit low byte first: 0x20AC becomes AC 20. A unit holds 16 bits, so characters above
// U+FFFF must be given as two surrogates.
std::string units(std::initializer_list<unsigned> list) {
    std::string out;
    for (unsigned u : list) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

TEST(Utf16le, Decodes) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // The pair D83D DE00 decodes as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
    // its partner becomes one U+FFFD and the unit after it is read afresh, which is why the second
    // of two highs can still pair with the low.
    const Case cases[] = {
        {"ascii", units({'A', 'b'}), "Ab"},
        {"bmp", units({0x00D1, 0x20AC}), "Ñ€"},
        {"pair", units({0xD83D, 0xDE00}), "\U0001F600"},
        {"lone high at end", units({'A', 0xD83D}), "A\uFFFD"},
        {"high then letter", units({0xD83D, 'A'}), "\uFFFDA"},
        {"lone low", units({0xDE00, 'A'}), "\uFFFDA"},
        {"two highs then low", units({0xD83D, 0xD83D, 0xDE00}), "\uFFFD\U0001F600"},
        {"odd last byte ignored", units({'A'}) + "B", "A"},
        {"nul kept", units({'A', 0, 'B'}), std::string("A\0B", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf16le_to_utf8(c.input), c.expected) << c.name;
}

}  // namespace
}  // namespace kalv::platform
