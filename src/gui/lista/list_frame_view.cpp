// The list screen's frame: each frame it does the timed work and the
// keyboard of list_frame.hpp, then draws the top bar, the list page (the
// Servers screen in a scroll area, its queued Page actions applied after
// it) or the server page, the status bar, and the one page shown over the
// list (name entry, join card, report form) with the veil. The window's
// backdrop, title strip and caption buttons stay the window's; the worker
// answers arrive through the window's result poll.
#include <chrono>

#include "gui/lista/join/launch_from_window.hpp"
#include "gui/lista/apartar/mods_return.hpp"
#include "gui/lista/page/detail_views.hpp"
#include "gui/lista/list_actions.hpp"
#include "gui/lista/list_frame.hpp"
#include "gui/lista/common/list_views.hpp"
#include "gui/lista/page/page_actions.hpp"
#include "gui/lista/filters/search_box.hpp"
#include "gui/lista/table/visible_rows.hpp"
#include "gui/lista/window_detail_services.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/widgets.hpp"
#include "gui/shell/shell.hpp"
#include "main/mods_aside.hpp"
#include "main/state_files.hpp"
#include "main/running.hpp"
#include "main/switches.hpp"
#include "server_list/list_fixture.hpp"

namespace kalv {

namespace {

constexpr float top_bar_height = 56;
constexpr float status_bar_height = 30;

bool fixture_loaded() { return list_fixture().has_value(); }

Instant now() { return std::chrono::steady_clock::now(); }

// Once: the list workers answer on the window's results channel. (The
// window asks for the first list before the frame.)
void start_list(AppState& state) {
    if (!state.list_workers.page) state.list_workers = list_workers_for(state.results_tx, StatusQuery(status_over_quic));
}

// The pages' services of the running window, with the list screen's join
// and the clipboard.
DetailServices detail_services(AppState& state) {
    DetailServices d = window_detail_services(state);
    const bool spanish = spanish_texts();
    d.page.start_join = [spanish](AppState& s, const std::string& key) { start_join(s, key, now(), spanish); };
    d.page.start_local_search = [](AppState& s) { start_local_search(s, now(), fixture_loaded()); };
    d.join.start_join = d.page.start_join;
    d.copy_to_clipboard = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
    d.join.copy_to_clipboard = d.copy_to_clipboard;
    return d;
}

FrameServices frame_services() {
    FrameServices services;
    services.has_set_aside_mods = [](const std::filesystem::path& folder) { return mods_are_aside(folder); };
    services.any_runner_running = [](std::span<const char* const> names) {
        return any_process_running(std::vector<std::string>(names.begin(), names.end()));
    };
    services.bring_mods_back = [](AppState& s) { bring_mods_back(s, window_mods_services(s), spanish_texts()); };
    services.read_player_name = [](const std::filesystem::path& folder) { return read_player_name(folder); };
    return services;
}

// The toolkit learns anew during each frame whether its focused widget is
// still drawn, so at the top of the frame (before the list's widgets are
// drawn) that is told by what the last frame left: the id of the widget that
// showed the keyboard's focus at its end, 0 for none.
ImGuiID focus_shown_key() { return ImHashStr("kalv-list-focus-shown"); }

// Whether a page was shown over the list at the end of the last frame.
ImGuiID over_list_key() { return ImHashStr("kalv-list-page-over"); }

// `focus_shown`: the id the last frame left in the screen's storage.
NavKeys read_keys(ImGuiID focus_shown) {
    const ImGuiIO& io = ImGui::GetIO();
    NavKeys keys;
    keys.escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    keys.up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
    keys.down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
    keys.enter = enter_pressed();
    keys.alt_left = io.KeyAlt && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow));
    keys.search_focused = GImGui->ActiveId != 0 && GImGui->ActiveId == widget_id("kalv-field", "search");
    const ImGuiContext& g = *GImGui;
    keys.widget_focused =
        !keys.search_focused && focus_shown != 0 && g.NavId == focus_shown && !g.NavDisableHighlight;
    return keys;
}

