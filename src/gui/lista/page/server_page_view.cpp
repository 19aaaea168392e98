// Drawing of the server page: while there is no card, the sentence of what
// it waits for (and the look-up it starts); with a card, the detail panel in
// a scroll area of the page's own (badge, name, notices, Join and star,
// facts, copyable rows, players, tags, report or remove), then the report
// form if asked for and the queued page actions. The words and rows come
// from detail_panel.hpp and server_page.hpp.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/shared/language_label.hpp"
#include "gui/lista/page/detail_panel.hpp"
#include "gui/lista/page/detail_views.hpp"
#include "gui/lista/page/page_actions.hpp"
#include "gui/lista/common/page_widgets.hpp"
#include "gui/lista/common/server_cards.hpp"
#include "gui/lista/page/server_page.hpp"
#include "gui/shared/text_cuts.hpp"
#include "main/switches.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// What the drawing functions share during one frame. The pointers are borrowed from server_page's
// arguments and locals, so a DetailPage must not be kept after that call returns.
struct DetailPage {
    float x0 = 0, width = 0, s = 1;
    ImRect rect;
    const ServerCard* card = nullptr;
    ImTextureID icon{};
    AppState* state = nullptr;
    const std::string* key = nullptr;
    std::vector<PageAction>* actions = nullptr;
    bool* report_requested = nullptr;
    const DetailServices* services = nullptr;
};

// Works on code points because letters such as ñ take several bytes in UTF-8 and can't be changed
// byte by byte. If decoding fails the result is empty.
std::string upper_case(std::string_view text) {
    std::string out;
    const auto points = text::decode_utf8(text::lossy_utf8(text));
    if (points)
        for (char32_t c : *points) out += upper_text(c);
    return out;
}

// The only optional service here with a replacement: without it the text goes to ImGui's own
// clipboard.
void copy_text(const DetailServices& services, const std::string& text) {
    if (services.copy_to_clipboard) services.copy_to_clipboard(text);
    else ImGui::SetClipboardText(text.c_str());
}

