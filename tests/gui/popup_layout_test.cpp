// The floating layers' rules: the dialog's width, where the language menu's
// rows stand, how the highlight follows the pointer, and how each row looks.
#include "gui/theme/popup_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kalv {
namespace {

TEST(DialogWidth, WindowWidthLess80WithinBounds) {
    struct Case {
        float available, expected;
    };
    for (const Case& c : std::vector<Case>{{250, 200}, {1000, 560}, {500, 420}, {280, 200}, {640, 560}, {0, 200}})
        EXPECT_EQ(dialog_width(c.available), c.expected) << c.available;
}

TEST(LanguageMenu, RowsInsideTheBox) {
    const Box menu{{100, 50}, {400, 500}};
    EXPECT_EQ(language_menu_row(menu, 0, 30), (Box{{104, 54}, {396, 84}}));
    EXPECT_EQ(language_menu_row(menu, 3, 30), (Box{{104, 144}, {396, 174}}));
}

TEST(LanguageMenu, HighlightFollowsThePointerAndStays) {
    EXPECT_EQ(language_menu_highlight(0, 4), 4u);
    EXPECT_EQ(language_menu_highlight(4, 4), 4u);
    // The pointer left the menu: the last hovered row keeps it.
    EXPECT_EQ(language_menu_highlight(4, std::nullopt), 4u);
}

TEST(LanguageMenu, RowLooks) {
    const LanguageMenuRow all{"", "All languages", "", 12};
    const LanguageMenuRow spanish{"es", "Español", "es", 5};
    struct Case {
        const LanguageMenuRow& row;
        bool highlighted;
        std::string current;
        LanguageRowLook expected;
    };
    const Colour dark = palette::dark_text, light = palette::text, count_lit = rgb(0x4D4260);
    for (const Case& c : std::vector<Case>{
             // The current language: check mark and strong name.
             {spanish, false, "es", {false, light, true, true, true, palette::hint}},
             {spanish, true, "es", {true, dark, true, true, true, count_lit}},
             // Another one: a flag only.
             {spanish, false, "", {false, light, false, true, false, palette::hint}},
             // All languages: no flag, and no check unless the filter is empty.
             {all, false, "es", {false, light, false, false, false, palette::hint}},
             {all, true, "", {true, dark, true, false, true, count_lit}},
         })
        EXPECT_EQ(language_row_look(c.row, c.highlighted, c.current), c.expected)
            << c.row.name << " highlighted=" << c.highlighted << " current=" << c.current;
}

}  // namespace
}  // namespace kalv
