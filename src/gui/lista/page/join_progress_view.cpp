// Drawing of the join card over the list: header with badge, name and code,
// the numbered steps, the stage's lines, bar, approval tile or steps, the
// "In the game:" row, the support code and the buttons, whose one click per
// frame is applied after drawing. The texts and sizes come from
// join_progress.hpp, the button effects from join_actions.hpp.
#include <string>
#include <vector>

#include "gui/lista/page/detail_views.hpp"
#include "gui/lista/join/join_actions.hpp"
#include "gui/state/join_progress.hpp"
#include "gui/lista/common/page_widgets.hpp"
#include "gui/shell/window_control.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// Draws one frame of the join card from a snapshot of the join taken at the start, so the picture
// stays consistent. Texts are laid out first, because their wrapped heights decide the card's
// height; then everything is painted downwards with a running y, while the support code and the
// buttons hang from the bottom edge. A click is only remembered during drawing and handed to
// apply_join_button at the end, when nothing more is read from the page. The small helpers choose
// line styles and draw the step row and the key caps.
struct LineLook {
    FontFamily family;
    float size;
    Colour colour;
};

LineLook line_look(LineStyle style) {
    switch (style) {
        case LineStyle::FailureTitle: return {FontFamily::Strong, 13, palette::rose_text};
        case LineStyle::FailureMessage: return {FontFamily::Strong, 16, palette::text};
        case LineStyle::FailureHint: return {FontFamily::Text, 14, palette::secondary};
        case LineStyle::Heading: return {FontFamily::Strong, 14, palette::text};
        case LineStyle::Note: return {FontFamily::Text, 13, palette::hint};
        case LineStyle::Warning: return {FontFamily::Text, 13, palette::rose_text};
        case LineStyle::Raw: return {FontFamily::Text, 12.5f, palette::hint};
    }
    // Reached only by a value outside the enum; it gets the look of a note.
    return {FontFamily::Text, 13, palette::hint};
}

const Colour faint_ring{51, 51, 51, 51};
const Colour card_rule{33, 33, 33, 33};
const Colour green = rgb(0x62C79A);

void draw_steps(ImDrawList* dl, const JoinProgress& join, float x0, float ty) {
    const std::vector<JoinStep> steps = join_steps(join);
    // Both lists are read with the same index, so step_states must give at least one state for
    // each step of join_steps.
    const std::vector<StepState> states = step_states(join);
    const float cy = ty + 9;
    float left = x0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepState st = states[i];
        const ImVec2 c(left + 9, cy);
        Colour number = palette::hint, label = palette::hint;
        FontFamily family = FontFamily::Text;
        switch (st) {
            // A radius of 8.5 with a 1-pixel line reaches out to 9, the same size as the filled
            // circles of the other states.
            case StepState::Wait: dl->AddCircle(c, 8.5f, im(faint_ring), 0, 1); break;
            case StepState::Now:
                dl->AddCircleFilled(c, 9, im(palette::accent));
                number = palette::on_accent;
                label = palette::text;
                family = FontFamily::Strong;
                break;
            case StepState::Bad:
                dl->AddCircle(c, 8.5f, im(palette::rose_text), 0, 1);
                number = label = palette::rose_text;
                family = FontFamily::Strong;
                break;
            case StepState::Done:
                dl->AddCircleFilled(c, 9, im(Colour{20, 40, 31, 51}));
                stroke_path(dl, {c + ImVec2(-3.5f, 0.2f), c + ImVec2(-1.0f, 2.8f), c + ImVec2(3.8f, -2.6f)}, green, 1.6f,
                            false);
                label = palette::secondary;
                break;
        }
        // A finished step already has its tick in the circle, so its number is left out.
        if (st != StepState::Done) {
            Galley n = mono_text(std::to_string(i + 1), 12, number);
            paint_galley(dl, c - n.extent * 0.5f, n);
        }
        Galley l = lay_out(pick_text(steps[i].label), family, 13, label);
        paint_galley(dl, ImVec2(left + 24, cy - l.extent.y / 2), l);
        // The next step starts after this label's real width, so the row adapts to the language
        // and to the wider strong font: a 50-pixel label moves it by 24 + 50 + 18 = 92.
        left = left + 24 + l.extent.x + 18;
    }
}

}  // namespace

