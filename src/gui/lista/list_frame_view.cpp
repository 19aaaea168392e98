// The list screen's frame: each frame it does the timed work and the
// keyboard of list_frame.hpp, then draws the top bar, the list page (the
// Servers screen in a scroll area, its queued Page actions applied after
// it) or the server page, the status bar, and the one page shown over the
// list (name entry, join card, report form) with the veil. The window's
// backdrop, title strip and caption buttons stay the window's; the worker
// answers arrive through the window's result poll.
#include <chrono>

#include "gui/launch_from_window.hpp"
#include "gui/lista/apartar/mods_return.hpp"
#include "gui/lista/detail_views.hpp"
#include "gui/lista/list_actions.hpp"
#include "gui/lista/list_frame.hpp"
#include "gui/lista/list_views.hpp"
#include "gui/lista/page_actions.hpp"
#include "gui/lista/search_box.hpp"
#include "gui/lista/visible_rows.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/shell.hpp"
#include "gui/shell/window_services.hpp"
#include "jobs/list_jobs.hpp"
#include "main/mods_aside.hpp"
#include "main/running.hpp"
#include "main/state_files.hpp"
#include "main/switches.hpp"
#include "net/identity.hpp"
#include "platform/desktop_open.hpp"
#include "servers/saved_list.hpp"

namespace kalv {

namespace {

constexpr float top_bar_height = 56;
constexpr float status_bar_height = 30;
// #09040D at alpha 0xB8, premultiplied.
constexpr Colour veil{6, 3, 9, 0xB8};

bool fixture_loaded() { return list_fixture().has_value(); }

Instant now() { return std::chrono::steady_clock::now(); }

void save_choices(const AppState& state) {
    if (state.services.save_app_choices) state.services.save_app_choices(state);
}

// Once: the list workers answer on the window's results channel; then the
// first list request.
void start_list(AppState& state) {
    if (!state.list_workers.page) state.list_workers = list_workers_for(state.results_tx, window_status_query());
    if (state.list_generation == 0) refresh_list(state);
}

SearchServices search_services(AppState& state) {
    SearchServices services;
    services.start_code_lookup = [&state](const std::string& code) { start_code_lookup(state, code, now()); };
    services.start_status_check = [&state](const std::string& address, const std::string& fingerprint) {
        start_status_check(state, address, fingerprint);
    };
    services.add_saved_server = [](std::vector<Saved>& saved, std::string_view line,
                                   std::string_view name) -> Result<std::size_t> {
        return remember_line(saved, line, name);
    };
    services.save_app_choices = save_choices;
    return services;
}

ModsReturnServices mods_services(const AppState& state) {
    ModsReturnServices services;
    services.data_folder = current_data_folder(state);
    services.restore = [](const std::filesystem::path& folder) { return bring_mods_back(folder); };
    services.any_runner_running = [](const std::vector<std::string>& names) { return any_process_running(names); };
    return services;
}

DetailServices detail_services(AppState& state) {
    const bool spanish = spanish_texts();
    DetailServices d;
    PageServices& page = d.page;
    page.start_join = [spanish](AppState& s, const std::string& key) { start_join(s, key, now(), spanish); };
    page.refresh_list = [](AppState& s) { refresh_list(s); };
    page.load_more = [](AppState& s) { load_more(s); };
    page.refresh_saved_statuses = [](AppState& s) { refresh_saved_statuses(s); };
    page.start_local_search = [](AppState& s) { start_local_search(s, now(), fixture_loaded()); };
    page.open_pasted_text = [&state](AppState& s, const std::string& text) {
        return open_pasted_text(s, text, search_services(state));
    };
    page.save_saved_servers = [&state](const std::vector<Saved>& saved) {
        if (state.services.save_saved_servers) {
            std::vector<Saved> copy = saved;
            state.services.save_saved_servers(copy);
        }
    };
    page.save_app_choices = save_choices;
    page.open_with_explorer = [](std::string_view target) { (void)platform::open_on_desktop(target); };

    d.join = launch_join_services();
    d.join.start_join = page.start_join;
    d.join.save_app_choices = save_choices;
    d.join.bring_mods_back = [spanish](AppState& s) { bring_mods_back(s, mods_services(s), spanish); };
    d.join.copy_to_clipboard = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
    d.start_code_lookup = [](AppState& s, const std::string& code) { start_code_lookup(s, code, now()); };
    d.start_report = [](AppState& s, const std::string& code, const std::string& reason, const std::string& text) {
        report_job(list_address(s), identity_key_path(current_data_folder(s)), code, reason, text, s.results_tx);
    };
    d.data_folder = [](const AppState& s) { return current_data_folder(s); };
    d.save_name = [](const std::filesystem::path& folder, const std::string& name) -> Result<void> {
        auto saved = save_player_name(folder, name);
        if (!saved) return fail(saved.error());
        return {};
    };
    d.copy_to_clipboard = d.join.copy_to_clipboard;
    return d;
}

FrameServices frame_services() {
    FrameServices services;
    services.has_set_aside_mods = [](const std::filesystem::path& folder) { return mods_are_aside(folder); };
    services.any_runner_running = [](std::span<const char* const> names) {
        return any_process_running(std::vector<std::string>(names.begin(), names.end()));
    };
    services.bring_mods_back = [](AppState& s) { bring_mods_back(s, mods_services(s), spanish_texts()); };
    return services;
}

NavKeys read_keys() {
    const ImGuiIO& io = ImGui::GetIO();
    NavKeys keys;
    keys.escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    keys.up = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow));
    keys.down = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow));
    keys.enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                 ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    keys.alt_left = io.KeyAlt && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow));
    keys.search_focused = ImGui::GetStateStorage()->GetBool(ImGui::GetID("kalv-search-focused"));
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
        if (auto wait = mods_watch_step(state, now(), mods_services(state), spanish))
            request_repaint_after(static_cast<double>(wait->count()));

    // Keyboard.
    const std::vector<ServerCard> rows = visible_rows(state);
    std::vector<std::string> keys;
    for (const ServerCard& card : rows) keys.push_back(card.key);
    const bool search_opens = !std::holds_alternative<pasted::Text>(state.search_kind) ||
                              code_result_row(state, rows).has_value();
    const NavEffect nav = list_keyboard(state, read_keys(), keys, search_opens);
    if (nav.release_focus) ImGui::ClearActiveID();
    if (nav.open_search && open_pasted_text(state, state.search_text, search_services(state))) {
        state.search_text.clear();
        state.search_kind = pasted::Text{};
    }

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

    switch (state.overlay_page) {
    case overlay_join:
        ImGui::GetForegroundDrawList()->AddRectFilled(window.Min, window.Max, im(veil));
        draw_join_progress(state, window, services);
        break;
    case overlay_name_entry: name_entry_popup(state, window, services, false); break;
    case overlay_report:
        if (!state.report_form) {
            state.overlay_page = overlay_none;
            break;
        }
        ImGui::GetForegroundDrawList()->AddRectFilled(window.Min, window.Max, im(veil));
        report_form(state, window, services);
        break;
    default: break;
    }
}

}  // namespace kalv
