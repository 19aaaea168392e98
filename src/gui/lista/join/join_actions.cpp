// The join card's button effects; see join_actions.hpp.
#include "gui/lista/join/join_actions.hpp"

#include "main/switches.hpp"

namespace kalv {

const Bilingual discord_link_copied{"Enlace de Discord copiado.", "Discord link copied."};

namespace {

void end_join(AppState& state) {
    state.join.reset();
    state.launch_state = launch_state::None{};
    state.overlay_page = overlay_none;
}

}  // namespace

std::optional<JoinProgress> join_frame(AppState& state, Instant now) {
    if (!state.join) {
        state.overlay_page = overlay_none;
        return std::nullopt;
    }
    promote_first_join(*state.join, state.frozen, now);
    return state.join;
}

void launch_for_join(AppState& state, const std::string& code, const LaunchTarget& target,
                     const JoinServices& services) {
    const std::string join_name = state.join ? state.join->name : std::string();
    std::string name = join_name;
    for (const Saved& s : state.profile.servers)
        if (s.code == code) {
            if (!s.name.empty()) name.clear();  // the saved name stays
            break;
        }
    if (services.upsert_saved_server) services.upsert_saved_server(state.profile.servers, code, target.fingerprint, name);
    if (services.save_saved_servers) services.save_saved_servers(state.profile.servers);
    if (services.save_app_choices) services.save_app_choices(state);
    if (state.join) state.join->stage = join_stage::GettingReady{};
    if (services.launch_from_window) services.launch_from_window(state, code, join_name, target);
}

bool apply_join_button(AppState& state, std::string_view id, const JoinServices& services) {
    return apply_join_button(state, id, services, spanish_texts());
}

bool apply_join_button(AppState& state, std::string_view id, const JoinServices& services, bool spanish) {
    if (id == "stop" || id == "back") {
        end_join(state);
        if (id == "back" && !std::holds_alternative<screen::ServerPage>(state.screen)) state.screen = screen::List{};
        return true;
    }
    if (id == "retry") {
        const std::string key = state.join ? state.join->key : std::string();
        end_join(state);
        if (services.start_join) services.start_join(state, key);
        return true;
    }
    if (id == "report") {
        ReportForm form;
        if (state.join) {
            form.code = state.join->code;
            form.name = state.join->name;
        }
        end_join(state);
        state.report_form = std::move(form);
        state.overlay_page = overlay_report;
        return true;
    }
    if (id == "accept") {
        if (!state.join || !state.join->target) return false;
        const auto* failure = std::get_if<JoinFailure>(&state.join->stage);
        const auto* changed = failure ? std::get_if<join_failure::FingerprintChanged>(failure) : nullptr;
        if (!changed) return false;
        LaunchTarget target = clone_launch_target(*state.join->target);
        target.fingerprint = changed->fingerprint;
        const std::string code = state.join->code;
        launch_for_join(state, code, target, services);
        return true;
    }
    if (id == "mods-back") {
        if (services.bring_mods_back) services.bring_mods_back(state);
        return true;
    }
    if (id == "close") {
        if (services.close_window) services.close_window();
        return true;
    }
    if (id == "join-copy-discord") {
        if (state.join && services.copy_to_clipboard) services.copy_to_clipboard(state.join->discord);
        state.notice_text = pick_text(discord_link_copied, spanish);
        return true;
    }
    return false;
}

}  // namespace kalv
