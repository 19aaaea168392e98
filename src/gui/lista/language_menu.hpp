// The choices of the filter bar's two menus and the language menu's
// keyboard: the language options built from the list's language counts
// (all languages first, named languages by count, then several-languages
// and unnamed ones), the tag options, the cursor's moves and type-ahead,
// and the menus' sizes. Pure; drawing the menus is language_menu_view.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server_list/records.hpp"

namespace kalv {

struct LanguageOption {
    std::string code;         // the filter value; empty: all languages, or one that cannot be named
    std::string label;        // what the row shows
    std::string flag_region;  // flag to paint; empty: none
    std::uint32_t count = 0;  // servers in that language
    bool operator==(const LanguageOption&) const = default;
};

struct TagOption {
    std::string value;  // empty: all tags
    std::string label;
    bool operator==(const TagOption&) const = default;
};

// The options in the given interface language (true: Spanish).
std::vector<LanguageOption> language_options(std::span<const Language> counts, bool spanish);
std::vector<TagOption> tag_options(const std::set<std::string>& known_tags, bool spanish);

// The option whose code is the filter; 0 (all languages) when none is.
std::size_t chosen_language_option(std::span<const LanguageOption> options, std::string_view filter);

// The keys of one frame while the language menu is open.
struct MenuKeys {
    bool down = false, up = false, choose = false;  // ArrowDown, ArrowUp, Enter or Space
    std::string typed;                              // text typed this frame
};

// The cursor after the frame's keys, and the code to choose when Enter or
// Space was pressed.
struct MenuStep {
    std::size_t cursor = 0;
    std::optional<std::string> chosen;
};
MenuStep language_menu_step(std::span<const LanguageOption> options, std::size_t cursor, const MenuKeys& keys);

// Type-ahead: the next option after the cursor (wrapping round, the
// cursor's own last) whose lower-cased label starts with the lower-cased
// first typed character; the cursor unchanged when none does.
std::size_t type_ahead(std::span<const LanguageOption> options, std::size_t cursor, std::string_view typed);

// Menu sizes, from the widest label (in "kalv-strong" at 14 x scale).
struct MenuSize {
    float width = 0, height = 0, row = 0;
};
MenuSize language_menu_size(std::size_t options, float widest_label, float button_width, float scale);
MenuSize tag_menu_size(std::size_t options, float widest_label, float button_width, float scale);

// The language menu capped to `room`, the height from its top to the
// window's bottom margin (a long menu would run past the window and its
// last rows could not be reached); never under two rows, so a menu under a
// button near the bottom still shows something to scroll.
MenuSize cap_menu_height(MenuSize size, float room);

// The language menu's scroll (points from its first row) after one frame:
// moved by the wheel (`wheel_rows` rows, positive down), then, when
// `show` names a row (the cursor moved by the keys, or the menu just
// opened), just enough to bring that row into the `view` high row area;
// always within the rows' height.
float language_menu_scroll(float scroll, float wheel_rows, std::optional<std::size_t> show, std::size_t options,
                           float row, float view);

// Tag menus show at most this many rows at once; the rest scroll.
inline constexpr std::size_t tag_menu_rows_max = 12;

}  // namespace kalv
