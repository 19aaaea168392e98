// Drawing of the setup card: its header, the rows of program, console, game
// folder and mods with their buttons, and the Continue line. The file and
// folder dialogs run here, modal, inside the frame whose button was clicked.
#include <algorithm>

#include "gui/colour.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/shell.hpp"
#include "gui/start/setup_card.hpp"
#include "gui/start/start_view.hpp"
#include "gui/start/start_widgets.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace {

constexpr Colour mods_on_colour = rgb(0x62C79A);

// The fill, border and label go into the draw list first, so the value and button a caller adds
// afterwards land on top. The label starts 14 points in and is not wrapped. The value column
// starts at 118, so a label has 104 points before it runs into the value.
void paint_row(ImDrawList* dl, const ImRect& row, std::string_view label) {
    fill_rect(dl, row, palette::idle_fill, 3);
    stroke_inside(dl, row, white_alpha(33), 3, 1);
    Galley g = lay_out(label, FontFamily::Text, 14, palette::secondary);
    paint_galley(dl, ImVec2(row.Min.x + 14, row.GetCenter().y - g.extent.y / 2), g);
}

// The row's value in its column, wrapped to end 12 points before `end_x`.
void paint_value(ImDrawList* dl, const ImRect& row, const RowValue& value, float end_x) {
    const float x = row.Min.x + 118;
    // The value wraps between its column and 12 points before `end_x`. In a row starting at 0 with
    // a button at 480, the text gets 480 - 12 - 118 = 350 points. Centring uses the extent after
    // wrapping, so a value of two lines still sits in the middle of its row.
    Galley g = text_galley(pick_text(value.text), value.known ? FontFamily::Strong : FontFamily::Text, 14,
                           value.known ? palette::text : palette::hint, end_x - 12 - x);
    paint_galley(dl, ImVec2(x, row.GetCenter().y - g.extent.y / 2), g);
}

// The console drop-down: the current console, and a list of the two.
void console_dropdown(AppState& state, const ImRect& row, const StartServices& services) {
    // Measured from "Series X" whichever console is current, so the trigger keeps its width when
    // the choice changes. draw_setup_card repeats this sum to end the row's text before the
    // trigger; change both together.
    const float w = lay_out("Series X", FontFamily::Strong, 14, palette::text).extent.x + 42;
    const float mid = row.GetCenter().y;
    ImRect rect(ImVec2(row.Max.x - 8 - w, mid - 16.8f), ImVec2(row.Max.x - 8, mid + 16.8f));
    const std::string current = current_console(state.profile);
    // IsPopupOpen, OpenPopup and BeginPopup find the list by this name within the current ImGui ID
    // scope, so all three need the same string at the same ID level.
    const bool open = ImGui::IsPopupOpen("kalv-console-list");
    Response r = pick_button(rect, "console", open, open);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    Galley g = lay_out(console_name(current), FontFamily::Strong, 14, palette::text);
    paint_galley(dl, ImVec2(rect.Min.x + 12, mid - g.extent.y / 2), g);
    if (r.clicked) ImGui::OpenPopup("kalv-console-list");

    // The list: a floating panel under the trigger with one row a console.
    const std::string_view ids[] = {series_x, series_s};
    // Kept in the order of `ids`: the index choice_rows returns is used to look up the id, so a
    // different order here would select the other console.
    const std::vector<std::string> labels{std::string(console_name(series_x)), std::string(console_name(series_s))};
    // Two rows of 28 points and 8 over make a panel 64 high, 4 below the trigger. The 2 has to
    // follow the number of entries in `ids`.
    const ImVec2 at(rect.Min.x, rect.Max.y + 4), size(rect.GetWidth(), 2 * 28 + 8);
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(size);
    // ImGui reads a window's padding and border size when the window begins, so they are pushed
    // before BeginPopup. The three pushes are matched by PopStyleVar(3), which runs whether or not
    // the popup is open.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));  // rows touch, so the two fit the panel
    // Filled inside the popup but acted on only after EndPopup and the style pops, so the state
    // does not change while the list is being drawn. The view points at one of the id constants
    // and stays valid.
    std::optional<std::string_view> chosen;
    if (ImGui::BeginPopup("kalv-console-list", ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoDecoration)) {
        floating_panel(ImRect(at, at + size), [&] {
            if (auto i = choice_rows(rect, labels, console_name(current))) chosen = ids[*i];
        });
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(3);
    // Picking the console already shown calls nothing. A profile that names neither console counts
    // as series-x, so picking Series X there is also no change.
    if (chosen && *chosen != current) choose_console(state, *chosen, services);
}

}  // namespace

