// The start screen's pages: family choice, searching and (through
// setup_card_view.cpp) the setup card, with the key hints. Only the window
// thread runs this.
#include "gui/start/start_view.hpp"

#include <algorithm>
#include <chrono>

#include "gui/colour.hpp"
#include "gui/lista/server_cards.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/shell.hpp"
#include "gui/shell/widgets.hpp"
#include "gui/shell/window_services.hpp"
#include "gui/start/start_services.hpp"
#include "gui/start/start_widgets.hpp"
#include "gui/window_size.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace {

// Draws the start screen and passes the player's clicks on to the actions that change the state.
// start_input_hook runs ahead of the toolkit and leaves a focus request in keyboard_focus;
// draw_start_screen then lets start_frame update the state, copies the current step and draws its
// page and key hints. The family page serves the request by focusing the widget with the matching
// id, and the request is cleared after drawing. An action changes the state in the middle of a
// frame, but the page of the copied step is still finished.
constexpr float title_height = 44;

// Moves the keyboard focus to the widget now, shown as focused. On the
// window's first frame the toolkit has already chosen a first item to focus
// on the next frame; the request wins over that choice.
void give_focus(ImGuiID id) {
    ImGuiContext& g = *GImGui;
    ImGui::SetFocusID(id, ImGui::GetCurrentWindow());
    g.NavInitRequest = false;
    g.NavInitResultId = 0;
    // SetFocusID can turn the highlight off when the last input was not keyboard navigation, so
    // this has to come after it; otherwise focused_card would report none.
    g.NavDisableHighlight = false;
    request_repaint_after(0);
}

// Compares the toolkit's focused id with the ids runner_card registers. A focus whose highlight is
// off counts as none.
std::optional<int> focused_card() {
    ImGuiContext& g = *GImGui;
    if (g.NavDisableHighlight) return std::nullopt;
    for (int i = 0; i < 2; ++i)
        if (g.NavId == widget_id("kalv-slab", i)) return i;
    return std::nullopt;
}