// The rows, players, tags and bottom button in one column; returns its
// bottom.
float draw_rows_column(const DetailPage& page, float cx, float cw, float y) {
    const float s = page.s;
    const ServerCard& card = *page.card;
    AppState& state = *page.state;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool spanish = spanish_texts();
    const LanguageLabel language = language_label(card.language, spanish);

    for (const DetailRow& row : detail_rows(card, format_last_access(card.last_access))) {
        // The row's centre line. Label, button, flag and value are all centred on it, so texts of
        // different sizes still line up.
        const float mid = y + 14 * s;
        Galley label = lay_out(pick_text(row.label), FontFamily::Text, 14 * s, palette::hint);
        paint_galley(dl, ImVec2(cx, mid - label.extent.y / 2), label);
        const float vx = cx + 106 * s;
        // Labels take 106s and the value gets the rest. In a 360 column at s = 1 that is 254, and
        // a copy button 70 wide brings it down to 176, so the value is fitted to end before the
        // button.
        float room = cx + cw - vx;
        if (!row.payload.empty()) {
            const std::string b = pick_text(copy_button_label(row.copy_kind));
            const float bw = strong_text_width(b, 12.5f * s, 10 * s);
            const ImRect br(ImVec2(cx + cw - bw, mid - 13 * s), ImVec2(cx + cw, mid + 13 * s));
            if (pill_button(br, "copy" + row.copy_kind, b, true, PillKind::Standard, 12.5f * s).clicked) {
                // Copies the payload rather than the value drawn, which is laid out to fit the
                // room and may differ from it.
                copy_text(*page.services, row.payload);
                state.notice_text = pick_text(copy_notice(row.copy_kind));
            }
            room -= bw + 8 * s;
        }
        if (row.form == RowForm::Language) {
            const ImRect flag(ImVec2(vx, mid - 7 * s), ImVec2(vx + 20 * s, mid + 7 * s));
            region_flag(dl, flag, language.flag_region, false, palette::text);
            // The 28s are the flag's 20s and the 8s gap after it.
            Galley v = one_line_text(language.long_name, FontFamily::Text, 14 * s, palette::text, room - 28 * s);
            paint_galley(dl, ImVec2(flag.Max.x + 8 * s, mid - v.extent.y / 2), v);
        } else {
            const std::string text = pick_text(row.value);
            Galley v = row.monospace ? mono_text(text, 12.5f * s, palette::text, room)
                                     : one_line_text(text, FontFamily::Text, 14 * s, palette::text, room);
            paint_galley(dl, ImVec2(vx, mid - v.extent.y / 2), v);
            if (row.form == RowForm::Mismatch) {
                // The tail continues on the same line in gold and gets only the width the value
                // has left.
                Galley tail = one_line_text(pick_text(mismatch_tail), FontFamily::Text, 14 * s, palette::gold,
                                            room - v.extent.x);
                paint_galley(dl, ImVec2(vx + v.extent.x, mid - tail.extent.y / 2), tail);
            }
        }
        y += 32 * s;
    }

    y += 18 * s;
    // Unknown counts leave this empty, and the heading is then drawn without a figure instead of
    // showing a false 0 / 0.
    const std::string counts =
        card.counts_known ? std::to_string(card.players) + " / " + std::to_string(card.max_players) : std::string();
    y = section_heading(dl, cx, cx + cw, y, pick_text("Jugadores", "Players"),
                        counts.empty() ? std::nullopt : std::optional<std::string>(counts), s);
    if (!card.player_names.empty()) {
        // Like section_heading, this returns the y where the next block continues, so the calls
        // have to stay in their visual order.
        y = tag_chips(dl, cx, cx + cw, y, card.player_names, s);
    } else {
        Galley line = text_galley(pick_text(players_line(card)), FontFamily::Text, 14 * s, palette::secondary, cw);
        paint_galley(dl, ImVec2(cx, y), line);
        y += line.extent.y;
    }
    if (!card.tags.empty()) {
        y += 22 * s;
        y = section_heading(dl, cx, cx + cw, y, pick_text("Etiquetas", "Tags"), std::to_string(card.tags.size()), s);
        y = tag_chips(dl, cx, cx + cw, y, card.tags, s);
    }
    const BottomButton bottom = detail_bottom_button(card);
    if (bottom != BottomButton::None) {
        y += 22 * s;
        const std::string label = bottom == BottomButton::Report
                                      ? pick_text("Denunciar este servidor", "Report this server")
                                      : pick_text("Quitar de la lista", "Remove from the list");
        const float bw = strong_text_width(label, 14 * s, 16 * s);
        const ImRect br(ImVec2(cx, y), ImVec2(cx + bw, y + 34 * s));
        const bool clicked = pill_button(br, bottom == BottomButton::Report ? "report-open" : "remove", label, true,
                                         PillKind::Standard, 14 * s)
                                 .clicked;
        // A report is only noted here; server_page opens the form once the scroll area is closed.
        // Removing acts at once on the state and doesn't pass through the action queue.
        if (clicked && bottom == BottomButton::Report) *page.report_requested = true;
        if (clicked && bottom == BottomButton::Remove)
            forget_saved_address(state, card.address, page.services->page.save_app_choices);
        y += 34 * s;
    }
    return y;
}

