// The rules of the floating layers that need no window: the notice
// dialog's width, the rows of the language menu (where each stands, which
// one is highlighted as the pointer moves, and how a row looks: text
// colour, check mark, flag, name weight, count colour). Pure; the painting
// is the window's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gui/theme/card_layout.hpp"
#include "gui/theme/colour.hpp"

namespace kalv {

// The notice dialog: the available width - 80, at least 200 and at most 560.
float dialog_width(float available);

// One row of the language menu, as the Servers screen builds it.
struct LanguageMenuRow {
    std::string code;         // the language filter value; empty: all languages
    std::string name;         // shown
    std::string flag_region;  // two-letter region of its flag
    std::uint64_t count = 0;  // servers with that language
    bool operator==(const LanguageMenuRow&) const = default;
};

// Row i of a menu box: inset 4 points left, right and top, `row_height` tall.
Box language_menu_row(const Box& menu, std::size_t index, float row_height);

// The highlighted row after the pointer: a hovered row takes the highlight;
// with no row hovered the highlight stays where it was.
std::size_t language_menu_highlight(std::size_t highlighted, std::optional<std::size_t> hovered);

struct LanguageRowLook {
    bool lit = false;         // painted with the row highlight
    Colour text;              // check mark, name, and the globe's fallback
    bool check = false;       // the row's code is the current one
    bool flag = false;        // the row has a code, so a flag
    bool strong_name = false; // the current code's name is in the strong face
    Colour count;
    bool operator==(const LanguageRowLook&) const = default;
};
LanguageRowLook language_row_look(const LanguageMenuRow& row, bool highlighted, std::string_view current_code);

}  // namespace kalv
