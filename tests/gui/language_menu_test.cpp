// The filter menus' choices: language options in their order, tag options,
// the language menu's cursor keys and type-ahead, and the menus' sizes.
#include "gui/lista/language_menu.hpp"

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

namespace kalv {
namespace {

// The language menu is capped to the room under its button, never below
// two rows; a short menu keeps its height.
TEST(MenuCap, ToTheRoomButNeverUnderTwoRows) {
    const MenuSize menu = language_menu_size(17, 100, 200, 1);  // 17 rows of 32 + 8 = 552
    struct Case {
        float room, height;
    };
    for (const Case& c : {Case{1000, 552}, Case{552, 552}, Case{400, 400}, Case{50, 72}, Case{-20, 72}}) {
        const MenuSize capped = cap_menu_height(menu, c.room);
        EXPECT_FLOAT_EQ(capped.height, c.height) << "room " << c.room;
        EXPECT_FLOAT_EQ(capped.row, 32);
        EXPECT_FLOAT_EQ(capped.width, menu.width);
    }
    const MenuSize one = language_menu_size(1, 100, 200, 1);
    EXPECT_FLOAT_EQ(cap_menu_height(one, 10).height, 40);
}

// The scroll follows the wheel and keeps the row the keys reached in view,
// always between the first row and the last screenful.
TEST(MenuScroll, WheelAndCursorWithinTheRows) {
    const float row = 30, view = 120;  // four rows show of 20 (600 high)
    struct Case {
        const char* name;
        float scroll, wheel;
        std::optional<std::size_t> show;
        float want;
    };
    const std::vector<Case> cases{
        {"still", 60, 0, std::nullopt, 60},
        {"wheel down two rows", 60, 2, std::nullopt, 120},
        {"wheel past the end", 450, 5, std::nullopt, 480},
        {"wheel past the top", 30, -3, std::nullopt, 0},
        {"cursor below the view", 0, 0, 7, 120},
        {"cursor above the view", 300, 0, 2, 60},
        {"cursor in view", 60, 0, 4, 60},
        {"the last row", 0, 0, 19, 480},
        {"opened on the first", 200, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(language_menu_scroll(c.scroll, c.wheel, c.show, 20, row, view), c.want) << c.name;
    // A menu whose rows all fit never scrolls.
    EXPECT_FLOAT_EQ(language_menu_scroll(0, 3, 2, 3, row, view), 0);
}

}  // namespace
}  // namespace kalv
