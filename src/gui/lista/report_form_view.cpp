// Drawing of the report form over the list: the reasons, the text box, Send
// and Cancel; once sent, the thank-you card. Edits are made on a copy and
// written back by the report rules (report_texts.hpp) only to the same,
// unsent report.
#include <string>

#include "gui/lista/detail_views.hpp"
#include "gui/lista/page_widgets.hpp"
#include "gui/lista/report_texts.hpp"
#include "gui/shell/popups.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// Draws one frame of the report card and handles its clicks. report_form copies the state's form,
// draws either the thank-you card or the form from that copy, and lets the widgets change the
// copy. Send starts the worker through the services, after which the copy is stored back; Cancel
// and Close only leave the overlay page. The wrapped text is measured before the card is placed,
// because the card's height, and so its centred position, depends on it.
ImRect centred_card(const ImRect& window, float w, float h) {
    const ImVec2 c = window.GetCenter();
    return ImRect(ImVec2(c.x - w / 2, c.y - h / 2), ImVec2(c.x + w / 2, c.y + h / 2));
}

// The order is back to front: the shadow lies under the gradient, and the border is stroked last
// so the gradient does not cover it.
void paint_card(ImDrawList* dl, const ImRect& card) {
    rect_shadow(dl, card, 4, ImVec2(0, 18), 48, 0, black_alpha(140));
    backdrop_gradient(dl, card);
    stroke_inside(dl, card, palette::window_border, 4, 1);
}

}  // namespace