// Draws from top to bottom, each block starting where the measured one before it ended. The header
// band and badge come first, then the name, notices, Join and facts in the text column, then the
// rows column beside or below. Only then is the height known, for the background and for the
// scroll area. Join and star clicks are queued, not applied.
void server_detail_panel(const DetailPage& page) {
    const float s = page.s, x0 = page.x0, W = page.width;
    const ServerCard& card = *page.card;
    AppState& state = *page.state;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // This position moves up as the area is scrolled. Every y below derives from it, which is what
    // makes the drawing scroll.
    const float top = ImGui::GetCursorScreenPos().y;
    const bool wide = W >= 860 * s;
    // The widest the text column may be. It starts 124s inside the 24s side padding; a wide page
    // also gives up 396s, the 360s rows column and a 36s gap. At s = 1 a W of 1000 gives 432 and a
    // W of 800 gives 628.
    const float T = (W - 48 * s - (wide ? 396 * s : 0)) - 124 * s;

    // The card's background is filled once its height is known, behind
    // everything drawn before it.
    dl->ChannelsSplit(2);
    // Channel 1 is the front layer: all the content goes there while channel 0 waits for the
    // background.
    dl->ChannelsSetCurrent(1);

    const float hb = top + 152 * s;
    paint_header_stripe(dl, ImRect(ImVec2(x0, top + 22 * s), ImVec2(x0 + W, hb)));
    dl->AddLine(ImVec2(x0, hb), ImVec2(x0 + W, hb), im(palette::window_border), 1);

    // A square of 104s whose centre lies on the band's lower edge, half above it and half below.
    // The rectangle behind it stands out 4s on each side as a frame.
    const ImRect badge(ImVec2(x0 + 24 * s, hb - 52 * s), ImVec2(x0 + 128 * s, hb + 52 * s));
    const ImRect behind(badge.Min - ImVec2(4 * s, 4 * s), badge.Max + ImVec2(4 * s, 4 * s));
    fill_rect(dl, behind, rgb(0x2C1F3D), std::clamp(std::round(3 + 4 * s), 0.0f, 255.0f));
    fill_rect(dl, badge, rgb(0x24192F), 3);
    server_badge(dl, badge, card.name, card.official ? std::optional<ImTextureID>(page.icon) : std::nullopt, false,
                 40 * s);

    const float tx = x0 + 148 * s;
    const float name_top = hb + 24 * s;
    Galley name = lay_out(upper_case(card.name), FontFamily::Disp, 38 * s, palette::text, 0.38f * s, -1, T);
    paint_galley(dl, ImVec2(tx, name_top), name);
    if (card.official) {
        Galley mark = lay_out(pick_text("Oficial", "Official"), FontFamily::Strong, 13 * s, palette::glow_ring);
        // The name's width is capped at T here, so the mark starts at most 12s past the text
        // column.
        paint_galley(dl, ImVec2(tx + std::min(name.extent.x, T) + 12 * s, name_top + (name.extent.y - mark.extent.y) / 2),
                     mark);
    }
    float y = name_top + name.extent.y + 8 * s;
    if (const auto sub = detail_subtitle(card)) {
        Galley g = text_galley(pick_text(*sub), FontFamily::Text, 15 * s, palette::secondary, std::min(T, 496 * s));
        paint_galley(dl, ImVec2(tx, y), g);
        y += g.extent.y;
    }
    const std::vector<std::string> other_mods =
        page.services->other_mods ? page.services->other_mods(state) : std::vector<std::string>{};
    for (const DetailNotice& n : detail_notices(card, other_mods)) {
        y += 14 * s;
        // notice_card returns the height it used, so each notice pushes the next one and the Join
        // button down.
        y += notice_card(dl, tx, y, std::min(T, 483.6f * s), n.alarming, pick_text(n.title), pick_text(n.body), s);
    }

    y += 18 * s;
    const ImRect join(ImVec2(tx, y), ImVec2(tx + 230 * s, y + 54 * s));
    const std::string join_key = "page-join" + *page.key;
    const bool from_list = state.server_from_list;
    // Cleared in the same frame it is read, even if Join can't be used. Left set, it would pull
    // the focus back to Join on every frame.
    state.server_from_list = false;
    if (from_list && card.version_ok) {
        // The id must be the one go_button makes from join_key, or the focus would land on no
        // widget. Turning the highlight on makes that focus visible before any key is pressed.
        ImGui::SetFocusID(widget_id("kalv-go", join_key), ImGui::GetCurrentWindow());
        GImGui->NavDisableHighlight = false;
    }
    // Focused, Enter joins as a click does.
    const Response joined = go_button(join, join_key, pick_text("Entrar", "Join"), card.version_ok, 22 * s);
    if (joined.clicked) page.actions->push_back(page_action::Join{card.key});
    if (card.origin == CardOrigin::Remote) {
        const float side = 46 * s;
        // The 46s star is centred on the height of the 54s Join button, 10s to its right.
        const ImRect star(ImVec2(join.Max.x + 10 * s, join.GetCenter().y - side / 2),
                          ImVec2(join.Max.x + 10 * s + side, join.GetCenter().y + side / 2));
        Response r = interact(star, widget_id("kalv-page-star", *page.key), true);
        if (r.hovered) fill_rect(dl, star, white_alpha(28), 3);
        star_icon(dl, star.GetCenter(), 22 * s, card.favourite ? palette::accent : palette::secondary, card.favourite);
        if (r.focused) focus_ring(dl, star);
        if (r.clicked) page.actions->push_back(page_action::ToggleFavourite{card});
    }

    // Facts line.
    const float fy = join.Max.y + 14 * s;
    // facts_bottom starts one line down, so the row keeps its height even when no fact is drawn.
    // Each fact moves fx past its text and a 20s gap, which lets missing ones close up.
    float fx = tx, facts_bottom = fy + 14 * s;
    auto fact = [&](const std::string& text, Colour colour) {
        Galley g = lay_out(text, FontFamily::Text, 14 * s, colour);
        paint_galley(dl, ImVec2(fx, fy), g);
        fx += g.extent.x + 20 * s;
        facts_bottom = std::max(facts_bottom, fy + g.extent.y);
    };
    if (card.counts_known) fact(pick_text(players_fact(card)), palette::secondary);
    if (server_is_full(card)) fact(pick_text(server_full_text), palette::gold);
    // A card with a code shows its language here and never its ping; the ping is for cards without
    // a code, and only when it was measured.
    if (!card.code.empty()) {
        const LanguageLabel language = language_label(card.language);
        const float mid = fy + 7 * s - 2 * s;
        region_flag(dl, ImRect(ImVec2(fx, mid - 7 * s), ImVec2(fx + 20 * s, mid + 7 * s)), language.flag_region, false,
                    palette::secondary);
        fx += 27 * s;
        fact(language.name, palette::secondary);
    } else if (card.ping_ms) {
        paint_signal_bars(dl, fx, fy + 15 * s, *card.ping_ms);
        fx += 21;
        fact(std::to_string(*card.ping_ms) + " ms", palette::secondary);
    }
    // The badge hangs below the band, so with a short text column it may be the lower of the two;
    // narrow pages start the rows under both.
    const float left_bottom = std::max(facts_bottom, badge.Max.y);

    float content_bottom = left_bottom;
    if (wide) {
        const float cw = 360 * s;
        // On a wide page the rows start level with the name and either column may be the longer
        // one. On a narrow page they follow the left part, so their end is the content's end.
        content_bottom = std::max(content_bottom, draw_rows_column(page, x0 + W - 24 * s - cw, cw, name_top));
    } else {
        content_bottom = draw_rows_column(page, x0 + 24 * s, W - 48 * s, left_bottom + 28 * s);
    }

    const float page_bottom = top + page.rect.GetHeight();
    // Short content still gets a background down to 28s above the page's end. At s = 1, with a
    // page 600 high and content ending at 400, the larger of 424 and 572 is taken, and the Dummy
    // below is then exactly 600, so nothing scrolls.
    const float bottom = std::max(content_bottom + 24 * s, page_bottom - 28 * s);
    dl->ChannelsSetCurrent(0);
    const ImRect back(ImVec2(x0, top + 22 * s), ImVec2(x0 + W, bottom));
    fill_rect(dl, back, Colour{5, 3, 9, 0x57}, 4);
    // The border goes back to the front layer, over the content. The merge then puts channel 0
    // beneath channel 1, and it must come after all drawing that relies on the split.
    dl->ChannelsSetCurrent(1);
    stroke_inside(dl, back, palette::window_border, 4, 1);
    dl->ChannelsMerge();
    // Drawing straight to the draw list doesn't move ImGui's cursor. This item is what tells the
    // scroll area how tall the page is.
    ImGui::Dummy(ImVec2(1, bottom + 28 * s - top));
}

}  // namespace

