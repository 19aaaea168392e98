// The server table's values; see server_table.hpp.
#include "gui/lista/table/server_table.hpp"

#include <algorithm>

namespace kalv {

// Places the columns from the right edge inwards, and the server column takes what remains. On the
// All tab with x = 0, w = 900 and scale 1: join 804 to 900, star 760 to 804, players 648 to 760,
// third 516 to 648, tags 340 to 516, server 0 to 340.
TableColumns table_columns(float x, float w, float scale, ListTab tab) {
    const float s = scale, r = x + w;
    TableColumns c;
    c.wide = w >= 800 * s;
    c.join = {r - 96 * s, r};
    c.star = {r - 140 * s, r - 96 * s};
    c.players = {r - 252 * s, r - 140 * s};
    const float w3 = tab == ListTab::All ? (c.wide ? 132 * s : 128 * s) : 104 * s;
    c.third = {c.players.left - w3, c.players.left};
    // In a narrow table the tags column has no width but still a valid position.
    if (c.wide) c.tags = {c.third.left - 176 * s, c.third.left};
    else c.tags = {c.third.left, c.third.left};
    c.server = {x, c.wide ? c.tags.left : c.third.left};
    return c;
}

std::string third_column_title(ListTab tab, bool spanish) {
    if (tab == ListTab::All) return spanish ? "Idioma" : "Language";
    if (tab == ListTab::Local) return spanish ? "Dónde" : "Where";
    return spanish ? "Latencia" : "Latency";
}

// The All tab has two fixed orders and ignores `sort_column` and `sort_descending`; saved tabs use
// both. Other tabs keep the default marks.
HeaderMarks header_marks(ListTab tab, bool sort_by_name, SortColumn sort_column, bool sort_descending) {
    HeaderMarks m;
    const std::string order = sort_descending ? " ↓" : " ↑";
    if (tab == ListTab::All) {
        m.server = {sort_by_name, sort_by_name ? " ↑" : ""};
        m.players = {!sort_by_name, !sort_by_name ? " ↓" : ""};
    } else if (saved_tab(tab)) {
        if (sort_column == SortColumn::Name) m.server = {true, order};
        if (sort_column == SortColumn::Latency) m.latency = {true, order};
        if (sort_column == SortColumn::Players) m.players = {true, order};
    }
    return m;
}

std::optional<std::string> access_mode_label(std::string_view entry, bool spanish) {
    if (entry == "staff") return spanish ? "Solo su equipo" : "Team only";
    if (entry == "discord") return spanish ? "Miembros de su Discord" : "Its Discord members";
    if (entry == "approval") return spanish ? "Con aprobación" : "With approval";
    // An unknown entry word yields no label rather than an error.
    return std::nullopt;
}

// The order is a priority: `fit_name_and_labels` counts from the front, so the last labels are
// dropped first.
std::vector<LineLabel> line_labels(bool official, bool lookalike, std::string_view entry, bool no_answer,
                                   bool spanish) {
    std::vector<LineLabel> out;
    if (official) out.push_back({spanish ? "Oficial" : "Official", true, LabelTone::Official});
    if (lookalike) out.push_back({spanish ? "Nombre parecido" : "Similar name", true, LabelTone::Warning});
    if (auto mode = access_mode_label(entry, spanish)) out.push_back({*mode, false, LabelTone::Tertiary});
    if (no_answer) out.push_back({spanish ? "No contesta" : "No answer", false, LabelTone::Tertiary});
    return out;
}

NameFit fit_name_and_labels(float text_width, float name_width, std::span<const float> label_widths, float scale) {
    float labels_total = 0;
    for (float w : label_widths) labels_total += w + 8 * scale;
    NameFit fit;
    // The name gives way to the labels, but keeps at least 45% of the width. With 300 of width, a
    // name of 250 and two labels of 100 at scale 1, the limit is max(84, 135) = 135; the first
    // label ends at 243, the second would end at 351 and is left out.
    fit.name_limit = std::max(text_width - labels_total, 0.45f * text_width);
    float right = std::min(name_width, fit.name_limit);
    for (float w : label_widths) {
        right += 8 * scale + w;
        if (right > text_width) break;
        ++fit.labels_shown;
    }
    return fit;
}

LineColours line_colours(bool highlighted) {
    if (!highlighted)
        return {rgb(0xE9E9EF), rgb(0xCDC6DA), rgb(0xC2BAD1), rgb(0xE0B060), rgb(0xE0B060),
                rgb(0xFF9CC8), rgb(0xFF9CC8), rgb(0xF976B0), rgb(0xCDC6DA)};
    return {rgb(0x1B1426), rgb(0x1B1426), rgb(0x4D4260), rgb(0x4A2B00), rgb(0x6B4500),
            rgb(0x8A1352), rgb(0x1B1426), rgb(0x8A1352), rgb(0x4D4260)};
}

bool counts_full(std::uint32_t players, std::uint32_t declared, std::uint32_t max_players) {
    // A maximum of 0 never counts as full.
    return max_players != 0 && std::max(players, declared) >= max_players;
}

bool shows_declared(bool has_code, std::uint32_t players, std::uint32_t declared) {
    // Widened to 64 bits so that the sum and products cannot wrap. Both an excess of 5 and one of
    // half are needed: 4 players need 9 declared, 20 need 30.
    const std::uint64_t p = players, d = declared;
    return has_code && d >= p + 5 && 2 * d >= 3 * p;
}

bool line_drawn(float top, float bottom, float view_top, float view_bottom, float scale) {
    const float h = table_line_height * scale;
    // Keeps one extra line height beyond each edge of the view.
    return !(bottom < view_top - h) && !(top > view_bottom + h);
}

bool footer_shown(ListTab tab, std::size_t rows_loaded, std::uint32_t total) {
    return tab == ListTab::All && rows_loaded < total;
}

// Asks 120 units before the footer comes into view.
bool footer_wants_more(float footer_top, float view_bottom) { return footer_top < view_bottom + 120; }

// Returns the scroll change: negative moves up, 0 means already visible. A line taller than the
// view is aligned by its top. For a view of 100 to 400, a line at 380 to 440 gives 40.
float scroll_to_show_line(float top, float bottom, float view_top, float view_bottom) {
    if (top < view_top || bottom - top > view_bottom - view_top) return top - view_top;
    if (bottom > view_bottom) return bottom - view_bottom;
    return 0;
}

}  // namespace kalv
