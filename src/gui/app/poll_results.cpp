// Applying the worker results; see poll_results.hpp.
#include "gui/app/poll_results.hpp"

#include <algorithm>
#include <limits>

#include "gui/app/demo_scene.hpp"
#include "gui/lista/join/launch_from_window.hpp"
#include "gui/lista/join/join_actions.hpp"
#include "gui/lista/list_actions.hpp"
#include "gui/lista/list_error_notice.hpp"
#include "gui/lista/local/local_search.hpp"
#include "gui/lista/local/local_servers.hpp"
#include "main/switches.hpp"

namespace kalv {

const Bilingual report_sent_notice{"Denuncia enviada.", "Report sent."};

namespace {

std::string pick(bool spanish, std::string es, std::string en) { return spanish ? std::move(es) : std::move(en); }

Instant now_of(const AppState& state) { return state.services.now ? state.services.now() : Instant{}; }

void save_choices(const AppState& state) {
    if (state.services.save_app_choices) state.services.save_app_choices(state);
}

bool unfiltered(const PageQuery& query) {
    return query.q.empty() && query.lang.empty() && query.tag.empty() && !query.free && !query.people;
}

std::string loaded_notice(const AppState& state, bool spanish) {
    const std::string held = std::to_string(state.list_rows.size());
    const std::string total = std::to_string(state.list_total);
    return pick(spanish, "Cargados " + held + " de " + total + ".", held + " of " + total + " loaded.");
}

// Whether the notice is a count of loaded rows ("N of M loaded." in either
// language), which must follow the rows when a first page replaces them.
bool is_loaded_notice(std::string_view notice) {
    auto digits_then = [](std::string_view& rest, std::string_view after) {
        std::size_t n = 0;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
        if (n == 0 || !rest.substr(n).starts_with(after)) return false;
        rest.remove_prefix(n + after.size());
        return true;
    };
    std::string_view es = notice;
    if (es.starts_with("Cargados ")) {
        es.remove_prefix(9);
        if (digits_then(es, " de ") && digits_then(es, ".") && es.empty()) return true;
    }
    std::string_view en = notice;
    return digits_then(en, " of ") && digits_then(en, " loaded.") && en.empty();
}

void add_tags(AppState& state, const Row& row) { state.known_tags.insert(row.tags.begin(), row.tags.end()); }

void apply(AppState& state, worker_result::ListPage& message, bool spanish) {
    if (message.request != state.list_generation) return;
    state.more_loading = false;
    const bool first = message.marker <= 1;
    if (!message.page) {
        if (first) state.list_status = list_failed_status;
        state.notice_text = list_error_notice(message.page.error(), spanish);
        return;
    }
    Page& page = message.page->page;
    state.list_status = list_loaded_status;
    state.list_total = page.total;
    if (unfiltered(state.last_query) || page.total > state.largest_total) state.largest_total = page.total;
    state.list_page = std::max<std::uint32_t>(message.marker, 1);
    for (const Row& row : page.servers) {
        add_tags(state, row);
        state.lookups.insert_or_assign(row.code, Result<Row>(row));
    }
    if (first) {
        state.list_rows = std::move(page.servers);
        // A re-sort or a refresh starts the rows again: a count shown from
        // before would no longer be true.
        if (is_loaded_notice(state.notice_text)) state.notice_text = loaded_notice(state, spanish);
        return;
    }
    for (Row& row : page.servers) state.list_rows.push_back(std::move(row));
    state.notice_text = loaded_notice(state, spanish);
}

void apply(AppState& state, worker_result::LanguageList& message) {
    if (!message.languages) return;
    std::uint64_t sum = 0;
    for (const Language& language : message.languages->languages) sum += language.servers;
    const std::uint64_t largest = std::max<std::uint64_t>(sum, state.largest_total);
    state.largest_total =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(largest, std::numeric_limits<std::uint32_t>::max()));
    state.language_counts = std::move(message.languages->languages);
}

void apply(AppState& state, worker_result::CodeRow& message) {
    if (message.row) {
        const Row& row = *message.row;
        add_tags(state, row);
        if (row.code != message.code) {
            // A short code was looked up: the row is known by its own code too,
            // and a page opened under the short code follows it.
            state.lookups.insert_or_assign(row.code, Result<Row>(row));
            if (auto* page = std::get_if<screen::ServerPage>(&state.screen); page && page->key == message.code)
                page->key = row.code;
        }
        bool renamed = false;
        for (Saved& saved : state.profile.servers)
            if (!saved.code.empty() && saved.code == row.code && saved.name != row.name) {
                saved.name = row.name;
                renamed = true;
            }
        if (renamed) save_choices(state);
    }
    state.lookups.insert_or_assign(message.code, std::move(message.row));
}

// The join waits for its resolve while it asks the list for access.
bool awaiting_resolve(const AppState& state, const std::string& code) {
    if (!state.join || state.join->code != code) return false;
    return std::holds_alternative<join_stage::RequestingAccess>(state.join->stage) ||
           std::holds_alternative<join_stage::PreparingFirstJoin>(state.join->stage);
}

void apply(AppState& state, worker_result::Join& message) {
    if (!awaiting_resolve(state, message.code)) return;
    if (!message.target) {
        state.join->stage = resolve_failure(message.target.error());
        return;
    }
    const JoinTarget& resolved = *message.target;
    LaunchTarget target{resolved.address, resolved.fingerprint, resolved.ticket};
    state.join->stage = join_stage::VerifyingServer{};
    state.join->target = target;
    for (const Saved& saved : state.profile.servers)
        if (saved.code == message.code && differs_ignoring_case(saved.fingerprint, resolved.fingerprint)) {
            state.join->stage = JoinFailure(join_failure::FingerprintChanged{resolved.fingerprint});
            return;
        }
    launch_for_join(state, message.code, target, launch_join_services());
}

void apply(AppState& state, worker_result::Report& message, bool spanish) {
    if (!state.report_form || state.report_form->code != message.code) return;
    ReportForm& form = *state.report_form;
    form.sending = false;
    if (message.sent) {
        form.sent = true;
        state.reported_codes.insert(message.code);
        state.notice_text = pick_text(report_sent_notice, spanish);
        return;
    }
    const std::string& error = message.sent.error();
    if (error.contains("already") || error.contains("429") || error.contains("too many")) {
        // The list has it already, or refuses more for now: as good as sent.
        form.sent = true;
        state.reported_codes.insert(message.code);
        return;
    }
    form.error = error;
}

void apply(AppState& state, worker_result::LocalServers& message) {
    set_local_servers(state, std::move(message.rows), watching_local_tab(state));
}

void apply(AppState& state, worker_result::Runners& message) {
    state.detecting_runners = false;
    state.runners = std::move(message.rows);
    apply_runner_choice(state);
    pick_selected_runner(state);
    if (std::holds_alternative<screen::List>(state.screen) && !state.last_status_refresh)
        refresh_saved_statuses(state);
    if (!state.show_checked) {
        state.show_checked = true;
        if (state.services.show_value)
            if (auto value = state.services.show_value()) apply_show_scene(state, *value);
    }
}

void apply(AppState& state, worker_result::Launch& message) {
    if (!std::holds_alternative<launch_state::Launching>(state.launch_state)) return;
    if (!message.report) {
        state.aside_note.reset();
        state.launch_state = launch_state::Failed{message.report.error()};
        if (state.join) state.join->stage = JoinFailure(join_failure::LaunchFailed{message.report.error()});
        apply_runner_choice(state);
        return;
    }
    const LaunchReport& report = *message.report;
    state.aside_note = report.aside;
    if (!report.aside.moved.empty()) state.aside_shown_at = now_of(state);
    const launch_state::Started started{report.started, report.join_pending, report.launcher_open};
    state.launch_state = started;
    bool stamped = false;
    const std::uint64_t unix_now = state.services.unix_now ? state.services.unix_now() : 0;
    for (Saved& saved : state.profile.servers)
        if (saved_key(saved) == message.key || (!saved.address.empty() && saved.address == message.key)) {
            saved.last_access = unix_now;
            stamped = true;
        }
    if (stamped) save_choices(state);
    if (state.join) state.join->stage = join_stage::Ready{started.loading, started.autojoin, started.pelta};
    apply_runner_choice(state);
}

}  // namespace