void report_form(AppState& state, const ImRect& window, const DetailServices& services) {
    if (!state.report_form) {
        state.overlay_page = overlay_none;
        return;
    }
    const bool spanish = spanish_texts();
    ReportForm form = *state.report_form;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float W = report_card_width(window.GetWidth());
    // Leaves 22 points of padding on each side: a card 520 wide has 476 for its content.
    const float inner = W - 44;

    if (form.sent) {
        Galley thanks = text_galley(pick_text(fill_in(report_texts::thanks, form.name)), FontFamily::Text, 14,
                                    palette::secondary, inner);
        // With thanks 40 high the card is 208 high: the note starts at 22 + 34 + 40 + 8 = 104 and
        // the button at 208 - 62 = 146, which leaves 42 for the note.
        const ImRect card = centred_card(window, W, report_thanks_height(thanks.extent.y));
        paint_card(dl, card);
        const float x = card.Min.x + 22, top = card.Min.y + 22;
        paint_galley(dl, ImVec2(x, top), lay_out(pick_text(report_texts::sent_title), FontFamily::Disp, 24, palette::text));
        paint_galley(dl, ImVec2(x, top + 34), thanks);
        paint_galley(dl, ImVec2(x, top + 34 + thanks.extent.y + 8),
                     text_galley(pick_text(report_texts::one_a_day), FontFamily::Text, 12.5f, palette::hint, inner));
        const std::string close = pick_text(report_texts::close);
        const float bw = strong_text_width(close, 14, 0) + 16;
        const float by = card.Max.y - 62;
        if (pill_button(ImRect(ImVec2(card.Max.x - 22 - bw, by), ImVec2(card.Max.x - 22, by + 40)), "rep-close", close,
                        true, PillKind::Standard, 14)
                .clicked)
            state.overlay_page = overlay_none;
        // A sent form takes no more edits, so nothing is written back on this path.
        return;
    }

    Galley intro = text_galley(pick_text(report_texts::intro), FontFamily::Text, 14, palette::secondary, inner);
    const ImRect card = centred_card(window, W, report_form_height(intro.extent.y, window.GetHeight()));
    paint_card(dl, card);
    // The card's height is capped by the window, so on a short window the content can be taller
    // than the card and is cut at its edge. Must be matched by the pop after the buttons.
    dl->PushClipRect(card.Min, card.Max, true);
    const float x = card.Min.x + 22, top = card.Min.y + 22;
    paint_galley(dl, ImVec2(x, top),
                 one_line_text(pick_text(fill_in(report_texts::title, form.name)), FontFamily::Disp, 24,
                               palette::text, inner));
    paint_galley(dl, ImVec2(x, top + 34), intro);
    float y = top + 34 + intro.extent.y + 14;
    Galley reason = lay_out(pick_text(report_texts::reason_label), FontFamily::Strong, 14, palette::text);
    paint_galley(dl, ImVec2(x, y), reason);
    y += reason.extent.y + 26;
    for (std::size_t i = 0; i < report_reason_labels.size(); ++i) {
        const float row_top = y + 34.0f * static_cast<float>(i);
        const ImRect row(ImVec2(x, row_top), ImVec2(x + inner, row_top + 32));
        Response r = interact(row, widget_id("kalv-reason", static_cast<int>(i)), true);
        // An empty reason equals no index, so no row is marked until one is clicked. It is read
        // before the click is handled, so a newly chosen row is marked from the next frame.
        const bool chosen = form.reason == i;
        Colour ink = palette::text;
        // Focus wins over chosen, and chosen over hover; the focus highlight needs the dark ink
        // for both label and ring.
        if (r.focused) {
            row_highlight(dl, row);
            ink = palette::dark_text;
        } else if (chosen) {
            fill_rect(dl, row, white_alpha(28), 3);
        } else if (hover_look(r)) {
            fill_rect(dl, row, white_alpha(15), 3);
        }
        const ImVec2 ring(row.Min.x + 18, row.GetCenter().y);
        const Colour ring_colour = r.focused ? palette::dark_text : chosen ? palette::accent : ink;
        dl->AddCircle(ring, 7, im(ring_colour), 0, 1.5f);
        if (chosen) dl->AddCircleFilled(ring, 4, im(palette::accent));
        Galley label = lay_out(pick_text(report_reason_labels[i]), FontFamily::Strong, 14, ink);
        paint_galley(dl, ImVec2(row.Min.x + 36, row.GetCenter().y - label.extent.y / 2), label);
        if (r.clicked) choose_report_reason(form, i);
    }
    // Rows are 32 high at a step of 34, so five take 4 * 34 + 32 = 168, and 16 more separate them
    // from the next label.
    y += 34.0f * (report_reason_labels.size() - 1) + 32 + 16;
    Galley what = lay_out(pick_text(report_texts::text_label), FontFamily::Strong, 14, palette::text);
    paint_galley(dl, ImVec2(x, y), what);
    y += what.extent.y + 20;
    const ImRect box(ImVec2(x, y), ImVec2(x + inner, y + 64));
    fill_rect(dl, box, palette::box_fill, 3);
    stroke_inside(dl, box, palette::idle_border, 3, 1);
    text_box(ImRect(box.Min + ImVec2(11, 8), box.Max - ImVec2(11, 8)), "report-text", form.text, report_text_limit, 14);
    // The box trims only when an edit happens; this also bounds text that was already in the form,
    // so what is stored or sent is within the limit.
    form.text = limit_report_text(form.text);
    paint_galley(dl, ImVec2(x, y + 70),
                 lay_out(pick_text(report_texts::text_rule), FontFamily::Text, 12.5f, palette::hint));
    if (form.error)
        paint_galley(dl, ImVec2(x, y + 88), text_galley(*form.error, FontFamily::Text, 12.5f, palette::rose_text, inner));

    // The buttons hang from the card's bottom edge, 40 high plus 22 of padding, and do not follow
    // y.
    const float by = card.Max.y - 62;
    const std::string send = pick_text(report_texts::send), cancel = pick_text(report_texts::cancel);
    // Send is measured first because Cancel is placed 8 points to the left of it.
    const float sw = strong_text_width(send, 19, 0) + 32;
    const ImRect send_rect(ImVec2(card.Max.x - 22 - sw, by), ImVec2(card.Max.x - 22, by + 40));
    const bool send_clicked = go_button(send_rect, "rep-send", send, !form.sending, 19).clicked;
    const float cw = strong_text_width(cancel, 14, 0) + 16;
    const bool cancel_clicked =
        pill_button(ImRect(ImVec2(send_rect.Min.x - 8 - cw, by), ImVec2(send_rect.Min.x - 8, by + 40)), "rep-cancel",
                    cancel, true, PillKind::Standard, 14)
            .clicked;
    dl->PopClipRect();

    // The order of the tests matters: press_report_send returns true only when a reason is set, so
    // the reason is not dereferenced while empty. A refused press leaves its error in the copy,
    // and since the error line is already painted it appears on the next frame.
    if (send_clicked && press_report_send(form, spanish) && services.start_report && *form.reason < report_reason_labels.size())
        services.start_report(state, form.code, std::string(report_reasons[*form.reason]), form.text);
    store_report_frame(state, form);
    // The form itself stays in the state with this frame's edits; only the page is left.
    if (cancel_clicked) state.overlay_page = overlay_none;
}

}  // namespace kalv