float draw_keycap(float x, float y_centre, std::string_view text) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Galley g = lay_out(text, FontFamily::Strong, 12, palette::dark_text);
    // Short texts share a minimum width: 8 pixels of text gives 22, and 30 gives 42. The width is
    // returned so that the caller can place what follows.
    const float w = std::max(g.extent.x + 12, 22.0f);
    const ImRect cap(ImVec2(x, y_centre - 10.5f), ImVec2(x + w, y_centre + 10.5f));
    // Rounder at the bottom, like a key seen from above.
    dl->AddRectFilled(cap.Min, ImVec2(cap.Max.x, cap.Min.y + 10.5f), im(palette::white), 4,
                      ImDrawFlags_RoundCornersTop);
    // Starts half a pixel above the end of the top part, so that the two halves overlap and leave
    // no seam.
    dl->AddRectFilled(ImVec2(cap.Min.x, cap.Min.y + 10), cap.Max, im(palette::white), 6,
                      ImDrawFlags_RoundCornersBottom);
    paint_galley(dl, cap.GetCenter() - g.extent * 0.5f, g);
    return w;
}

void draw_join_progress(AppState& state, const ImRect& rect, const DetailServices& services) {
    const std::optional<JoinProgress> copy = join_frame(state, Instant::clock::now());
    // Without a join to show, nothing is drawn and no button can act.
    if (!copy) return;
    const JoinProgress& join = *copy;
    ImDrawList* dl = ImGui::GetWindowDrawList();

    const std::string runner = join_runner_name(state.runners, state.selected_runner);
    const JoinPage page = join_page(join, runner, state.aside_note);
    const float W = join_card_width(rect.GetWidth());
    // The inner width leaves a margin of 22 on both sides, the same 22 that x0 and the buttons'
    // right edge use.
    const float Wi = W - 44;
    const bool has_discord = !join.discord.empty();

    std::vector<Galley> lines;
    std::vector<float> heights;
    for (const JoinLine& line : page.lines) {
        const LineLook look = line_look(line.style);
        // Wrapping at the inner width fixes each line's height here; the same galleys are painted
        // later, so the measured and the drawn text cannot differ.
        lines.push_back(text_galley(pick_text(line.text), look.family, look.size, look.colour, Wi));
        heights.push_back(lines.back().extent.y);
    }
    const float H = join_card_height(page, heights, has_discord, rect.GetHeight());
    const ImVec2 centre = rect.GetCenter();
    const ImRect card(ImVec2(centre.x - W / 2, centre.y - H / 2), ImVec2(centre.x + W / 2, centre.y + H / 2));

    rect_shadow(dl, card, 4, ImVec2(0, 18), 48, 0, black_alpha(140));
    backdrop_gradient(dl, card);
    stroke_inside(dl, card, card_rule, 4, 1);
    // Content that does not fit the card is cut at its edge. The matching pop comes after the
    // buttons, and no return may be put between the two.
    dl->PushClipRect(card.Min, card.Max, true);

    const float x0 = card.Min.x + 22, y0 = card.Min.y + 22;
    server_badge(dl, ImRect(ImVec2(x0, y0), ImVec2(x0 + 44, y0 + 44)), join.name,
                 join.official ? std::optional<ImTextureID>(icon_texture(state.icon_texture)) : std::nullopt, false, 17);
    // Title and code start 58 to the right of x0, past the 44-pixel badge and a gap of 14, so
    // their width limit is reduced by the same 58.
    Galley title = one_line_text(pick_text(join_title(join)), FontFamily::Disp, 24, palette::text, Wi - 58);
    paint_galley(dl, ImVec2(x0 + 58, y0 + 2), title);
    Galley code = mono_text(join.code.empty() ? pick_text("Servidor privado", "Private server") : join.code, 12.5f,
                            palette::secondary, Wi - 58);
    paint_galley(dl, ImVec2(x0 + 58, y0 + 2 + title.extent.y + 4), code);

    const float ty = y0 + 64;
    draw_steps(dl, join, x0, ty);
    dl->AddLine(ImVec2(x0, ty + 30), ImVec2(x0 + Wi, ty + 30), im(card_rule), 1);

    float y = ty + 48;
    for (const Galley& g : lines) {
        paint_galley(dl, ImVec2(x0, y), g);
        y += g.extent.y + 4;
    }
    if (page.bar != JoinBar::None) {
        // Only the Full bar passes a value; any other kind passes none, as there is no fraction to
        // show. The bar fills y + 8 to y + 16, and the step of 20 leaves 4 below it.
        progress_bar(dl, ImRect(ImVec2(x0, y + 8), ImVec2(x0 + Wi, y + 16)),
                     page.bar == JoinBar::Full ? std::optional<float>(1.0f) : std::nullopt, state.frozen);
        y += 20;
    }
    if (page.approval_tile_label)
        y += 16 + info_tile(dl, x0, y + 16, Wi, pick_text(*page.approval_tile_label), pick_text(approval_tile_value));

    std::string clicked;
    if (page.approval_steps) {
        float row = y + 16;
        const std::vector<Bilingual> texts = approval_step_texts(has_discord);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const ImVec2 c(x0 + 10, row + 10);
            dl->AddCircle(c, 9.5f, im(faint_ring), 0, 1);
            Galley n = mono_text(std::to_string(i + 1), 12, palette::secondary);
            paint_galley(dl, c - n.extent * 0.5f, n);
            Galley t = text_galley(pick_text(texts[i]), FontFamily::Text, 14, palette::text, Wi - 32);
            paint_galley(dl, ImVec2(x0 + 32, row + 1), t);
            // A row is at least 30 high so that the numbered circles do not touch: text 14 high
            // would give 26 and is raised to 30, while 40 gives 52.
            row += std::max(t.extent.y + 12, 30.0f);
            // The link and its copy button go right under the second step, and only when there is
            // a Discord link; the extra 30 moves the third step down.
            if (i == 1 && has_discord) {
                Galley link = mono_text(display_address(join.discord), 13, palette::text);
                paint_galley(dl, ImVec2(x0 + 32, row + 13 - link.extent.y / 2), link);
                const std::string label = pick_text("Copiar enlace", "Copy link");
                const float bw = strong_text_width(label, 12.5f, 8);
                const float bx = x0 + 32 + link.extent.x + 8;
                if (pill_button(ImRect(ImVec2(bx, row + 1), ImVec2(bx + bw, row + 25)), "join-copy-discord", label,
                                true, PillKind::Standard, 12.5f)
                        .clicked)
                    clicked = "join-copy-discord";
                row += 30;
            }
        }
        y = row;
    }
    if (page.in_game_row) {
        Galley lead = lay_out(pick_text("En el juego:", "In the game:"), FontFamily::Text, 13, palette::hint);
        paint_galley(dl, ImVec2(x0, y + 6), lead);
        float x = x0 + lead.extent.x + 8;
        const std::pair<const char*, Bilingual> pairs[] = {{"F11", {"servidores", "servers"}},
                                                           {"T", {"chat", "chat"}}};
        for (const auto& [cap, word] : pairs) {
            // The keycap is centred on y + 15, and so is the word, whatever their heights.
            x += draw_keycap(x, y + 15, cap) + 6;
            Galley w = lay_out(pick_text(word), FontFamily::Text, 13, palette::hint);
            paint_galley(dl, ImVec2(x, y + 15 - w.extent.y / 2), w);
            x += w.extent.x + 14;
        }
        y += 30;
    }
    if (page.support_key) {
        Galley lead = lay_out(pick_text(support_code_label), FontFamily::Text, 12.5f, palette::hint);
        // Measured from the card's bottom, not from y: it sits 42 above the top of the buttons, so
        // join_card_height has to leave room for it.
        const float top = card.Max.y - 104;
        paint_galley(dl, ImVec2(x0, top), lead);
        paint_galley(dl, ImVec2(x0 + lead.extent.x, top + 1), mono_text(*page.support_key, 12.5f, palette::hint));
    }

    // Buttons from the right: the last added is right-most; the right-most
    // click wins.
    float right = card.Max.x - 22;
    const float top = card.Max.y - 62;
    for (auto it = page.buttons.rbegin(); it != page.buttons.rend(); ++it) {
        const std::string label = pick_text(it->label);
        const float w = strong_text_width(label, 14, 0) + 16;
        const ImRect r(ImVec2(right - w, top), ImVec2(right, top + 40));
        // The loop runs from right to left and keeps the first id it finds. The Discord copy
        // button was handled earlier, so its click also stays.
        if (pill_button(r, "join" + it->id, label, true, it->kind, 14).clicked && clicked.empty()) clicked = it->id;
        right -= w + 8;
    }
    dl->PopClipRect();

    if (!clicked.empty()) {
        // Works on a copy because the services come in as const. The join's own clipboard function
        // is preferred, then the page's, then ImGui's, so a copy button always has something to
        // call.
        JoinServices join_services = services.join;
        if (!join_services.copy_to_clipboard) join_services.copy_to_clipboard = services.copy_to_clipboard;
        if (!join_services.copy_to_clipboard)
            join_services.copy_to_clipboard = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
        if (!join_services.close_window) join_services.close_window = [] { window_control().close(); };
        // Comes last because it may change the state that the card was drawn from.
        apply_join_button(state, clicked, join_services);
    }
}

}  // namespace kalv
