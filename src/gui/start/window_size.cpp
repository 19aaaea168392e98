/*
 * Works out the size the current screen needs and applies it to the native window.
 * apply_window_size asks window_size, which gathers the inputs from the state for window_size_for,
 * whose result depends only on its arguments. The size last asked for and the last compact height
 * stay in the state, and later calls build on both.
 */
#include "gui/start/window_size.hpp"

#include <algorithm>

#include "gui/start/setup_card.hpp"

namespace kalv {

std::optional<Saved> last_saved_server(const std::vector<Saved>& saved) {
    const Saved* best = nullptr;
    for (const auto& s : saved)
        if (!best || s.last_access > best->last_access) best = &s;
    if (!best) return std::nullopt;
    return *best;
}

WindowMode window_size_for(const Screen& screen, bool has_saved_server, float start_height,
                           std::span<const float> setup_rows) {
    const auto* start = std::get_if<screen::Start>(&screen);
    if (!start) return {false, full_window_width, full_window_height};
    float height = 0;
    switch (start->step) {
        case 0: height = has_saved_server ? start_height_with_saved : start_height_without_saved; break;
        // Keeps the last compact height, so the window does not jump when the family choice gives
        // way to the search.
        case 1: height = start_height; break;
        default: {
            float rows = 0;
            for (float h : setup_rows) rows += h;
            // Gaps go only between rows, and the test keeps size() - 1 from wrapping on an empty
            // list. Three rows of 60 give 180 + 12 + 206.5 = 398.5; a single one gives 266.5 and
            // is raised to 336.
            if (setup_rows.size() > 1) rows += 6.0f * static_cast<float>(setup_rows.size() - 1);
            height = std::max(rows + 98 + 10 + 44 + 14 + 40.5f, start_height_with_saved);
            break;
        }
    }
    return {true, start_window_width, height};
}

WindowMode window_size(const AppState& state) {
    std::vector<float> rows;
    if (const auto* start = std::get_if<screen::Start>(&state.screen); start && start->step == 2)
        rows = setup_row_heights(state, start->pelta);
    return window_size_for(state.screen, last_saved_server(state.profile.servers).has_value(), state.start_height,
                           rows);
}

void apply_window_size(AppState& state, WindowControl& control) {
    WindowMode wanted = window_size(state);
    if (state.window_mode == wanted) return;
    if (wanted.compact) state.start_height = wanted.height;
    if (state.window_mode && state.window_mode->compact == wanted.compact) {
        control.set_inner_size(wanted.width, wanted.height);
    } else {
        control.set_resizable(!wanted.compact);
        // The minimum is changed before the size, since shrinking to 640 wide would otherwise run
        // against the full mode's minimum of 820.
        if (wanted.compact) control.set_min_inner_size(start_window_width, 200);
        else control.set_min_inner_size(full_window_min_width, full_window_min_height);
        float x = 0, y = 0, w = 0, h = 0;
        // Read before the resize, while the old centre can still be found: a window 1040 wide at
        // 440 that becomes 640 wide moves to 640.
        bool known = control.outer_rect(x, y, w, h);
        control.set_inner_size(wanted.width, wanted.height);
        if (known) {
            // Keep the window's centre where it was, on the monitor.
            float left = std::max(0.0f, x + w / 2 - wanted.width / 2);
            float top = std::max(0.0f, y + h / 2 - wanted.height / 2);
            float mw = 0, mh = 0;
            if (control.monitor_size(mw, mh)) {
                // The outer max wins, so a window wider than the monitor starts at 0.
                left = std::max(0.0f, std::min(left, mw - wanted.width));
                top = std::max(0.0f, std::min(top, mh - wanted.height - 40));
            }
            control.move_to(left, top);
        }
    }
    state.window_mode = wanted;
}

}  // namespace kalv
