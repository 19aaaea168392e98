// The per-frame decisions; see frame_steps.hpp.
#include "gui/state/frame_steps.hpp"

#include <algorithm>

namespace kalv {

const Bilingual opened_from_link_notice{"Abierto desde un enlace.", "Opened from a link."};

namespace {

std::optional<std::uint8_t> join_stage_of(const AppState& state) {
    if (!state.join) return std::nullopt;
    return join_stage_value(state.join->stage);
}

}  // namespace

bool join_running(const AppState& state) {
    auto stage = join_stage_of(state);
    return stage && *stage >= 6 && *stage <= 9;
}

bool join_busy(const AppState& state) {
    auto stage = join_stage_of(state);
    return stage && *stage >= 6 && *stage <= 10;
}

bool launch_pending(const AppState& state) {
    return std::holds_alternative<launch_state::Launching>(state.launch_state);
}

bool take_pending_link(AppState& state, bool spanish) {
    if (std::holds_alternative<screen::Start>(state.screen) || !state.pending_link || launch_pending(state) ||
        join_running(state))
        return false;
    std::string link = std::move(*state.pending_link);
    state.pending_link.reset();
    state.overlay_page = overlay_none;
    state.report_form.reset();
    state.notice_text = pick_text(opened_from_link_notice, spanish);
    state.screen = screen::ServerPage{std::move(link)};
    return true;
}

bool status_refresh_due(const AppState& state, Instant now) {
    return !state.last_status_refresh || now - *state.last_status_refresh > status_refresh_every;
}

bool keep_update_toast(AppState& state, Instant now) {
    if (!state.update_toast) return false;
    if (!state.update_toast->second && now - state.update_toast->shown_at > toast_lifetime) {
        state.update_toast.reset();
        return false;
    }
    return true;
}

bool list_idle(const AppState& state) {
    const bool status_pending = std::any_of(state.status_answers.begin(), state.status_answers.end(),
                                            [](const auto& entry) { return !entry.second.has_value(); });
    return state.list_status != list_loading_status && !state.more_loading && !launch_pending(state) &&
           !status_pending && !join_running(state) && !state.detecting_runners;
}

void freeze_input(RawInput& input) {
    std::erase_if(input.events, [](const InputEvent& e) {
        return e.kind == InputKind::PointerMove || e.kind == InputKind::PointerButton || e.kind == InputKind::Scroll;
    });
    input.events.push_back(InputEvent{InputKind::PointerGone});
}

std::optional<double> repaint_delay(const AppState& state) {
    std::optional<double> delay;
    if (state.update_progress) delay = repaint_download;
    else if (std::holds_alternative<screen::Start>(state.screen)) {
        if (state.detecting_runners) delay = repaint_moving;
    } else {
        delay = list_idle(state) ? repaint_list_idle : repaint_moving;
    }
    if (state.update_toast) delay = std::min(delay.value_or(repaint_toast), repaint_toast);
    return delay;
}

}  // namespace kalv