JoinFailure resolve_failure(const std::string& error) {
    if (error.contains("not this code")) return join_failure::FingerprintMismatch{};
    if (error.contains("not on the list") || error.contains("404") || error.contains("no such") ||
        error.contains("not listed"))
        return join_failure::NotListed{};
    return join_failure::ListError{error};
}

StatusEntry status_entry(const std::optional<ProbeRow>& row) {
    if (!row) return Result<ServerStatus>(fail("no answer"));
    ServerStatus status;
    if (!row->name.empty()) status.name = row->name;
    status.description = row->description;
    status.tags = row->tags;
    status.player_names = row->players;
    status.players = row->shown;
    status.slots = row->max_players;
    status.ping_ms = row->round_trip_ms;
    return Result<ServerStatus>(std::move(status));
}

void apply_worker_result(AppState& state, WorkerResult result, bool spanish) {
    std::visit(
        [&](auto& message) {
            using T = std::decay_t<decltype(message)>;
            if constexpr (std::is_same_v<T, worker_result::ListPage> || std::is_same_v<T, worker_result::Report>)
                apply(state, message, spanish);
            else if constexpr (std::is_same_v<T, worker_result::Probe>)
                state.status_answers.insert_or_assign(message.address, status_entry(message.row));
            else if constexpr (std::is_same_v<T, worker_result::Link>) {
                state.bring_to_front = true;
                if (auto* open = std::get_if<link_message::Open>(&message.message))
                    state.pending_link = std::move(open->code);
            } else
                apply(state, message);
        },
        result);
}

std::size_t poll_results(AppState& state) {
    if (state.progress_rx) (void)state.progress_rx->drain();
    if (!state.results_rx) return 0;
    const bool spanish = spanish_texts();
    std::size_t applied = 0;
    while (auto message = state.results_rx->try_receive()) {
        apply_worker_result(state, std::move(*message), spanish);
        ++applied;
    }
    return applied;
}

}  // namespace kalv
