// The signal meter's bars by ping and the avatar initial of a name.
#include "gui/lista/small_painters.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(SignalBars, LitBarsAndColourByPing) {
    const Colour green = rgb(0x62C79A), amber = rgb(0xE0B060), dark = rgb(0x3A3C4D);
    struct Case {
        std::uint64_t ping;
        int lit;
        Colour colour;
    };
    const Case cases[] = {{0, 4, green},   {79, 4, green},   {80, 3, green},  {149, 3, green},
                          {150, 2, amber}, {249, 2, amber},  {250, 1, amber}, {UINT64_MAX, 1, amber}};
    for (const Case& c : cases) {
        EXPECT_EQ(signal_bars_lit(c.ping), c.lit) << c.ping;
        auto bars = signal_bars(10, 100, c.ping);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(bars[i].colour, i < c.lit ? c.colour : dark) << c.ping << " " << i;
    }
}

TEST(SignalBars, BarsStandOnTheLine) {
    auto bars = signal_bars(10, 100, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bars[i].box.min, (Point{10.0f + 4 * i, 100.0f - 3 * (i + 1)}));
        EXPECT_EQ(bars[i].box.max, (Point{12.5f + 4 * i, 100}));
    }
}

TEST(NameInitial, FirstLetterOrDigitInUpperCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"  42x", "4"},     {"", "?"},        {"ß", "SS"},      {"maria", "M"},   {"__ñu", "Ñ"},
        {"¡Óscar!", "Ó"},  {"   ", "?"},     {"-- ..", "?"},   {"日本", "日"},   {"½ moon", "½"},
        {"ǆemal", "Ǆ"},    {"\xff" "abc", "A"}, {"ﬁle", "FI"}, {"\u3000zoe", "Z"},
        // The whole first character: a letter with its combining accent
        // (composed), a Thai consonant with its vowel mark, a Hangul
        // syllable written in jamo, a Vietnamese letter with two marks.
        {"e\u0301cole", "\u00C9"}, {"\u0E01\u0E34\u0E19", "\u0E01\u0E34"}, {"\u1100\u1161\u11A8x", "\uAC01"},
        {"\u1ec7 vui", "\u1EC6"}, {"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "\u0627"},
        {"\U0001F600 smile", "S"},
    };
    for (auto [text, initial] : cases) EXPECT_EQ(name_initial(text), initial) << text;
}

}  // namespace
}  // namespace kalv
