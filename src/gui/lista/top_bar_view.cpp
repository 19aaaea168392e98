// Painting the top bar and sensing its Back button and two chips; the
// texts and effects are in top_bar.hpp.
#include "gui/lista/list_views.hpp"
#include "gui/lista/page_widgets.hpp"
#include "gui/lista/server_cards.hpp"
#include "gui/lista/small_painters.hpp"
#include "gui/lista/top_bar.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/title_bar.hpp"
#include "gui/shell/widgets.hpp"
#include "main/switches.hpp"

namespace kalv {

namespace {

// Draws the bar from left to right up to the breadcrumb, then from the right edge inwards for the
// name and launcher chips. Each control first gets its rectangle from measured text, then is
// sensed through interact, painted according to the response, and only then acts on a click. The
// chips depend on each other: the launcher chip is placed from the left edge of the name chip, so
// a longer name pushes it left.
void hover_text(const Response& r, const std::string& text) {
    // HoveredIdTimer is ImGui's time on the currently hovered item, so the tip waits for
    // tooltip_delay. The "%s" keeps percent signs in the text from being read as a format.
    if (r.hovered && GImGui->HoveredIdTimer > tooltip_delay) ImGui::SetTooltip("%s", text.c_str());
}

}  // namespace

void top_bar(AppState& state, const ImRect& rect) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const bool spanish = spanish_texts();
    const float cy = rect.GetCenter().y;
    fill_rect(dl, rect, palette::panel, 0);
    // Half a unit up from the bottom edge centres the one-unit line inside the bar.
    dl->AddLine(ImVec2(rect.Min.x, rect.Max.y - 0.5f), ImVec2(rect.Max.x, rect.Max.y - 0.5f),
                im(palette::window_border), 1);

    const ImVec2 icon_min(rect.Min.x + 20, cy - 20);
    dl->AddImage(icon_texture(state.icon_texture), icon_min, icon_min + ImVec2(40, 40));

    if (const auto* page = std::get_if<screen::ServerPage>(&state.screen)) {
        const std::string label = spanish ? "Volver" : "Back";
        const float x = icon_min.x + 40 + 16;
        // The label starts 29 in, after the arrow, and the width adds 22 + 18 = 40, which leaves
        // 11 to its right.
        const ImRect back(ImVec2(x, cy - 18), ImVec2(x + strong_text_width(label, 14, 0) + 22 + 18, cy + 18));
        Response r = interact(back, widget_id("kalv-top", "back"), true);
        fill_rect(dl, back, r.hovered ? white_alpha(28) : white_alpha(15), 3);
        stroke_inside(dl, back, r.hovered ? white_alpha(87) : white_alpha(51), 3, 1);
        const float bx = back.Min.x;
        stroke_path(dl, {ImVec2(bx + 18 + 1.5f, cy - 5), ImVec2(bx + 18 - 3.5f, cy), ImVec2(bx + 18 + 1.5f, cy + 5)},
                    palette::text, 1.6f, false);
        dl->AddLine(ImVec2(bx + 18 - 3, cy), ImVec2(bx + 18 + 5, cy), im(palette::text), 1.6f);
        Galley g = lay_out(label, FontFamily::Strong, 14, palette::text);
        paint_galley(dl, ImVec2(bx + 29, cy - g.extent.y / 2), g);
        if (r.focused) focus_ring(dl, back);
        // The page holds only a key, and its card may not be found; the breadcrumb then gets an
        // empty name.
        auto card = find_server_card(state, page->key);
        const std::string crumb = breadcrumb_text(card ? card->name : "", spanish);
        const ImVec2 size = paint_one_line(dl, ImVec2(back.Max.x + 14, cy - 9), crumb, FontFamily::Text, 14,
                                                 palette::secondary, 340);
        (void)size;
        // Handled after the last use of page, which points into state.screen and would dangle if
        // the handler replaced the screen.
        if (r.clicked) top_bar_back(state);
    }

    // Keeps the chip clear of three caption buttons at the right edge, with a gap of 16.
    const float name_right = rect.Max.x - 3 * caption_button_width - 16;
    const std::string name_text = name_chip_text(state, spanish);
    Galley name = lay_out(name_text, FontFamily::Strong, 14, palette::text);
    const ImRect chip(ImVec2(name_right - name_chip_width(name.extent.x), cy - 16), ImVec2(name_right, cy + 16));
    Response r = interact(chip, widget_id("kalv-top", "name"), true);
    // The chip stays lit while its name entry overlay is open, even with the pointer elsewhere.
    if (r.hovered || state.overlay_page == overlay_name_entry) {
        fill_rect(dl, chip, white_alpha(18), 3);
        stroke_inside(dl, chip, palette::window_border, 3, 1);
    }
    const ImRect avatar(ImVec2(chip.Min.x + 8, cy - 11), ImVec2(chip.Min.x + 30, cy + 11));
    fill_rect(dl, avatar, palette::box_fill, 3);
    stroke_inside(dl, avatar, palette::window_border, 3, 1);
    Galley letter = lay_out(name_initial(state.player_name), FontFamily::Bold, 11, palette::text);
    paint_galley(dl, avatar.GetCenter() - letter.extent * 0.5f, letter);
    paint_galley(dl, ImVec2(avatar.Max.x + 8, cy - name.extent.y / 2), name);
    if (r.focused) focus_ring(dl, chip);
    hover_text(r, spanish ? "Tu nombre online" : "Your name online");
    if (r.clicked) top_bar_name_chip(state);

    // Without a runner name there is no chip, and nothing is sensed in its place.
    if (auto runner = top_bar_runner_name(state)) {
        Galley lead = lay_out(spanish ? "Juegas con" : "Playing with", FontFamily::Text, 13.5f, palette::secondary);
        Galley rn = lay_out(*runner, FontFamily::Strong, 13.5f, palette::text);
        const float right = chip.Min.x - 8;
        const ImRect launcher(ImVec2(right - launcher_chip_width(lead.extent.x, rn.extent.x), cy - 16),
                              ImVec2(right, cy + 16));
        Response l = interact(launcher, widget_id("kalv-launcher-chip", "chip"), true);
        if (l.hovered) fill_rect(dl, launcher, white_alpha(28), 3);
        paint_galley(dl, ImVec2(launcher.Min.x + 11, cy - lead.extent.y / 2), lead);
        paint_galley(dl, ImVec2(launcher.Min.x + 11 + lead.extent.x + 5, cy - rn.extent.y / 2), rn);
        if (l.focused) focus_ring(dl, launcher);
        hover_text(l, spanish ? "Cambiar de launcher" : "Change launcher");
        if (l.clicked) top_bar_launcher_chip(state);
    }
}

}  // namespace kalv
