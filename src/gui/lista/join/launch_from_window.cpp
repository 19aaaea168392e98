// The launch from the window; see launch_from_window.hpp.
#include "gui/lista/join/launch_from_window.hpp"

#include <algorithm>

#include "gui/state/runner_in_use.hpp"
#include "servers/saved_list.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

std::vector<RunnerRecord> runner_records(const AppState& state) {
    std::vector<RunnerRecord> records;
    records.reserve(state.runners.size());
    for (const RunnerRow& row : state.runners) records.push_back(row.record);
    return records;
}

Result<RunnerSetup> resolve(const AppState& state, const Profile& profile) {
    if (!state.services.resolve_setup) return fail(std::string());
    return state.services.resolve_setup(profile, state.launcher_config, state.local_app_data, runner_records(state));
}

bool blank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

Profile launch_profile(const AppState& state) {
    Profile profile = state.profile;
    if (state.selected_runner && *state.selected_runner < state.runners.size())
        profile.mirn = state.runners[*state.selected_runner].record.program;
    else
        profile.mirn.reset();
    return profile;
}

LaunchRequest launch_request(const AppState& state, const std::string& key, std::optional<ServerLine> line,
                             LaunchOptions options) {
    LaunchRequest request;
    request.profile = launch_profile(state);
    request.settings = state.launcher_config;
    request.local_app_data = state.local_app_data;
    request.candidates = runner_records(state);
    request.player_name = state.player_name;
    request.mode = LaunchMode::join_or_play;
    request.line = std::move(line);
    request.options = std::move(options);
    request.key = key;
    return request;
}

void launch_from_window(AppState& state, const std::string& key, std::optional<ServerLine> line,
                        LaunchOptions options) {
    state.aside_note.reset();
    state.launch_state = launch_state::Launching{};
    LaunchRequest request = launch_request(state, key, std::move(line), std::move(options));
    // The demo never starts a game: the picture stays at "launching".
    if (state.frozen) return;
    if (state.services.start_launch) state.services.start_launch(std::move(request));
}

void apply_runner_choice(AppState& state) {
    for (std::size_t i = 0; i < state.runners.size(); ++i) {
        RunnerRow& row = state.runners[i];
        if (!runner_usable(row)) {
            row.launch_settings.reset();
            continue;
        }
        Profile profile = state.profile;
        profile.mirn = row.record.program;
        row.launch_settings = resolve(state, profile);
    }
}

void refresh_saved_statuses(AppState& state) {
    if (state.services.now) state.last_status_refresh = state.services.now();
    else state.last_status_refresh = Instant{};
    // Copies: a status check may change the state it is given.
    std::vector<std::pair<std::string, std::string>> servers;
    for (const Saved& saved : state.profile.servers)
        if (blank(saved.code) && !saved.address.empty()) servers.emplace_back(saved.address, saved.fingerprint);
    if (!state.services.start_status_check) return;
    for (const auto& [address, fingerprint] : servers) state.services.start_status_check(state, address, fingerprint);
}

JoinServices launch_join_services() {
    JoinServices services;
    services.upsert_saved_server = [](std::vector<Saved>& saved, std::string_view code, std::string_view fingerprint,
                                      std::string_view name) {
        (void)remember_code(saved, code, fingerprint, name);
        trim_saved(saved);
    };
    services.save_app_choices = [](const AppState& state) {
        if (state.services.save_app_choices) state.services.save_app_choices(state);
    };
    services.launch_from_window = [](AppState& state, const std::string& code, const std::string& name,
                                     const LaunchTarget& target) {
        LaunchOptions options;
        options.server_name = name;
        launch_from_window(state, code.empty() ? target.address : code,
                           ServerLine{target.address, target.fingerprint, target.ticket}, std::move(options));
    };
    return services;
}

}  // namespace kalv
