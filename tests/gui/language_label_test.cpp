// Language labels from list tags: the several-languages and not-given forms,
// language and region names in both interface languages, and which flag is
// drawn (a region's own, a language's default, or none).
#include "gui/shared/language_label.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.hpp"

namespace kalv {

void PrintTo(const LanguageLabel& l, std::ostream* os) {
    *os << "{" << l.code << ", " << l.name << ", " << l.long_name << ", " << l.flag_region << "}";
}

namespace {

struct Case {
    std::string tag;
    LanguageLabel spanish;
    LanguageLabel english;
};

void PrintTo(const Case& c, std::ostream* os) { *os << test::case_name(c.tag); }

class Label : public testing::TestWithParam<Case> {};

TEST_P(Label, BothLanguages) {
    const Case& c = GetParam();
    EXPECT_EQ(language_label(c.tag, true), c.spanish);
    EXPECT_EQ(language_label(c.tag, false), c.english);
}

const LanguageLabel several_es{"mul", "Varios", "Varios idiomas", ""};
const LanguageLabel several_en{"mul", "Several", "Several languages", ""};
const LanguageLabel none_es{"?", "Sin indicar", "Idioma sin indicar", ""};
const LanguageLabel none_en{"?", "Not given", "Language not given", ""};

INSTANTIATE_TEST_SUITE_P(
    Tags, Label,
    testing::Values(
        // Several languages: exactly three characters "mul", any case.
        Case{"mul", several_es, several_en}, Case{"MUL", several_es, several_en},
        Case{"Mul", several_es, several_en}, Case{"  mul\t", several_es, several_en},
        Case{"\u3000mul\u3000", several_es, several_en},
        // mul with a region is not three characters: an ordinary tag.
        Case{"mul-ES", {"mul", "mul", "mul (España)", "ES"}, {"mul", "mul", "mul (Spain)", "ES"}},
        // Not given: empty, unusable, undetermined or no linguistic content.
        Case{"", none_es, none_en}, Case{"   ", none_es, none_en}, Case{"und", none_es, none_en},
        Case{"und-ES", none_es, none_en}, Case{"UND", none_es, none_en}, Case{"zxx", none_es, none_en},
        Case{"e", none_es, none_en}, Case{"english", none_es, none_en}, Case{"es-mex", none_es, none_en},
        // Bare languages take their default flag.
        Case{"es", {"es", "Español", "Español", "ES"}, {"es", "Español", "Español", "ES"}},
        Case{"en", {"en", "English", "English", "US"}, {"en", "English", "English", "US"}},
        Case{"pt", {"pt", "Português", "Português", "BR"}, {"pt", "Português", "Português", "BR"}},
        Case{"TR", {"tr", "Türkçe", "Türkçe", "TR"}, {"tr", "Türkçe", "Türkçe", "TR"}},
        // A named language without a default flag.
        Case{"ca", {"ca", "Català", "Català", ""}, {"ca", "Català", "Català", ""}},
        Case{"ko", {"ko", "한국어", "한국어", ""}, {"ko", "한국어", "한국어", ""}},
        // Regions with flags, in both spellings of the separator.
        Case{"es-MX", {"es", "Español", "Español (México)", "MX"}, {"es", "Español", "Español (Mexico)", "MX"}},
        Case{"pt_br", {"pt", "Português", "Português (Brasil)", "BR"},
             {"pt", "Português", "Português (Brazil)", "BR"}},
        Case{"en-GB", {"en", "English", "English (Reino Unido)", "GB"},
             {"en", "English", "English (United Kingdom)", "GB"}},
        Case{"tr-TR", {"tr", "Türkçe", "Türkçe (Turquía)", "TR"}, {"tr", "Türkçe", "Türkçe (Türkiye)", "TR"}},
        // A named region without a flag does not fall back to the default.
        Case{"es-419", {"es", "Español", "Español (Latinoamérica)", ""},
             {"es", "Español", "Español (Latin America)", ""}},
        Case{"en-CA", {"en", "English", "English (Canadá)", ""}, {"en", "English", "English (Canada)", ""}},
        Case{"de-CH", {"de", "Deutsch", "Deutsch (Suiza)", ""}, {"de", "Deutsch", "Deutsch (Switzerland)", ""}},
        // Unknown regions are shown as written; unknown languages by subtag.
        Case{"ja-JP", {"ja", "日本語", "日本語 (JP)", ""}, {"ja", "日本語", "日本語 (JP)", ""}},
        Case{"es-150", {"es", "Español", "Español (150)", ""}, {"es", "Español", "Español (150)", ""}},
        Case{"ast", {"ast", "ast", "ast", ""}, {"ast", "ast", "ast", ""}},
        Case{"ast-ES", {"ast", "ast", "ast (España)", "ES"}, {"ast", "ast", "ast (Spain)", "ES"}},
        // A script part is passed over on the way to the region.
        Case{"zh-hant-tw", {"zh", "中文", "中文 (TW)", ""}, {"zh", "中文", "中文 (TW)", ""}},
        Case{"sr-Latn", {"sr", "sr", "sr", ""}, {"sr", "sr", "sr", ""}},
        Case{" fr-fr ", {"fr", "Français", "Français (Francia)", "FR"},
             {"fr", "Français", "Français (France)", "FR"}}));

TEST(LanguageTables, EveryFlagRegionHasAFlagAndANameInBothLanguages) {
    for (const char* r : {"ES", "MX", "AR", "US", "GB", "BR", "PT", "FR", "DE", "IT", "NL", "PL", "TR"}) {
        EXPECT_TRUE(has_flag(r)) << r;
        ASSERT_NE(region_name(r), nullptr) << r;
    }
    for (const char* r : {"CO", "CL", "PE", "CA", "AU", "BE", "CH", "AT", "419", "JP", "es"}) EXPECT_FALSE(has_flag(r)) << r;
    EXPECT_EQ(region_name("NL")->es, "Países Bajos");
    EXPECT_EQ(region_name("PE")->en, "Peru");
    EXPECT_EQ(region_name("XX"), nullptr);
    EXPECT_EQ(language_own_name("el"), "Ελληνικά");
    EXPECT_EQ(language_own_name("ar"), "العربية");
    EXPECT_EQ(language_own_name("ast"), "");
}

}  // namespace
}  // namespace kalv