// Lays the page out from the window's size. At 640 by 336 the content is 612 wide and runs from 58
// to 281.5, which gives cards 301 wide and 115.5 high. Without a saved server the window is 266
// high and the 70 for the last server's row is not taken off, so the cards keep that size.
void draw_family_page(AppState& state, const ImRect& content, Instant now, ImTextureID icon,
                      const StartServices& services) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Held as a copy, so the row below stays valid even if a click on a card changes the profile
    // first.
    const std::optional<Saved> last = start_last_server(state.profile.servers);

    const float cards_bottom = content.Max.y - 38 - (last ? 70 : 0);
    const float card_w = (content.GetWidth() - 10) / 2;
    for (int i = 0; i < 2; ++i) {
        const bool pelta = i == 1;
        float x = content.Min.x + static_cast<float>(i) * (card_w + 10);
        ImRect card(ImVec2(x, content.Min.y), ImVec2(x + card_w, cards_bottom));
        // Done before the card is drawn, under the id runner_card registers, so the card can
        // already find itself focused.
        if (state.keyboard_focus == KeyboardFocus::card(i)) give_focus(widget_id("kalv-slab", i));
        FamilyStatus status = family_status(state, pelta);
        Response r = runner_card(card, i, family_name(pelta), pick_text(status.text), status.warning);
        if (r.clicked) pick_family(state, pelta, now, services);
    }

    if (last) {
        ImRect row(ImVec2(content.Min.x, cards_bottom + 10), ImVec2(content.Max.x, cards_bottom + 70));
        fill_rect(dl, row, palette::idle_fill, 3);
        stroke_inside(dl, row, white_alpha(33), 3, 1);
        const float mid = row.GetCenter().y;
        dl->AddImage(icon, ImVec2(row.Min.x + 14, mid - 17), ImVec2(row.Min.x + 48, mid + 17));
        const std::string join_label = pick_text("Entrar", "Join");
        const float join_w = lay_out(join_label, FontFamily::Disp, 19, palette::on_accent, 0.95f).extent.x + 60;
        ImRect join(ImVec2(row.Max.x - 10 - join_w, mid - 20), ImVec2(row.Max.x - 10, mid + 20));
        const float room = std::max(10.0f, join.Min.x - 12 - (row.Min.x + 60));
        Galley heading = lay_out(pick_text("Último servidor", "Last server"), FontFamily::Text, 12.5f, palette::hint,
                                 0, -1, room);
        paint_galley(dl, ImVec2(row.Min.x + 60, mid - 9.8f - heading.extent.y / 2), heading);
        Galley title = lay_out(saved_server_title(state, *last), FontFamily::Strong, 14, palette::text, 0, -1, room);
        paint_galley(dl, ImVec2(row.Min.x + 60, mid + 8.75f - title.extent.y / 2), title);
        // The prefix and id must match those start_action_button uses, or the focus lands on no
        // widget.
        if (state.keyboard_focus == KeyboardFocus::join()) give_focus(widget_id("kalv-go", "last-server"));
        if (start_action_button(join, "last-server", join_label, true).clicked) join_last_server(state, services);
    }

    // The "Don't ask again" line.
    const float line = content.Max.y - 12;
    ImRect toggle(ImVec2(content.Max.x - 2 - 46, line - 12), ImVec2(content.Max.x - 2, line + 12));
    // The switch and its label feed one flag, so a frame flips the setting at most once. The
    // switch and the word are painted before the flip and show the new value on the next frame.
    bool flip = toggle_switch(toggle, state.remember_start).clicked;
    Galley word = lay_out(state.remember_start ? pick_text("Sí", "Yes") : "No", FontFamily::Text, 13, palette::text);
    paint_galley(dl, ImVec2(toggle.Min.x - 10 - word.extent.x, line - word.extent.y / 2), word);
    // At least 18 is kept for the word, so the label does not shift between the two answers while
    // both fit in that slot.
    const float word_slot = std::max(18.0f, word.extent.x);
    Galley label = lay_out(pick_text("No volver a preguntar", "Don't ask again"), FontFamily::Text, 13,
                           palette::secondary);
    const float label_right = toggle.Min.x - 10 - word_slot - 10;
    ImRect label_rect(ImVec2(label_right - label.extent.x, line - label.extent.y / 2),
                      ImVec2(label_right, line + label.extent.y / 2));
    paint_galley(dl, label_rect.Min, label);
    Response label_click = interact(label_rect, ImHashStr("kalv-remember-label"), true);
    if (label_click.clicked) flip = true;
    if (flip) state.remember_start = !state.remember_start;

    if (state.start_note) {
        Galley note = text_galley(*state.start_note, FontFamily::Text, 13, palette::rose_text,
                                  label_rect.Min.x - 16 - (content.Min.x + 2));
        paint_galley(dl, ImVec2(content.Min.x + 2, line - note.extent.y / 2), note);
    }
}

void draw_searching_page(AppState& state, const ImRect& content, bool pelta, const StartServices& services) {
    draw_page_header(state, content, pelta, pick_text("Buscando en este PC…", "Looking on this PC…"), services);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImRect track(ImVec2(content.Min.x, content.Min.y + 40), ImVec2(content.Max.x, content.Min.y + 43));
    fill_rect(dl, track, palette::idle_fill, 2);
    const auto since = std::chrono::nanoseconds(static_cast<std::int64_t>(ImGui::GetTime() * 1e9));
    const float length = 0.35f * track.GetWidth();
    // The offset counts in lengths of the moving bar. On a track 612 wide the bar is 214.2 long,
    // so an offset of 1 starts it 214.2 from the left; at -1 it lies wholly outside and the
    // clipping leaves nothing to draw.
    const float start = track.Min.x + static_cast<float>(sweep_offset(sweep_phase(since, state.scene_on))) * length;
    const float left = std::max(start, track.Min.x), right = std::min(start + length, track.Max.x);
    if (right > left) fill_rect(dl, ImRect(ImVec2(left, track.Min.y), ImVec2(right, track.Max.y)), palette::accent, 0);
    // The sweep moves only when a frame is drawn, so each frame asks for the next.
    request_repaint_after(0);
}

}  // namespace

