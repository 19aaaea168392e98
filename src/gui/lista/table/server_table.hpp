// The server list table as values: its columns for a width and a view, the
// header's sort marks, a line's colours and labels, which labels fit beside
// a name, when the player counts show as full or with the server's own
// claim, which lines are near enough to draw, and when the footer asks for
// the next page. Pure; server_table_view.cpp paints and senses clicks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/state/list_tab.hpp"
#include "gui/state/sort_column.hpp"
#include "gui/theme/colour.hpp"

namespace kalv {

// Everything below is at scale 1 and multiplied by the table's scale.
inline constexpr float table_header_height = 33;
inline constexpr float table_line_height = 62;

struct ColumnSpan {
    float left = 0, right = 0;
};

struct TableColumns {
    bool wide = false;           // the width is at least 800 x scale: a tags column
    ColumnSpan server, tags, third, players, star, join;  // `tags` is empty when not wide
};

// The columns of a table at x, w wide, in view `tab`.
TableColumns table_columns(float x, float w, float scale, ListTab tab);

// "Idioma" / "Language", "Dónde" / "Where" or "Latencia" / "Latency".
std::string third_column_title(ListTab tab, bool spanish);

// The header's sort marks.
struct SortMark {
    bool active = false;
    std::string arrow;  // " ↑", " ↓" or empty
};
struct HeaderMarks {
    SortMark server, latency, players;
};
HeaderMarks header_marks(ListTab tab, bool sort_by_name, SortColumn sort_column, bool sort_descending);

// The label of an access mode ("staff", "discord", "approval"); none for
// the others.
std::optional<std::string> access_mode_label(std::string_view entry, bool spanish);

// A small tag after a server's name.
enum class LabelTone : std::uint8_t { Official, Warning, Tertiary };
struct LineLabel {
    std::string text;
    bool strong = false;
    LabelTone tone = LabelTone::Tertiary;
};
std::vector<LineLabel> line_labels(bool official, bool lookalike, std::string_view entry, bool no_answer,
                                   bool spanish);

// How much of a line's name and labels shows. `text_width`: the server
// column's text width; `name_width`: the name's width uncut; label widths
// at 12.5 x scale.
struct NameFit {
    float name_limit = 0;        // the name's width limit (longer names end in "…")
    std::size_t labels_shown = 0;  // the first labels that fit; the rest are left out
};
NameFit fit_name_and_labels(float text_width, float name_width, std::span<const float> label_widths, float scale);

// The line's colours, by whether it is the highlighted one.
struct LineColours {
    Colour primary, secondary, tertiary, warning_counts, warning_text, official_label, this_pc, star_on, star_off;
};
LineColours line_colours(bool highlighted);

// Slots given and the larger of the two counts reaching them.
bool counts_full(std::uint32_t players, std::uint32_t declared, std::uint32_t max_players);
// The server claims clearly more players than the list counts: at least
// five more and at least half as many again.
bool shows_declared(bool has_code, std::uint32_t players, std::uint32_t declared);

// Lines more than one line's height outside the visible part are only
// counted.
bool line_drawn(float top, float bottom, float view_top, float view_bottom, float scale);

// The footer (All view, not every matching row loaded).
bool footer_shown(ListTab tab, std::size_t rows_loaded, std::uint32_t total);
// The footer near the visible bottom asks for the next page.
bool footer_wants_more(float footer_top, float view_bottom);

// How far to scroll (points, positive down) so that the line from `top` to
// `bottom` lies inside the visible part; 0 when it already does. A line
// taller than the view shows its top.
float scroll_to_show_line(float top, float bottom, float view_top, float view_bottom);

}  // namespace kalv
