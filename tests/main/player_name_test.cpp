// The player name rules: what is accepted and how it is normalised, and the
// message of the first rule broken, both halves of each message.
#include "main/player_name.hpp"

#include <gtest/gtest.h>

#include "support/case_name.hpp"

namespace kalv {
namespace {

using test::case_name;

TEST(PlayerName, AcceptedAndNormalised) {
    struct Case {
        std::string in, name;
    } cases[] = {
        {"  Ana   Pedro ", "Ana Pedro"},
        {"Ana\tPedro", "Ana Pedro"},
        {"\xE3\x80\x80Zo\xC3\xAB\xC2\xA0", "Zo\xC3\xAB"},  // U+3000 and U+00A0 trimmed; ë is a letter
        {"abc", "abc"},
        {"  a  b  ", "a b"},  // counted after normalising
        {std::string(24, 'x'), std::string(24, 'x')},
        {"7up_-.", "7up_-."},
        {"\xD9\xA3" "ab", "\xD9\xA3" "ab"},                  // Arabic-Indic digit three first
        {"\xE2\x85\xA0 x", "\xE2\x85\xA0 x"},                // Roman numeral one (Nl)
        {"\xE5\xA4\xAA\xE9\x83\x8E\xE3\x81\x95", "\xE5\xA4\xAA\xE9\x83\x8E\xE3\x81\x95"},  // 太郎さ
        {"Players", "Players"},
    };
    for (const auto& c : cases) {
        auto name = check_player_name(c.in);
        ASSERT_TRUE(name) << case_name(c.in) << ": " << name.error().en;
        EXPECT_EQ(*name, c.name) << case_name(c.in);
        EXPECT_EQ(validate_player_name(c.in), c.name) << case_name(c.in);
    }
}

TEST(PlayerName, RefusedWithTheFirstRuleBroken) {
    const Bilingual length{"El nombre lleva de 3 a 24 letras.", "The name needs 3 to 24 characters."};
    const Bilingual chars{"Usa letras, números, espacios, _, - o .", "Use letters, digits, spaces, _, - or ."};
    const Bilingual first{"Empieza por una letra o un número.", "Start with a letter or a digit."};
    const Bilingual taken{"Elige otro nombre.", "Choose another name."};
    struct Case {
        std::string in;
        Bilingual error;
    } cases[] = {
        {"", length},
        {"ab", length},
        {std::string(25, 'x'), length},
        {"\xC3\xAB\xC3\xAB", length},         // two characters in four bytes
        {"!!", length},                       // length is checked before the characters
        {"ana!", chars},
        {"ana\xE2\x80\x8B" "b", chars},       // U+200B is neither white space nor a letter
        {"ana\x01" "b", chars},
        {"an\xFF" "a", chars},                // invalid UTF-8 becomes U+FFFD
        {"_ana", first},
        {".ana", first},
        {"-ana!", chars},                     // characters before the first one
        {"Player", taken},
        {"UNNAMED", taken},
        {"  pLaYeR ", taken},
    };
    for (const auto& c : cases) {
        auto name = check_player_name(c.in);
        ASSERT_FALSE(name) << case_name(c.in) << " gave " << *name;
        EXPECT_EQ(name.error().es, c.error.es) << case_name(c.in);
        EXPECT_EQ(name.error().en, c.error.en) << case_name(c.in);
        EXPECT_EQ(validate_player_name(c.in).error(), pick_text(c.error)) << case_name(c.in);
    }
}

}  // namespace
}  // namespace kalv