// Works from top to bottom, each block taking the next rectangle from `next_row`. A click changes
// the state in the middle of the frame, so rows below already show the new values while rows above
// still show the old ones. Row heights and the presence of the console row are therefore read
// once, before any button of the rows can act.
void draw_setup_card(AppState& state, const ImRect& rect, bool pelta, const StartServices& services) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    draw_page_header(state, rect, pelta, pick_text(setup_status(state, pelta)), services);

    const bool found = found_runner(state, pelta) != nullptr;
    const std::vector<float> heights = setup_row_heights(state, pelta);
    // Has to agree with `heights`: with the console row there must be four entries, without it
    // three. Otherwise `next_row` would read past the end or give a row another row's height.
    const bool console_row = shows_console_row(state, pelta);
    float y = rect.Min.y + 40;
    std::size_t at = 0;
    // Each call uses up one height and leaves a gap of 6. With heights 48, 49.6, 48 and 53.1 the
    // rows start 40, 94, 149.6 and 203.6 below the card's top. Calls must follow the order of
    // setup_row_heights, one for each row drawn.
    auto next_row = [&] {
        ImRect row(ImVec2(rect.Min.x, y), ImVec2(rect.Max.x, y + heights[at]));
        y += heights[at++] + 6;
        return row;
    };

    {  // Program.
        ImRect row = next_row();
        paint_row(dl, row, pick_text("Programa", "Program"));
        const std::string label = found ? pick_text("Cambiar…", "Change…") : pick_text("Buscar…", "Browse…");
        // The button is measured before the value is painted, because the value wraps against the
        // button's left edge and the button's place depends on its label.
        ImRect button = header_button_rect(row, label);
        paint_value(dl, row, program_value(state, pelta), button.Min.x);
        // Calling an empty std::function throws, so the service is tested first and a click
        // without one does nothing. A cancelled dialog returns none and leaves the state as it
        // was.
        if (header_button(button, "kalv-pick-program", label).clicked && services.pick_program_file) {
            if (auto picked = services.pick_program_file(pelta)) apply_picked_program(state, pelta, *picked, services);
        }
    }
    if (console_row) {
        ImRect row = next_row();
        paint_row(dl, row, pick_text("Consola", "Console"));
        const float w = lay_out("Series X", FontFamily::Strong, 14, palette::text).extent.x + 42;
        paint_value(dl, row,
                    {{"Las dos versiones están instaladas", "Both versions are installed"}, true},
                    row.Max.x - 8 - w);
        console_dropdown(state, row, services);
    }
    {  // Game.
        ImRect row = next_row();
        paint_row(dl, row, pick_text("Juego", "Game"));
        // Read once for both uses, so the button's wording always matches the value beside it:
        // "Change…" for a known folder, "Pick folder…" for a missing one.
        const RowValue value = game_value(state, pelta);
        const std::string label =
            value.known ? pick_text("Cambiar…", "Change…") : pick_text("Elegir carpeta…", "Pick folder…");
        ImRect button = header_button_rect(row, label);
        paint_value(dl, row, value, button.Min.x);
        if (header_button(button, "kalv-pick-game", label).clicked && services.pick_folder) {
            if (auto folder = services.pick_folder(pick_text(game_folder_title)))
                apply_picked_game(state, *folder, services);
        }
    }
    {  // Mods.
        ImRect row = next_row();
        paint_row(dl, row, "Mods");
        const float x = row.Min.x + 118, mid = row.GetCenter().y;
        switch (mods_state(state, pelta)) {
            case ModsState::off: {
                const std::string label = pick_text("Volver a mirar", "Look again");
                ImRect button = header_button_rect(row, label);
                // The floor of 10 keeps the width limit positive when the card is so narrow that
                // the button reaches the text column.
                const float room = std::max(10.0f, button.Min.x - 12 - x);
                const std::string name(family_name(pelta));
                Galley off = lay_out(pick_text("Apagados en " + name, "Off in " + name), FontFamily::Strong, 14,
                                     palette::gold, 0, -1, room);
                // The two lines are centred 8.75 above and 9.8 below the middle, 18.55 apart,
                // which is why this state gets the taller row of 53.1.
                paint_galley(dl, ImVec2(x, mid - 8.75f - off.extent.y / 2), off);
                Galley how = lay_out(pick_text("Actívalos en sus ajustes y pulsa «Volver a mirar».",
                                               "Turn them on in its settings and press «Look again»."),
                                     FontFamily::Text, 12.5f, palette::hint, 0, -1, room);
                paint_galley(dl, ImVec2(x, mid + 9.8f - how.extent.y / 2), how);
                if (header_button(button, "kalv-look-again", label).clicked) look_again(state, services);
                break;
            }
            case ModsState::on: {
                Galley on = lay_out(pick_text("Activados", "On"), FontFamily::Strong, 14, mods_on_colour);
                paint_galley(dl, ImVec2(x, mid - on.extent.y / 2), on);
                break;
            }
            case ModsState::unknown:
                // This state has no button, so the text may run to the row's right edge, less the
                // 12 points paint_value keeps free.
                paint_value(dl, row,
                            {{"Se comprueba al elegir el programa", "Checked once you pick the program"}, false},
                            row.Max.x);
                break;
        }
    }

    // Continue, and the message beside it.
    const std::string label = pick_text("Continuar", "Continue");
    const float w = lay_out(label, FontFamily::Disp, 19, palette::on_accent, 0.95f).extent.x + 44;
    ImRect go(ImVec2(rect.Max.x - w, rect.Max.y - 40), rect.Max);
    // Read after the rows, so a program or folder picked earlier in this frame already counts for
    // the button, the message and Enter.
    const bool ready = setup_ready(state, pelta);
    if (auto message = setup_message(state, pelta)) {
        Galley g = text_galley(message->text, FontFamily::Text, 13,
                               message->error ? palette::rose_text : palette::secondary,
                               go.Min.x - 10 - rect.Min.x);
        paint_galley(dl, ImVec2(rect.Min.x, go.GetCenter().y - g.extent.y / 2), g);
    }
    Response r = start_action_button(go, "continue", label, ready);
    // Enter continues while no widget shown now has the keyboard's focus (a
    // focused widget takes Enter itself; the card picked on the first step
    // is gone).
    const bool enter = !keyboard_focus_shown() && enter_pressed();
    // Enter does not pass through the button, so `ready` has to be tested here for it as well.
    // This stays the last step because continue_setup leaves the card, and nothing more is drawn
    // from the changed state.
    if (ready && (r.clicked || enter)) continue_setup(state, pelta, services);
}

}  // namespace kalv
