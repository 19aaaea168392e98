// Painting the server table: the sorting header, one 62-point line per
// visible card (only those near the visible part), and the footer that
// loads the next page. Clicks become Page actions; the values it draws from
// are in server_table.hpp.
#include <algorithm>

#include "gui/shared/language_label.hpp"
#include "gui/lista/common/list_views.hpp"
#include "gui/lista/table/server_table.hpp"
#include "gui/lista/common/page_widgets.hpp"
#include "gui/shell/cards.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/icons.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/painters.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/shell.hpp"
#include "gui/shell/widgets.hpp"
#include "main/switches.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// `right` is the text's right edge and `cy` its vertical middle. The text is laid out first
// because its start depends on its measured width: with right = 500, a text 40 wide starts at 460.
void right_text(ImDrawList* dl, float right, float cy, std::string_view text, FontFamily family, float size,
                Colour colour) {
    Galley g = lay_out(text, family, size, colour);
    paint_galley(dl, ImVec2(right - g.extent.x, cy - g.extent.y / 2), g);
}

// Clicks only queue actions here; the sort state is read and never changed, so a title's mark
// moves once that state has changed and the header is drawn again.
void header(AppState& state, std::vector<PageAction>& actions, const TableColumns& c, float y, float s,
            bool spanish) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float x = c.server.left, r = c.join.right, h = table_header_height * s, cy = y + h / 2;
    dl->AddRectFilled(ImVec2(x, y), ImVec2(r, y + h), im(Colour{16, 10, 23, 153}));
    paint_rule(dl, x, r, y);
    paint_rule(dl, x, r, y + h - 1);
    const HeaderMarks marks = header_marks(state.list_tab, state.sort_by_name, state.sort_column,
                                           state.sort_descending);
    const float size = 14 * s, spacing = 0.06f * size;
    // The arrow is part of the laid-out string, so the measured width includes it and a
    // right-aligned title shifts left to make room for it.
    auto text = [&](const std::string& t, const SortMark& m) {
        return lay_out(t + m.arrow, FontFamily::Disp, size, m.active ? palette::white : palette::secondary, spacing);
    };
    Galley server = text(spanish ? "Servidor" : "Server", marks.server);
    paint_galley(dl, ImVec2(x + 10 * s, cy - server.extent.y / 2), server);
    // The click area covers the title and 10 points either side of it, not the whole server
    // column; the other sortable titles take their full column.
    if (interact(ImRect(ImVec2(x, y), ImVec2(x + 10 * s + server.extent.x + 10 * s, y + h)),
                 widget_id("kalv-sort", "server"), true)
            .clicked)
        actions.push_back(page_action::SortByName{});
    if (c.wide) {
        Galley tags = text(spanish ? "Etiquetas" : "Tags", {});
        paint_galley(dl, ImVec2(c.tags.left + 10 * s, cy - tags.extent.y / 2), tags);
    }
    const std::string third = third_column_title(state.list_tab, spanish);
    // Only the tabs accepted by saved_tab get a clickable third title. It is right-aligned like
    // the latencies below it; in the other tabs the title is plain, left-aligned text.
    if (saved_tab(state.list_tab)) {
        Galley g = text(third, marks.latency);
        paint_galley(dl, ImVec2(c.third.right - 10 * s - g.extent.x, cy - g.extent.y / 2), g);
        if (interact(ImRect(ImVec2(c.third.left, y), ImVec2(c.third.right, y + h)), widget_id("kalv-sort", "latency"),
                     true)
                .clicked)
            actions.push_back(page_action::SortByLatency{});
    } else {
        Galley g = text(third, {});
        paint_galley(dl, ImVec2(c.third.left + 10 * s, cy - g.extent.y / 2), g);
    }
    Galley players = text(spanish ? "Jugadores" : "Players", marks.players);
    paint_galley(dl, ImVec2(c.players.right - 10 * s - players.extent.x, cy - players.extent.y / 2), players);
    if (interact(ImRect(ImVec2(c.players.left, y), ImVec2(c.players.right, y + h)),
                 widget_id("kalv-sort-players", "header"), true)
            .clicked)
        actions.push_back(page_action::SortByPlayers{});
    if (state.list_tab != ListTab::Local)
        star_icon(dl, ImVec2((c.star.left + c.star.right) / 2, cy), 13 * s, palette::secondary, false);
}

