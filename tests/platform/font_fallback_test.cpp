// The system's fallback faces through fontconfig, on the faces scripts/setup
// installs (Debian's Noto and DejaVu): one face for each script a server can
// be named in, at both weights, each face listed once, and none for a
// character no installed face has.
#include "platform/font_fallback.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kalv::platform {
namespace {

TEST(FallbackFaces, EveryScriptHasAnInstalledFace) {
    struct Case {
        const char* script;
        char32_t character;
    };
    const std::vector<Case> cases = {
        {"Latin, Vietnamese", U'ệ'}, {"Cyrillic", U'Ж'},   {"Greek", U'λ'},        {"Armenian", U'Ա'},
        {"Georgian", U'ა'},          {"Hebrew", U'ש'},     {"Arabic", U'ع'},       {"Arabic form", U'\uFECB'},
        {"Thai", U'ก'},              {"CJK", U'中'},       {"hiragana", U'あ'},    {"katakana", U'カ'},
        {"Hangul", U'한'},           {"check mark", U'✓'}, {"arrow", U'↓'},        {"ellipsis", U'…'},
    };
    std::u32string all;
    for (const Case& c : cases) all.push_back(c.character);
    for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
        auto cover = fallback_faces(all, weight);
        ASSERT_TRUE(cover) << cover.error();
        ASSERT_EQ(cover->face_of.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            ASSERT_TRUE(cover->face_of[i].has_value()) << cases[i].script;
            const FontFace& face = cover->faces.at(*cover->face_of[i]);
            EXPECT_TRUE(std::filesystem::is_regular_file(face.path)) << cases[i].script << ": " << face.path;
            EXPECT_GE(face.index, 0);
        }
        for (std::size_t a = 0; a < cover->faces.size(); ++a)
            for (std::size_t b = a + 1; b < cover->faces.size(); ++b) EXPECT_NE(cover->faces[a], cover->faces[b]);
    }
}

TEST(FallbackFaces, ACharacterNoFaceHasGetsNone) {
    auto cover = fallback_faces(U"\uE000\u0378a", FontWeight::Regular);
    ASSERT_TRUE(cover) << cover.error();
    ASSERT_EQ(cover->face_of.size(), 3u);
    EXPECT_FALSE(cover->face_of[0]);
    EXPECT_FALSE(cover->face_of[1]);
    EXPECT_TRUE(cover->face_of[2]);
}

TEST(FallbackFaces, NothingAskedNothingAnswered) {
    auto cover = fallback_faces(U"", FontWeight::Bold);
    ASSERT_TRUE(cover) << cover.error();
    EXPECT_TRUE(cover->faces.empty());
    EXPECT_TRUE(cover->face_of.empty());
}

}  // namespace
}  // namespace kalv::platform
