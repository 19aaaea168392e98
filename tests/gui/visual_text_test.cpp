// The drawing form of texts: Arabic joined into its contextual forms and
// right-to-left runs in visual order, mixed with Latin and digits; the cut
// to a width that keeps whole characters and the run's order; wrapping; and
// the whole characters of a text. Widths here are one unit per character,
// so each expected cut can be read off the text.
#include "gui/shared/visual_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.hpp"
#include "util/text.hpp"

namespace kalv {
namespace {

using test::case_name;

std::string u8(std::u32string_view points) { return text::encode_utf8(points); }

float one_per_char(std::string_view visual) { return static_cast<float>(text::char_count(visual)); }

TEST(VisualLine, JoinsAndOrdersRightToLeftRuns) {
    struct Case {
        const char* what;
        std::u32string logical, visual;
    };
    for (const Case& c : std::vector<Case>{
             {"Latin stays as it is", U"Costa Norte RP", U"Costa Norte RP"},
             // alef isolated, lam initial, ain medial, reh final, beh
             // initial, yeh medial, teh marbuta final; then reversed.
             {"Arabic joined and reversed", U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
              U"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D"},
             {"lam with alef is one ligature", U"\u0644\u0627", U"\uFEFB"},
             {"a lone Arabic letter is isolated", U"\u0628", U"\uFE8F"},
             {"Hebrew reversed, no shaping", U"\u05E9\u05DC\u05D5\u05DD", U"\u05DD\u05D5\u05DC\u05E9"},
             // A number after a right-to-left word joins its run.
             {"Hebrew inside a Latin line", U"Servidor \u05E9\u05DC\u05D5\u05DD 24",
              U"Servidor 24 \u05DD\u05D5\u05DC\u05E9"},
             {"Hebrew inside a Latin line, Latin after it", U"Servidor \u05E9\u05DC\u05D5\u05DD RP",
              U"Servidor \u05DD\u05D5\u05DC\u05E9 RP"},
             {"digits keep their order in a right-to-left line", U"\u05E9\u05DC\u05D5\u05DD 123",
              U"123 \u05DD\u05D5\u05DC\u05E9"},
             {"Arabic with Latin and digits", U"\u0633\u064A\u0631\u0641\u0631 RP 24",
              U"RP 24 \uFEAE\uFED3\uFEAE\uFEF4\uFEB3"},
             {"brackets mirror in a right-to-left line", U"(\u05E9\u05DC\u05D5\u05DD)",
              U"(\u05DD\u05D5\u05DC\u05E9)"},
             {"decomposed letters are composed", U"Cafe\u0301 Vie\u0323\u0302t", U"Caf\u00E9 Vi\u1EC7t"},
             {"direction marks are not drawn", U"a\u200Fb", U"ab"},
         }) {
        EXPECT_EQ(visual_line(u8(c.logical)), u8(c.visual)) << c.what;
    }
}

TEST(VisualLine, InvalidBytesBecomeOneReplacementEach) {
    EXPECT_EQ(visual_line("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(visual_line(""), "");
}

TEST(NeedsVisualStep, OnlyRightToLeftOrUncomposedTexts) {
    struct Case {
        std::u32string text;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{U"Costa Norte", false},
                                           {U"Русский 日本語 한국어 ไทย", false},
                                           {U"Costa N\u043Erte", false},
                                           {U"\u05E9\u05DC\u05D5\u05DD", true},
                                           {U"RP \u0627", true},
                                           {U"\u0661\u0662", true},  // Arabic-Indic digits
                                           {U"e\u0301", true},
                                           {U"", false}})
        EXPECT_EQ(needs_visual_step(u8(c.text)), c.expected) << case_name(u8(c.text));
}

TEST(CutToWidth, KeepsWholeJoinedLettersInOrder) {
    struct Case {
        const char* what;
        std::u32string logical;
        float width;
        std::u32string visual;
    };
    for (const Case& c : std::vector<Case>{
             {"fits: not cut", U"Costa", 5, U"Costa"},
             {"Latin cut ends in the ellipsis", U"Costa Norte", 6, U"Costa\u2026"},
             // The first four letters keep their order; reh, now last,
             // takes its final form; the ellipsis goes on the left.
             {"Arabic cut at the end of the reading order", U"\u0627\u0644\u0639\u0631\u0628\u064A\u0629", 5,
              U"\u2026\uFEAE\uFECC\uFEDF\uFE8D"},
             {"Hebrew cut keeps the first letters, right to left", U"\u05E9\u05DC\u05D5\u05DD", 3,
              U"\u2026\u05DC\u05E9"},
             {"Hebrew in a Latin line cut inside the run", U"Server \u05E9\u05DC\u05D5\u05DD", 10,
              U"Server \u05DC\u05E9\u2026"},
             // A Thai consonant with its vowel mark is one character: the cut
             // never keeps the consonant without it.
             {"a letter with its mark stays whole", U"\u0E01\u0E34\u0E19", 2, U"\u2026"},
             {"nothing fits: the ellipsis alone", U"Costa", 0.5f, U"\u2026"},
         }) {
        EXPECT_EQ(cut_to_width(u8(c.logical), c.width, one_per_char), u8(c.visual)) << c.what;
    }
}

TEST(WrapVisual, BreaksAtSpacesAndOrdersEachLine) {
    struct Case {
        const char* what;
        std::u32string logical;
        float width;
        std::u32string visual;
    };
    for (const Case& c : std::vector<Case>{
             {"short text: one line", U"one two", 10, U"one two"},
             {"breaks at the last space that fits", U"one two three", 8, U"one two\nthree"},
             {"a word longer than a line breaks between characters", U"abcdefgh", 3, U"abc\ndef\ngh"},
             {"line feeds start paragraphs", U"ab\ncd", 10, U"ab\ncd"},
             // Each line is reordered on its own: the first words read
             // first, on the first line.
             {"right-to-left lines keep reading order top to bottom",
              U"\u05D0\u05D1 \u05D2\u05D3 \u05D4\u05D5", 5, U"\u05D3\u05D2 \u05D1\u05D0\n\u05D5\u05D4"},
         }) {
        EXPECT_EQ(wrap_visual(u8(c.logical), c.width, one_per_char), u8(c.visual)) << c.what;
    }
}

TEST(GraphemeEnds, WholeCharacters) {
    struct Case {
        std::u32string text;
        std::vector<std::size_t> ends;
    };
    for (const Case& c : std::vector<Case>{
             {U"ab", {1, 2}},
             {U"e\u0301x", {3, 4}},          // a letter with a combining accent
             {U"\u0E01\u0E34\u0E19", {6, 9}},  // Thai consonant with its vowel mark
             {U"\U0001F1EA\U0001F1F8", {8}},   // a flag: two regional indicators
             {U"\u1100\u1161\u11A8", {9}},      // a Hangul syllable in jamo
             {U"", {}},
         })
        EXPECT_EQ(grapheme_ends(u8(c.text)), c.ends) << case_name(u8(c.text));
}

TEST(ParagraphDirection, FirstStrongCharacterDecides) {
    EXPECT_EQ(paragraph_direction("Server \u05E9"), TextDirection::LeftToRight);
    EXPECT_EQ(paragraph_direction("123 \u05E9 abc"), TextDirection::RightToLeft);
    EXPECT_EQ(paragraph_direction("123"), TextDirection::LeftToRight);
    EXPECT_EQ(paragraph_direction(""), TextDirection::LeftToRight);
}

}  // namespace
}  // namespace kalv
