// The filter menus' choices: language options in their order, tag options,
// the language menu's cursor keys and type-ahead, and the menus' sizes.
#include "gui/lista/filters/language_menu.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

std::vector<LanguageOption> named(std::vector<std::string> labels) {
    std::vector<LanguageOption> out;
    for (auto& l : labels) out.push_back({l, l, "", 0});
    return out;
}

TEST(LanguageOptions, AllFirstThenByCountThenByLabel) {
    const std::vector<Language> counts = {{"es", 5}, {"en", 5}, {"de", 9}};
    const auto options = language_options(counts, false);
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0], (LanguageOption{"", "All languages", "", 19}));
    EXPECT_EQ(options[1].code, "de");
    EXPECT_EQ(options[1].count, 9u);
    // English and Español, both 5, in byte order of their labels.
    EXPECT_EQ(options[2].code, "en");
    EXPECT_EQ(options[3].code, "es");
    EXPECT_LT(options[2].label, options[3].label);
    EXPECT_EQ(language_options(counts, true)[0].label, "Todos los idiomas");
}

TEST(LanguageOptions, SeveralLanguagesThenUnnamedAfterEveryNamedOne) {
    const std::vector<Language> counts = {{"", 50}, {"mul", 40}, {"fr", 1}, {"", 30}};
    const auto options = language_options(counts, false);
    ASSERT_EQ(options.size(), 5u);
    EXPECT_EQ(options[1].code, "fr");
    EXPECT_EQ(options[2].code, "mul");
    EXPECT_EQ(options[2].count, 40u);
    EXPECT_EQ(options[3].code, "");
    EXPECT_EQ(options[3].count, 50u);  // unnamed ones keep their arrival order
    EXPECT_EQ(options[4].count, 30u);
    EXPECT_TRUE(options[2].flag_region.empty());
    EXPECT_EQ(options[0].count, 121u);
}

TEST(TagOptions, AllTagsThenInOrder) {
    const auto options = tag_options({"rol", "carreras"}, true);
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0], (TagOption{"", "Todas las etiquetas"}));
    EXPECT_EQ(options[1], (TagOption{"carreras", "carreras"}));
    EXPECT_EQ(options[2], (TagOption{"rol", "rol"}));
}

TEST(ChosenOption, TheFiltersCodeOrTheFirst) {
    const auto options = language_options(std::vector<Language>{{"es", 2}, {"en", 1}}, false);
    EXPECT_EQ(chosen_language_option(options, "en"), 2u);
    EXPECT_EQ(chosen_language_option(options, "pt"), 0u);
    EXPECT_EQ(chosen_language_option(options, ""), 0u);
}

TEST(MenuKeys, TheCursorStopsAtBothEndsAndEnterChooses) {
    const auto options = named({"All", "Deutsch", "English"});
    MenuKeys down;
    down.down = true;
    MenuKeys up;
    up.up = true;
    EXPECT_EQ(language_menu_step(options, 2, down).cursor, 2u);
    EXPECT_EQ(language_menu_step(options, 0, up).cursor, 0u);
    EXPECT_EQ(language_menu_step(options, 0, down).cursor, 1u);
    EXPECT_EQ(language_menu_step(options, 2, up).cursor, 1u);
    MenuKeys enter;
    enter.choose = true;
    EXPECT_EQ(language_menu_step(options, 1, enter).chosen, "Deutsch");
    EXPECT_FALSE(language_menu_step(options, 1, down).chosen);
}

TEST(TypeAhead, WrapsRoundFromTheCursor) {
    const auto options = named({"Todos los idiomas", "Deutsch", "English", "Español", "Euskara"});
    std::size_t cursor = 3;  // Español
    cursor = type_ahead(options, cursor, "e");
    EXPECT_EQ(options[cursor].label, "Euskara");
    cursor = type_ahead(options, cursor, "e");
    EXPECT_EQ(options[cursor].label, "English");
    EXPECT_EQ(type_ahead(options, cursor, "q"), cursor);   // no match: unchanged
    EXPECT_EQ(type_ahead(options, cursor, ""), cursor);
    EXPECT_EQ(type_ahead(options, 0, "DX"), 1u);           // upper case, first character only
    EXPECT_EQ(type_ahead(named({"a", "x"}), 1, "x"), 1u);  // the cursor's own option comes last
}

TEST(TypeAhead, AnAccentedCapitalMatchesItsLowerCase) {
    const auto options = named({"Todos", "Ébène", "other"});
    EXPECT_EQ(type_ahead(options, 0, "É"), 1u);
    EXPECT_EQ(type_ahead(named({"Todos", "émile"}), 0, "É"), 1u);
}

TEST(MenuSizes, LanguageRowsAndTheTagMenusTwelveRowLimit) {
    const MenuSize lang = language_menu_size(5, 100, 200, 1);
    EXPECT_EQ(lang.width, 210);
    EXPECT_EQ(lang.height, 5 * 32 + 8);
    EXPECT_EQ(language_menu_size(5, 10, 200, 1).width, 200);  // never narrower than its button
    EXPECT_EQ(tag_menu_size(31, 50, 60, 1).height, 12 * 30 + 8);
    EXPECT_EQ(tag_menu_size(3, 50, 60, 1).height, 3 * 30 + 8);
    EXPECT_EQ(tag_menu_size(3, 50, 60, 1).width, 90);
}

}  // namespace
}  // namespace kalv
