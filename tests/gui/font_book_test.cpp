// The font book on a toolkit context without a window: texts of every
// script laid out in the theme's families get real glyphs (not the
// missing-glyph mark) from the carried or the system's faces, a character
// no face has gets the one mark, U+FFFD is that mark too, new texts add
// glyphs without touching the ones there, and laying out the same screen
// again adds nothing (memory stays flat). Also the longest glyph step while
// a list of new scripts arrives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"
#include "support/case_name.hpp"
#include "support/toolkit_context.hpp"

namespace kalv {
namespace {

using test::case_name;

class FontBookTest : public test::ToolkitContext {};

const ImFontGlyph* glyph(ImFont* font, ImWchar c) { return font->FindGlyphNoFallback(c); }

// The mark's place in the texture, which every unknown character shares.
bool is_mark(ImFont* font, ImWchar c) {
    const ImFontGlyph* g = glyph(font, c);
    const ImFontGlyph* mark = glyph(font, 0xFFFD);
    return g && mark && g->U0 == mark->U0 && g->V0 == mark->V0 && g->AdvanceX == mark->AdvanceX;
}

TEST_F(FontBookTest, EveryScriptGetsItsOwnGlyphs) {
    struct Case {
        const char* script;
        std::u16string sample;
    };
    const std::vector<Case> cases = {
        {"Latin with Vietnamese", u"Tiếng Việt ơư đ"}, {"Cyrillic", u"Русский Українська"},
        {"Greek", u"Ελληνικά"},                        {"Armenian", u"Հայերեն"},
        {"Georgian", u"ქართული"},                      {"Hebrew", u"עברית"},
        {"Arabic, joined forms", u"\uFE94\uFEF4\uFE91\uFEAE\uFECC\uFEDF\uFE8D"},
        {"Thai", u"ภาษาไทย"},                          {"CJK ideographs", u"中文日本語"},
        {"kana", u"ひらがなカタカナ"},                 {"Hangul", u"한국어"},
        {"theme signs", u"↑↓✓✗●…€"},
    };
    for (FontFamily family : {FontFamily::Text, FontFamily::Strong, FontFamily::Bold, FontFamily::Disp}) {
        for (const Case& c : cases) {
            std::string utf8;
            for (char16_t u : c.sample) {
                if (u < 0x80) utf8 += static_cast<char>(u);
                else if (u < 0x800) utf8 += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
                else
                    utf8 += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                             static_cast<char>(0x80 | (u & 0x3F))};
            }
            const Galley g = lay_out(utf8, family, 14, palette::text);
            EXPECT_GT(g.extent.x, 0) << c.script;
            for (char16_t u : c.sample) {
                if (u == u' ') continue;
                const auto w = static_cast<ImWchar>(u);
                ASSERT_NE(glyph(g.font, w), nullptr) << c.script << " U+" << std::hex << int(u);
                EXPECT_FALSE(is_mark(g.font, w)) << c.script << " U+" << std::hex << int(u) << " family "
                                                 << int(family);
                EXPECT_TRUE(glyph(g.font, w)->Visible) << c.script << " U+" << std::hex << int(u);
            }
        }
    }
}

TEST_F(FontBookTest, ACharacterNoFaceHasIsTheOneMark) {
    // A private-use character and an unassigned one: no installed face.
    const Galley g = lay_out("a\uE000\u0378\uFFFD", FontFamily::Text, 15, palette::text);
    EXPECT_TRUE(is_mark(g.font, 0xE000));
    EXPECT_TRUE(is_mark(g.font, 0x0378));
    EXPECT_TRUE(glyph(g.font, 0xFFFD)->Visible);
    EXPECT_FALSE(is_mark(g.font, 'a'));
    // Past U+FFFF the toolkit reads one U+FFFD: the same mark.
    const Galley wide = lay_out("\U00017000", FontFamily::Text, 15, palette::text);
    EXPECT_NEAR(wide.extent.x, glyph(g.font, 0xFFFD)->AdvanceX, 0.01);
}

TEST_F(FontBookTest, NewTextsAddGlyphsAndTheSameScreenAgainAddsNone) {
    const std::vector<std::string> screen = {"Servidores", "Русский сервер", "日本語サーバー", "العربية سيرفر",
                                             "한국어 서버", "ქართული", "Costa Nоrte RP"};
    auto lay_out_screen = [&] {
        for (const std::string& text : screen)
            for (float size : {12.5f, 13.5f, 14.0f, 15.0f, 26.0f}) {
                lay_out(text, FontFamily::Text, size, palette::text);
                lay_out(text, FontFamily::Strong, size, palette::text, 0, -1, 60);
            }
    };
    ImFont* font = fonts().font(FontFamily::Text, 14);
    lay_out("A", FontFamily::Text, 14, palette::text);
    const ImFontGlyph before = *glyph(font, 'A');
    lay_out_screen();
    const FontBook::Figures first = fonts().figures();
    // Glyphs already drawn keep their place in the texture.
    EXPECT_EQ(glyph(font, 'A')->U0, before.U0);
    EXPECT_EQ(glyph(font, 'A')->V0, before.V0);
    lay_out_screen();
    const FontBook::Figures second = fonts().figures();
    EXPECT_EQ(second.glyphs, first.glyphs);
    EXPECT_EQ(second.sizes, first.sizes);
    EXPECT_GE(second.fallback_faces, 4u);  // Cyrillic may be carried; CJK, Arabic, Hangul, Georgian are not
}

TEST_F(FontBookTest, AListOfNewScriptsArrivesWithoutALongGlyphStep) {
    // Fifty rows as a list page brings them: names and descriptions in
    // scripts not drawn before, at the table's sizes.
    const std::vector<std::string> words = {"中国語版", "漢字表記", "東京大阪", "서울부산", "ภูเก็ต", "Ժամանակ",
                                            "თბილისი", "Αθήνα", "Київ", "القاهرة", "ירושלים"};
    fonts().begin_frame();
    for (int row = 0; row < 50; ++row) {
        const std::string name = words[static_cast<std::size_t>(row) % words.size()] + " " + std::to_string(row) +
                                 words[static_cast<std::size_t>(row * 7 + 3) % words.size()];
        lay_out(name, FontFamily::Strong, 15, palette::text, 0, -1, 300);
        lay_out(name, FontFamily::Text, 12.5f, palette::text, 0, -1, 300);
        lay_out(name.substr(0, 3), FontFamily::Bold, 13, palette::text);
    }
    // All of it is one frame's work.
    const FontBook::Figures figures = fonts().figures();
    EXPECT_LT(figures.frame_glyphs_ms, 50.0);
    std::printf("glyph step of the frame the list arrived in: %.2f ms, %zu glyphs in all\n", figures.frame_glyphs_ms,
                figures.glyphs);
}

TEST_F(FontBookTest, AFullGlyphTextureStartsAfreshBetweenFrames) {
    // Large ideographs until the texture has no room: the frame goes on,
    // and before the next one the book starts again with what that frame
    // asks for, every glyph real again.
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 900; ++c) {
        many += static_cast<char>(0xE0 | (c >> 12));
        many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    fonts().begin_frame();
    lay_out(many, FontFamily::Text, 100, palette::text);
    const std::size_t crowded = fonts().figures().glyphs;
    fonts().begin_frame();
    EXPECT_LT(fonts().figures().glyphs, crowded);
    const Galley g = lay_out("\u4E00\u4E01 ABC", FontFamily::Text, 100, palette::text);
    for (ImWchar c : {ImWchar{0x4E00}, ImWchar{0x4E01}, ImWchar{'A'}}) EXPECT_FALSE(is_mark(g.font, c)) << c;
    const Galley small = lay_out("Servidores", FontFamily::Text, 14, palette::text);
    EXPECT_FALSE(is_mark(small.font, 'S'));
    EXPECT_GT(small.extent.x, 0);
}

}  // namespace
}  // namespace kalv
