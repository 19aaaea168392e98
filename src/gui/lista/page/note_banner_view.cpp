// Drawing of the note banner (title, sentence and fixing buttons between
// two rules) and of the search box's single result row. Layout rules from
// note_banner.hpp; clicks are queued as page actions.
#include <string>

#include "gui/lista/page/detail_views.hpp"
#include "gui/lista/common/page_widgets.hpp"
#include "gui/lista/common/server_cards.hpp"
#include "gui/lista/table/server_table.hpp"
#include "main/switches.hpp"

namespace kalv {

float note_banner(std::vector<PageAction>& actions, float x, float y, float width, float s, std::string_view title,
                  std::string_view body, const std::vector<NoteButton>& buttons) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    std::vector<float> widths;
    float block = 0;
    for (const NoteButton& b : buttons) {
        widths.push_back(strong_text_width(b.label, 14 * s, 14 * s));
        block += widths.back();
    }
    // One gap fewer than there are buttons. The empty check matters because size() is unsigned and
    // size() - 1 would wrap round to a huge number.
    if (!buttons.empty()) block += 6 * s * static_cast<float>(buttons.size() - 1);
    // The text width does not depend on the text's height: measure with it.
    const NoteLayout first = note_layout(width, s, block, !buttons.empty(), 0, 0);
    Galley t = text_galley(title, FontFamily::Strong, 14 * s, palette::text, first.text_width);
    Galley b = text_galley(body, FontFamily::Text, 14 * s, palette::secondary, first.text_width);
    const NoteLayout layout = note_layout(width, s, block, !buttons.empty(), t.extent.y, b.extent.y);

    dl->AddLine(ImVec2(x, y), ImVec2(x + width, y), im(palette::window_border), 1);
    dl->AddLine(ImVec2(x, y + layout.height), ImVec2(x + width, y + layout.height), im(palette::window_border), 1);
    const float ty = y + layout.text_top;
    paint_galley(dl, ImVec2(x + 10 * s, ty), t);
    paint_galley(dl, ImVec2(x + 10 * s, ty + t.extent.y + 2), b);

    const float text_bottom = ty + t.extent.y + 2 + b.extent.y;
    // Beside the text, the buttons start after the full wrap width, not after the width the words
    // really take, so they don't shift with the wording.
    float bx = layout.stacked ? x + 10 * s : x + 10 * s + layout.text_width + 12 * s;
    // Beside the text, 17s is half a button, which centres the row between the rules. Stacked, the
    // buttons start 12s under the body and end 22s above the lower rule, the same padding as at
    // the top, because note_layout counted 12s + 34s for them.
    const float by = layout.stacked ? text_bottom + 12 * s : y + layout.height / 2 - 17 * s;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ImRect r(ImVec2(bx, by), ImVec2(bx + widths[i], by + 34 * s));
        if (pill_button(r, "note" + buttons[i].label, buttons[i].label, true, PillKind::Standard, 14 * s).clicked)
            actions.push_back(note_button_action(buttons[i].action));
        // This has to be the same 6s gap that was added to block, or the row would be wider or
        // narrower than the space the layout kept for it.
        bx += widths[i] + 6 * s;
    }
    return layout.height;
}