void start_input_hook(AppState& state, RawInput& input) {
    const auto* start = std::get_if<screen::Start>(&state.screen);
    // Step 0 is the page with the cards and the Join button. The toolkit's context must exist,
    // because the key codes and the focused card are read from it.
    if (!start || start->step != 0 || !GImGui) return;
    const StartKeyCodes codes{ImGui::GetKeyIndex(ImGuiKey_LeftArrow), ImGui::GetKeyIndex(ImGuiKey_RightArrow),
                              ImGui::GetKeyIndex(ImGuiKey_Tab)};
    const bool has_last = start_last_server(state.profile.servers).has_value();
    if (auto focus = take_start_keys(input, codes, focused_card(), has_last)) state.keyboard_focus = *focus;
}

void draw_page_header(AppState& state, const ImRect& rect, bool pelta, std::string_view status,
                      const StartServices& services) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImRect back(rect.Min, rect.Min + ImVec2(30, 30));
    Response r = interact(back, ImHashStr("kalv-start-back"), true);
    if (r.hovered && GImGui->HoveredIdTimer > tooltip_delay) ImGui::SetTooltip("%s", pick_text("Atrás", "Back").c_str());
    if (r.hovered) fill_rect(dl, back, palette::hover_fill, 3);
    const ImVec2 c = back.GetCenter();
    stroke_path(dl, {{c.x + 2, c.y - 5}, {c.x - 3, c.y}, {c.x + 2, c.y + 5}},
                r.hovered ? palette::text : palette::secondary, 1.6f, false);
    if (r.focused) start_focus_ring(dl, back);

    Galley name = lay_out(family_name(pelta), FontFamily::Disp, 30, palette::text, 0.3f);
    paint_galley(dl, ImVec2(back.Max.x + 10, c.y - name.extent.y / 2), name);
    Galley said = lay_out(status, FontFamily::Text, 13, palette::secondary);
    paint_galley(dl, ImVec2(rect.Max.x - said.extent.x, c.y - said.extent.y / 2), said);

    // Comes last, so that status, only a view of the caller's text, is painted before the state
    // changes.
    if (r.clicked) back_to_family_choice(state, services);
}

void draw_start_screen(AppState& state, const ImRect& window, ImTextureID icon) {
    static const StartServices services = [] {
        StartServices s = window_start_services();
        s.start_detection_worker = start_runner_detection_job;
        return s;
    }();
    const Instant now = std::chrono::steady_clock::now();
    start_frame(state, now);
    // Looked up after start_frame, which is given the state to change; a pointer taken earlier
    // could be stale.
    const auto* start = std::get_if<screen::Start>(&state.screen);
    if (!start) return;
    // What this frame draws, whatever the player changes while it draws.
    const screen::Start shown = *start;

    // The top leaves room for the title bar and a margin of 14; the 54.5 at the bottom are the
    // hint bar's 40.5 and the same margin.
    const ImRect content(ImVec2(window.Min.x + 14, window.Min.y + title_height + 14),
                         ImVec2(window.Max.x - 14, window.Max.y - 54.5f));
    const bool has_last = start_last_server(state.profile.servers).has_value();
    // Uses the copy, because an action called from a page can replace the screen that start points
    // into. Any step but 0 and 1 draws the setup card.
    switch (shown.step) {
        case 0: draw_family_page(state, content, now, icon, services); break;
        case 1: draw_searching_page(state, content, shown.pelta, services); break;
        default: draw_setup_card(state, content, shown.pelta, services); break;
    }

    std::vector<ShownHint> hints;
    for (const KeyHint& hint : start_hints(shown.step, has_last))
        hints.push_back({pick_text(hint.key), pick_text(hint.label)});
    key_hint_bar(ImRect(ImVec2(window.Min.x, window.Max.y - 40.5f), window.Max), hints);

    // A request lasts for one drawn frame; left in place it would pull the focus back on every
    // later one.
    state.keyboard_focus = KeyboardFocus::none();
}

}  // namespace kalv