void server_page(AppState& state, const ImRect& rect, const std::string& key, const DetailServices& services) {
    const std::optional<ServerCard> card = find_server_card(state, key);
    if (!card) {
        // Runs on every frame without a card; the service is the one that holds back repeated
        // look-ups of the same code.
        if (const auto code = page_lookup_code(key); code && services.start_code_lookup)
            services.start_code_lookup(state, *code);
        Galley g = lay_out(pick_text(server_page_message(state, key)), FontFamily::Text, 15, palette::secondary);
        paint_galley(ImGui::GetWindowDrawList(), rect.GetCenter() - g.extent * 0.5f, g);
        return;
    }
    // The look-up is also asked for while a card is showing, and a card without a code has nothing
    // to ask for.
    if (!card->code.empty() && services.start_code_lookup) services.start_code_lookup(state, card->code);
    const float s = page_scale(rect.GetWidth());
    std::vector<PageAction> actions;
    bool report_requested = false;

    DetailPage page;
    page.s = s;
    page.width = content_width(rect.GetWidth(), s);
    page.x0 = content_left(rect.Min.x, rect.GetWidth(), s);
    page.rect = rect;
    page.card = &*card;
    page.icon = icon_texture(state.icon_texture);
    page.state = &state;
    page.key = &key;
    page.actions = &actions;
    page.report_requested = &report_requested;
    page.services = &services;

    ImGui::SetCursorScreenPos(rect.Min);
    // With no padding the child's cursor starts at rect.Min, which the panel takes as its top.
    // Both pushes must be popped after EndChild.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, 0);
    // The key is part of the id, so each server's page keeps its own scroll position.
    ImGui::BeginChild(ImGui::GetID(("kalv-page" + key).c_str()), rect.GetSize(), false,
                      ImGuiWindowFlags_NoBackground);
    server_detail_panel(page);
    // Needed whatever BeginChild returned, which is why that result isn't tested.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    // Done after the child has ended, with the same card that was drawn in this frame.
    if (report_requested) {
        state.report_form = report_form_for(state, *card);
        state.overlay_page = overlay_report;
    }
    // Comes last because an action may change the screen, the saved list or the notice, and by now
    // the panel has finished reading the state.
    apply_page_actions(state, actions, services.page);
}

}  // namespace kalv
