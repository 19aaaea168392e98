// The list screen's per-frame work; see list_frame.hpp.
#include "gui/lista/list_frame.hpp"

#include <algorithm>
#include <chrono>

#include "gui/lista/list_actions.hpp"
#include "gui/lista/local/local_search.hpp"
#include "net/kalv_list/codes.hpp"

namespace kalv {

namespace {

bool list_popup_open(const AppState& state) { return state.language_menu_open || state.tag_menu_open; }

void back_to_list(AppState& state) {
    if (const auto* page = std::get_if<screen::ServerPage>(&state.screen)) {
        state.open_code = page->key;
        state.screen = screen::List{};
    }
}

}  // namespace

TimedWork list_timed_work(AppState& state, Instant now, bool fixture_loaded, const FrameServices& services) {
    using namespace std::chrono;
    TimedWork work;
    // 1. The list follows the search words once typing has paused.
    if (state.search_changed_at && now - *state.search_changed_at >= nanoseconds(350'000'000)) {
        state.search_changed_at.reset();
        if (state.list_tab == ListTab::All) refresh_list(state);
    }
    // 2. A code in the box is looked up (again every 15 s while it stays).
    if (const auto* code = std::get_if<pasted::Code>(&state.search_kind)) start_code_lookup(state, code->code, now);
    // 3. A short code typed as words, once typing has paused.
    if (!state.search_changed_at && std::holds_alternative<pasted::Text>(state.search_kind))
        if (auto short_code = parse_short_code(state.search_text)) start_code_lookup(state, *short_code, now);
    // 4. The saved servers' codes, for the tabs that show them.
    if (state.list_tab != ListTab::All) {
        std::vector<std::string> codes;
        for (const Saved& saved : state.profile.servers)
            if (!saved.code.empty()) codes.push_back(saved.code);
        for (const std::string& code : codes)
            if (!state.lookups.contains(code)) start_code_lookup(state, code, now);
    }
    // 5. The local search: once at the first frame, then every few seconds
    // while the player looks at the Local tab.
    work.repaint_soon = follow_local_search(state, now, fixture_loaded);
    // 6. Mods set aside by an earlier launch come back when no runner runs;
    // when the data folder moved with the runner, its name and its mods
    // are looked for there too.
    follow_data_folder(state, services.read_player_name);
    if (!state.frozen && !state.mods_startup_done) {
        state.mods_startup_done = true;
        const auto folder = current_data_folder(state);
        if (services.has_set_aside_mods && services.has_set_aside_mods(folder) && services.any_runner_running) {
            auto running = services.any_runner_running(runner_process_names);
            if (running && !*running && services.bring_mods_back) services.bring_mods_back(state);
        }
    }
    return work;
}

KeyIndex index_of_key(std::span<const std::string> keys, std::string_view key) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return {true, i};
    return {false, keys.size()};
}

bool list_window_maximised(bool window_maximised, bool frozen, bool show_maxed_set) {
    if (window_maximised) return true;
    return frozen && show_maxed_set;
}

bool join_page_closes(const AppState& state) {
    if (!state.join) return true;
    const std::uint8_t stage = join_stage_value(state.join->stage);
    if (stage == 9) return false;
    if (stage == 10) {
        const auto& ready = std::get<join_stage::Ready>(state.join->stage);
        return !ready.loading;
    }
    return true;
}

NavEffect list_keyboard(AppState& state, const NavKeys& keys, std::span<const std::string> visible_keys,
                        bool search_opens) {
    NavEffect effect;
    if (keys.escape) {
        if (list_popup_open(state)) {
            state.language_menu_open = false;
            state.tag_menu_open = false;
            return effect;
        }
        if (state.overlay_page == overlay_join) {
            if (join_page_closes(state)) {
                state.join.reset();
                state.overlay_page = overlay_none;
            }
        } else if (state.overlay_page == overlay_none) {
            back_to_list(state);
        } else {
            state.overlay_page = overlay_none;
        }
        return effect;
    }
    if (state.overlay_page != overlay_none || list_popup_open(state)) return effect;
    if (keys.alt_left && std::holds_alternative<screen::ServerPage>(state.screen)) {
        back_to_list(state);
        return effect;
    }
    if (std::holds_alternative<screen::List>(state.screen) && (keys.up || keys.down) && !visible_keys.empty()) {
        const KeyIndex found = state.open_code ? index_of_key(visible_keys, *state.open_code) : KeyIndex{};
        std::size_t index = 0;
        if (found.found) {
            index = found.index;
            if (keys.down) {
                if (index + 1 < visible_keys.size()) ++index;
                else if (state.list_tab == ListTab::All) load_more(state);
            } else if (index > 0) {
                --index;
            }
        }
        state.open_code = visible_keys[index];
        state.show_open_row = true;
        effect.release_focus = true;
        return effect;
    }
    // Enter belongs to the list; on a server page it is its Join button's
    // (opening the highlighted row there would replace a page opened by a
    // link with another server's).
    if (keys.enter && std::holds_alternative<screen::List>(state.screen)) {
        if (keys.search_focused) effect.open_search = search_opens;
        else if (state.open_code && !keys.widget_focused) state.screen = screen::ServerPage{*state.open_code};
    }
    return effect;
}

}  // namespace kalv