void list_page(AppState& state, const ImRect& rect, const DetailServices& services) {
    const float w = rect.GetWidth();
    const float scale = page_scale(w);
    const float width = content_width(w, scale);
    const float left = content_left(rect.Min.x, w, scale);
    const std::vector<ServerCard> rows = visible_rows(state);

    const bool to_top = state.list_loading;
    state.list_loading = false;

    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    std::vector<PageAction> actions;
    bool load_more_requested = false;
    if (ImGui::BeginChild("kalv-list-page", rect.GetSize(), false)) {
        if (to_top) ImGui::SetScrollY(0);
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        BodyFrame frame;
        frame.page = rect;
        frame.left = left;
        frame.top = origin.y;
        frame.scale = scale;
        frame.content_width = width;
        frame.view_top = rect.Min.y;
        frame.view_bottom = rect.Max.y;
        const float height = server_list_body(state, frame, rows, actions, load_more_requested);
        ImGui::SetCursorScreenPos(origin);
        ImGui::Dummy(ImVec2(64, std::max(64.0f, height)));
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    if (load_more_requested && !state.frozen) load_more(state);
    apply_page_actions(state, actions, services.page);
}

}  // namespace

void list_screen_frame(AppState& state, const ImRect& window) {
    start_list(state);
    const bool spanish = spanish_texts();
    if (list_timed_work(state, now(), fixture_loaded(), frame_services()).repaint_soon) request_repaint_after(0.5);
    const DetailServices services = detail_services(state);
    if (!state.frozen && state.mods_watch)
        if (auto wait = mods_watch_step(state, now(), window_mods_services(state), spanish))
            request_repaint_after(static_cast<double>(wait->count()));

    // Keyboard. The list's rows and its menus move with the arrows, not
    // the toolkit's focus; a page over the list leaves them to its own
    // widgets.
    if (state.overlay_page == overlay_none) {
        if (state.language_menu_open || state.tag_menu_open) keep_arrows_from_toolkit(OwnArrows::All);
        else if (std::holds_alternative<screen::List>(state.screen)) keep_arrows_from_toolkit(OwnArrows::UpDown);
    }
    const std::vector<ServerCard> rows = visible_rows(state);
    std::vector<std::string> keys;
    for (const ServerCard& card : rows) keys.push_back(card.key);
    const bool search_opens = !std::holds_alternative<pasted::Text>(state.search_kind) ||
                              code_result_row(state, rows).has_value();
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const auto focus_shown = static_cast<ImGuiID>(storage->GetInt(focus_shown_key()));
    const NavEffect nav = list_keyboard(state, read_keys(focus_shown), keys, search_opens);
    if (nav.release_focus) {
        ImGui::ClearActiveID();
        GImGui->NavDisableHighlight = true;
    }
    if (nav.open_search && services.page.open_pasted_text &&
        services.page.open_pasted_text(state, std::string{state.search_text}) && clear_opened_search(state) &&
        services.page.refresh_list)
        services.page.refresh_list(state);

    const ImRect bar(window.Min, ImVec2(window.Max.x, window.Min.y + top_bar_height));
    const ImRect status(ImVec2(window.Min.x, window.Max.y - status_bar_height), window.Max);
    const ImRect page(ImVec2(window.Min.x, bar.Max.y), ImVec2(window.Max.x, status.Min.y));
    const bool overlay = state.overlay_page != overlay_none;
    if (overlay) ImGui::BeginDisabled();
    top_bar(state, bar);
    if (const auto* server = std::get_if<screen::ServerPage>(&state.screen)) {
        const std::string key = server->key;
        server_page(state, page, key, services);
    } else {
        list_page(state, page, services);
    }
    draw_status_bar(state, status);
    if (overlay) ImGui::EndDisabled();

    page_over_list(state, window, top_bar_height, services);
    // A page over the list took the keyboard; once it is gone the list has
    // it back (the toolkit leaves it with the window no longer drawn).
    const bool over_now = state.overlay_page != overlay_none;
    if (storage->GetBool(over_list_key()) && !over_now) ImGui::FocusWindow(ImGui::GetCurrentWindow());
    storage->SetBool(over_list_key(), over_now);
    storage->SetInt(focus_shown_key(), static_cast<int>(keyboard_focus_shown() ? GImGui->NavId : 0));
}

}  // namespace kalv