// Fills the row from both ends. The button, the hint, the keycap and the counts are placed from
// the right, each moving left_edge further left, and the texts then share what remains after the
// badge. With a card the upper line shows its code and the row gains counts and marks; a null card
// gives a link icon and the caption instead.
float result_card(std::vector<PageAction>& actions, float x, float y, float width, float s, ImTextureID badge_texture,
                  std::string_view title, std::string_view caption, const ServerCard* card) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float right = x + width;
    dl->AddLine(ImVec2(x, y), ImVec2(right, y), im(palette::window_border), 1);
    dl->AddLine(ImVec2(x, y + 60 * s), ImVec2(right, y + 60 * s), im(palette::window_border), 1);
    const float cy = y + 30 * s;

    const ImRect badge(ImVec2(x + 10 * s, cy - 18 * s), ImVec2(x + 46 * s, cy + 18 * s));
    if (card) {
        // A zero texture is passed on as nullopt, so server_badge is told that there is no icon
        // instead of being handed an empty one.
        server_badge(dl, badge, title, badge_texture ? std::optional<ImTextureID>(badge_texture) : std::nullopt, false,
                     15 * s);
    } else {
        fill_rect(dl, badge, palette::box_fill, 3);
        stroke_inside(dl, badge, palette::window_border, 3, 1);
        link_icon(dl, badge.GetCenter(), 18 * s, palette::text);
    }

    const std::string open = pick_text("Abrir", "Open");
    const float bw = strong_text_width(open, 19 * s, 16 * s);
    const ImRect button(ImVec2(right - 10 * s - bw, cy - 20 * s), ImVec2(right - 10 * s, cy + 20 * s));
    // The action carries no key: apply_page_action opens whatever state.search_text holds when the
    // queue is applied.
    if (go_button(button, "hit-open", open, true, 19 * s).clicked) actions.push_back(page_action::OpenSearchText{});

    Galley hint = lay_out(pick_text("para abrir su ficha", "to open its page"), FontFamily::Text, 12.5f * s,
                          palette::hint);
    float left_edge = button.Min.x - 12 * s - hint.extent.x;
    paint_galley(dl, ImVec2(left_edge, cy - hint.extent.y / 2), hint);
    const std::string cap = pick_text("Intro", "Enter");
    // Measured first, then placed.
    const float cap_w = std::max(lay_out(cap, FontFamily::Strong, 12, palette::dark_text).extent.x + 12, 22.0f);
    // The keycap is its text plus 12, and never under 22. A text 30 wide gives 42, so at s = 1
    // left_edge moves by 50 with the gap.
    left_edge -= 8 * s + cap_w;
    draw_keycap(left_edge, cy, cap);
    if (card) {
        Galley counts = lay_out(std::to_string(card->players) + " / " + std::to_string(card->max_players),
                                FontFamily::Text, 14 * s, palette::secondary);
        left_edge -= 12 * s + counts.extent.x;
        paint_galley(dl, ImVec2(left_edge, cy - counts.extent.y / 2), counts);
    }

    const float tx = x + 58 * s;
    // The space between the badge and the right-hand group, less a 12s gap. With x = 0, s = 1 and
    // left_edge at 500 it is 500 - 12 - 58 = 430.
    const float room = left_edge - 12 * s - tx;
    if (card) {
        Galley lead = one_line_text(pick_text("Servidor del código ", "The server of code "), FontFamily::Text,
                                    12.5f * s, palette::hint, room);
        paint_galley(dl, ImVec2(tx, cy - 1 - lead.extent.y), lead);
        // The code gets what the lead text leaves over, but at least 10, so the width passed on
        // stays positive in a narrow row.
        Galley code = mono_text(card->code, 12 * s, palette::secondary, std::max(room - lead.extent.x, 10.0f));
        paint_galley(dl, ImVec2(tx + lead.extent.x, cy - 1 - code.extent.y), code);
    } else {
        Galley c = one_line_text(caption, FontFamily::Text, 12.5f * s, palette::hint, room);
        paint_galley(dl, ImVec2(tx, cy - 1 - c.extent.y), c);
    }
    Galley t = one_line_text(title, FontFamily::Strong, 14 * s, palette::text, room);
    paint_galley(dl, ImVec2(tx, cy + 1), t);
    if (card) {
        // The running end of the title line. It moves on only when there is an access label, so
        // the official mark follows either that label or the title directly.
        float after = tx + t.extent.x;
        if (const auto access = access_mode_label(card->entry, spanish_texts())) {
            Galley a = lay_out(*access, FontFamily::Text, 12.5f * s, palette::hint);
            paint_galley(dl, ImVec2(after + 8 * s, cy + 3), a);
            after += 8 * s + a.extent.x;
        }
        if (card->official) {
            Galley mark = lay_out(pick_text("Oficial", "Official"), FontFamily::Strong, 12.5f * s, palette::glow_ring);
            paint_galley(dl, ImVec2(after + 8 * s, cy + 3), mark);
        }
    }
    return 60 * s;
}

float row_result_card(AppState& state, std::vector<PageAction>& actions, float x, float y, float width, float s,
                      const Row& row) {
    const ServerCard card = card_from_row(state, row);
    // Only official cards look up the icon; the zero texture of the others becomes "no icon" in
    // result_card. The caption is passed empty because a row with a card doesn't read it.
    const ImTextureID texture = card.official ? icon_texture(state.icon_texture) : ImTextureID{};
    return result_card(actions, x, y, width, s, texture, card.name, "", &card);
}

}  // namespace kalv