// A tone other than Official or Warning, Tertiary included, gets the tertiary colour.
Colour tone(const LineColours& colours, LabelTone t) {
    switch (t) {
    case LabelTone::Official: return colours.official_label;
    case LabelTone::Warning: return colours.warning_text;
    default: return colours.tertiary;
    }
}

}  // namespace

// Must run inside an ImGui window, whose draw list it paints on. `y`, `view_top` and `view_bottom`
// share one coordinate system. The answer carries the full height, undrawn lines included, so the
// caller can count on the same height wherever the view is scrolled.
TableAnswer server_table(AppState& state, std::vector<PageAction>& actions, const std::vector<ServerCard>& rows,
                         float x, float y, float w, float s, float view_top, float view_bottom) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool spanish = spanish_texts();
    const TableColumns c = table_columns(x, w, s, state.list_tab);
    const float r = x + w, line_h = table_line_height * s;
    header(state, actions, c, y, s, spanish);

    float widest_players = 0, widest_slots = 0;
    for (const ServerCard& card : rows) {
        widest_players =
            std::max(widest_players, lay_out(std::to_string(card.players), FontFamily::Text, 14 * s, {}).extent.x);
        // The widest slot count sets where the slash stands in every line. It is taken over all
        // the rows, drawn or not; measuring only those in view would make the slash move while
        // scrolling.
        widest_slots =
            std::max(widest_slots, lay_out(std::to_string(card.max_players), FontFamily::Text, 14 * s, {}).extent.x);
    }

    // `top` walks down the table one line at a time: with y = 100 and scale 1, the first line
    // starts at 133 and the third at 257.
    float top = y + table_header_height * s;
    for (const ServerCard& card : rows) {
        const float bottom = top + line_h, mid = top + line_h / 2;
        // The keys moved the highlight to this line: bring it into view
        // (the lines stay where they are on this frame; the next one draws
        // them scrolled).
        if (state.show_open_row && state.open_code && *state.open_code == card.key) {
            // Cleared on the first match so that the scroll happens once and the player can scroll
            // away afterwards. This comes before the line_drawn test because the wanted line may
            // be one that is not drawn. If no row has the key, the flag stays set for a later
            // frame.
            state.show_open_row = false;
            if (const float by = scroll_to_show_line(top, bottom, view_top, view_bottom); by != 0) {
                ImGui::SetScrollY(ImGui::GetScrollY() + by);
                request_repaint_after(0);
            }
        }
        // A skipped line still moves `top`, which keeps the later lines and the total height
        // right. It registers no controls on this frame, so it can't be hovered or clicked.
        if (!line_drawn(top, bottom, view_top, view_bottom, s)) {
            top = bottom;
            continue;
        }
        const bool highlighted = state.open_code && *state.open_code == card.key;
        const LineColours colours = line_colours(highlighted);
        const ImRect line(ImVec2(x, top), ImVec2(r, bottom));
        // Still hovered while one of its own controls is held: the Join
        // button pressed on a hovered line must stay drawn until released.
        const bool line_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                                  ImGui::IsMouseHoveringRect(line.Min, line.Max);
        // Keyboard focus counts only while ImGui is showing its navigation highlight; otherwise a
        // line last used with the mouse could keep its Join button. The id has to match the one
        // given to interact for the line further down.
        const bool line_focused = GImGui->NavId == widget_id("kalv-row", card.key) && !GImGui->NavDisableHighlight;
        const std::string join_key = "row-join-" + card.key;
        // The button is not registered yet on this frame, so its id is worked out ahead from the
        // same join_key that go_button receives. An ActiveId of 0 means nothing is held.
        const bool join_held = GImGui->ActiveId != 0 && GImGui->ActiveId == widget_id("kalv-go", join_key);
        const bool controls = line_hovered || highlighted || line_focused || join_held;

        // The star and Join are registered before the line so that they,
        // not the line under them, take the pointer; they paint on the
        // upper layer.
        dl->ChannelsSplit(2);
        // Channel 1 holds the star and Join, channel 0 everything else in the line. The split is
        // closed by ChannelsMerge at the end of the line, so no `continue` or `return` may come in
        // between.
        dl->ChannelsSetCurrent(1);
        // Remembers a click on the star or Join, so that the same click doesn't also open the
        // server's page.
        bool control_clicked = false;
        const ImVec2 star_centre((c.star.left + c.star.right) / 2, mid);
        const ImRect star_box(star_centre - ImVec2(15 * s, 15 * s), star_centre + ImVec2(15 * s, 15 * s));
        // Only remote servers have a star. It is registered even when it isn't painted, so
        // hovering or focusing its box still works; a favourite's star is painted on every drawn
        // line, the others only with the line's controls or under the pointer.
        if (card.origin == CardOrigin::Remote) {
            Response st = interact(star_box, widget_id("kalv-row-star", card.key), true);
            if (card.favourite || controls || st.hovered) {
                if (st.hovered) fill_rect(dl, star_box, highlighted ? Colour{3, 2, 5, 31} : white_alpha(28), 3);
                star_icon(dl, star_centre, 15 * s, card.favourite ? colours.star_on : colours.star_off, card.favourite);
            }
            if (st.focused)
                stroke_outside(dl, ImRect(star_box.Min - ImVec2(2, 2), star_box.Max + ImVec2(2, 2)),
                               highlighted ? palette::dark_text : palette::white, 4, 2);
            if (st.clicked) {
                actions.push_back(page_action::ToggleFavourite{card});
                control_clicked = true;
            }
        }
        if (controls) {
            const std::string label = spanish ? "Entrar" : "Join";
            // The button is as wide as its label needs in the current language and grows leftwards
            // from a right edge 10 points inside the table.
            const float jw = strong_text_width(label, 15 * s, 16 * s);
            const ImRect join(ImVec2(r - 10 * s - jw, mid - 15 * s), ImVec2(r - 10 * s, mid + 15 * s));
            Response j = go_button(join, join_key, label, card.version_ok, 16 * s);
            // The timer keeps the tooltip from flashing up when the pointer merely crosses the
            // button.
            if (!card.version_ok && j.hovered && GImGui->HoveredIdTimer > tooltip_delay)
                ImGui::SetTooltip("%s", spanish ? "Otra versión del juego" : "Different game version");
            if (j.clicked) {
                actions.push_back(page_action::Join{card.key});
                control_clicked = true;
            }
        }
        dl->ChannelsSetCurrent(0);

        Response hit = interact(line, widget_id("kalv-row", card.key), true);
        // line_hovered comes from the rectangle, not from `hit`, so the hand cursor and the light
        // background stay while the pointer is over the star or Join.
        if (line_hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (highlighted) row_highlight(dl, ImRect(ImVec2(x, top + 0.5f), ImVec2(r, bottom - 0.5f)));
        else if (line_hovered) fill_rect(dl, line, white_alpha(15), 0);
        paint_rule(dl, x, r, bottom - 1);
        if (highlighted)
            stroke_inside(dl, ImRect(ImVec2(x + 4, top + 5 * s), ImVec2(c.server.right - 4, bottom - 5 * s)),
                          palette::accent, 4, 2);

        server_badge(dl, ImRect(ImVec2(x + 10 * s, mid - 14 * s), ImVec2(x + 38 * s, mid + 14 * s)), card.name,
                     card.official ? std::optional<ImTextureID>(icon_texture(state.icon_texture)) : std::nullopt,
                     highlighted, 12 * s);

        // Name and labels.
        const float text_left = x + 48 * s, text_width = c.server.right - 10 * s - text_left;
        const std::vector<LineLabel> labels =
            line_labels(card.official, card.lookalike, card.entry, card.status == CardStatus::NoAnswer, spanish);
        // The labels are laid out before the name because the fit needs their widths. The same
        // galleys are painted later, so both lists keep the order of `labels`.
        std::vector<Galley> label_galleys;
        std::vector<float> label_widths;
        for (const LineLabel& l : labels) {
            label_galleys.push_back(
                lay_out(l.text, l.strong ? FontFamily::Strong : FontFamily::Text, 12.5f * s, tone(colours, l.tone)));
            label_widths.push_back(label_galleys.back().extent.x);
        }
        // The uncut width is measured first, as the fit decides from it how much the name may
        // take; the name is then laid out again with that limit.
        const float natural = lay_out(card.name, FontFamily::Strong, 14 * s, {}).extent.x;
        const NameFit fit = fit_name_and_labels(text_width, natural, label_widths, s);
        Galley name = lay_out(card.name, FontFamily::Strong, 14 * s, colours.primary, 0, -1, fit.name_limit);
        // Without a description the name is centred; with one it ends 1 point above the middle and
        // the description starts 1 point below. With mid = 100 and a name 18 high, it starts at 91
        // or at 81.
        const float name_top = card.description.empty() ? mid - name.extent.y / 2 : mid - 1 - name.extent.y;
        paint_galley(dl, ImVec2(text_left, name_top), name);
        float lx = text_left + name.extent.x;
        for (std::size_t i = 0; i < fit.labels_shown; ++i) {
            lx += 8 * s;
            const Galley& g = label_galleys[i];
            // Labels are smaller than the name, so they are aligned by their bottoms, 1 point
            // above the name's, rather than by their tops.
            paint_galley(dl, ImVec2(lx, name_top + name.extent.y - 1 - g.extent.y), g);
            lx += g.extent.x;
        }
        if (!card.description.empty())
            paint_one_line(dl, ImVec2(text_left, mid + 1), card.description, FontFamily::Text, 13 * s,
                                 colours.tertiary, text_width);

        if (c.wide && !card.tags.empty()) {
            paint_one_line(dl, ImVec2(c.tags.left + 10 * s, mid - 9 * s), text::join(card.tags, ", "), FontFamily::Text,
                           14 * s, colours.secondary, c.tags.right - c.tags.left - 20 * s);
        }

        // Third column.
        const float third_w = c.third.right - c.third.left;
        // A remote server shows its language in the All view and its latency in the others. In
        // All, one with an empty code leaves the column blank. Any origin that is neither Remote
        // nor ThisPc reads as the player's network.
        if (card.origin == CardOrigin::Remote && state.list_tab == ListTab::All) {
            if (!card.code.empty()) {
                const LanguageLabel lang = language_label(card.language, spanish);
                // The flag is 20 by 14 points; starting 0.35 x 20 = 7 above the middle centres it.
                const ImRect flag(ImVec2(c.third.left + 10 * s, mid - 0.35f * 20 * s),
                                  ImVec2(c.third.left + 30 * s, mid - 0.35f * 20 * s + 14 * s));
                region_flag(dl, flag, lang.flag_region, highlighted, colours.secondary);
                // The name gets the column less 10 points at each side and 28 for the flag and its
                // gap: 102 of a column 150 wide at scale 1.
                paint_one_line(dl, ImVec2(flag.Max.x + 8 * s, mid - 9 * s), lang.name, FontFamily::Text, 14 * s,
                                     colours.secondary, third_w - 20 * s - 28 * s);
            }
        } else if (card.origin == CardOrigin::Remote) {
            if (card.ping_ms) {
                const std::string ms = std::to_string(*card.ping_ms) + " ms";
                right_text(dl, c.third.right - 10 * s, mid, ms, FontFamily::Text, 14 * s, colours.secondary);
                // The number is measured again to place the bars before it: at scale 1, with the
                // column ending at 500 and a text 40 wide, the text starts at 450 and the bars at
                // 430.
                const float ms_left = c.third.right - 10 * s - lay_out(ms, FontFamily::Text, 14 * s, {}).extent.x;
                paint_signal_bars(dl, ms_left - 20, mid + 6, *card.ping_ms);
            } else {
                right_text(dl, c.third.right - 10 * s, mid, "—", FontFamily::Text, 14 * s, colours.tertiary);
            }
        } else {
            const bool this_pc = card.origin == CardOrigin::ThisPc;
            paint_one_line(dl, ImVec2(c.third.left + 10 * s, mid - 9 * s),
                                 this_pc ? (spanish ? "Este PC" : "This PC") : (spanish ? "Tu red" : "Your network"),
                                 this_pc ? FontFamily::Strong : FontFamily::Text, 14 * s,
                                 this_pc ? colours.this_pc : colours.secondary, third_w - 20 * s);
        }

        // Players.
        const float pr = c.players.right - 10 * s;
        // Unknown counts show a dash, so they can't be mistaken for a server with 0 players.
        if (card.counts_known) {
            const bool full = counts_full(card.players, card.declared, card.max_players);
            const bool says = shows_declared(!card.code.empty(), card.players, card.declared);
            // The counts move up 8 points to make room for the server's claim, which is centred 9
            // points below the middle.
            const float ny = says ? mid - 8 * s : mid;
            const FontFamily family = full && highlighted ? FontFamily::Strong : FontFamily::Text;
            const Colour number = full ? colours.warning_counts : colours.primary;
            right_text(dl, pr, ny, std::to_string(card.max_players), family, 14 * s, number);
            // Placed from the widest slot count, not this line's own, so the slashes line up. With
            // pr = 490, a widest count of 30 and scale 1, the slash ends at 454.4 and the player
            // count 5.6 before the slash begins.
            const float slash_right = pr - widest_slots - 5.6f * s;
            Galley slash = lay_out("/", FontFamily::Text, 14 * s, full ? colours.warning_counts : colours.tertiary);
            paint_galley(dl, ImVec2(slash_right - slash.extent.x, ny - slash.extent.y / 2), slash);
            right_text(dl, slash_right - slash.extent.x - 5.6f * s, ny, std::to_string(card.players), family, 14 * s,
                       number);
            if (says)
                right_text(dl, pr, mid + 9 * s,
                           (spanish ? "dice " : "says ") + std::to_string(card.declared), FontFamily::Strong, 12 * s,
                           colours.warning_text);
        } else {
            right_text(dl, pr, mid, "—", FontFamily::Text, 14 * s, colours.tertiary);
        }

        dl->ChannelsMerge();
        // Decided last, when both controls have had their chance to claim the click.
        if (hit.clicked && !control_clicked) actions.push_back(page_action::OpenPage{card.key});
        top = bottom;
    }

    TableAnswer answer;
    if (footer_shown(state.list_tab, state.list_rows.size(), state.list_total)) {
        const float mid = top + line_h / 2;
        const std::string of = std::to_string(state.list_rows.size()) + (spanish ? " de " : " of ") +
                               std::to_string(state.list_total);
        // While a page loads, the bar takes the button's place, so LoadMore can't be clicked
        // again.
        if (state.more_loading) {
            Galley g = lay_out(spanish ? "Cargando más servidores…" : "Loading more servers…", FontFamily::Text,
                               14 * s, palette::secondary);
            paint_galley(dl, ImVec2(x + 10 * s, mid - g.extent.y / 2), g);
            const float bx = x + 10 * s + g.extent.x + 12 * s;
            progress_bar(dl, ImRect(ImVec2(bx, mid - 4 * s), ImVec2(bx + 220 * s, mid + 4 * s)), std::nullopt,
                         state.frozen);
        } else {
            const std::string label = spanish ? "Cargar más" : "Load more";
            const float bw = strong_text_width(label, 14 * s, 16 * s);
            const ImRect more(ImVec2(x + 10 * s, mid - 17 * s), ImVec2(x + 10 * s + bw, mid + 17 * s));
            if (pill_button(more, "more", label, true, PillKind::Standard, 14 * s).clicked)
                actions.push_back(page_action::LoadMore{});
            Galley g = lay_out(of, FontFamily::Text, 14 * s, palette::secondary);
            paint_galley(dl, ImVec2(more.Max.x + 12 * s, mid - g.extent.y / 2), g);
        }
        paint_rule(dl, x, r, top + line_h - 1);
        // Worked out whether or not a page is already loading, so it can be true together with
        // more_loading.
        answer.load_more_requested = footer_wants_more(top, view_bottom);
        top += line_h;
    }
    // Header, lines and footer together: ten rows with the footer at scale 1 give 33 + 620 + 62 =
    // 715.
    answer.height = top - y;
    return answer;
}

}  // namespace kalv
