// Applying the list workers' answers; see list_results.hpp.
#include "gui/lista/list_results.hpp"

#include <algorithm>

namespace kalv {

namespace {

bool unfiltered(const PageQuery& q) {
    return q.q.empty() && q.lang.empty() && q.tag.empty() && !q.free && !q.people;
}

void apply_page(AppState& state, worker_result::ListPage& message, bool spanish) {
    if (message.request != state.list_generation) return;
    state.more_loading = false;
    if (!message.page) {
        if (message.marker <= 1) state.list_status = 1;
        state.notice_text = message.page.error();
        return;
    }
    Page& page = message.page->page;
    state.list_status = 2;
    state.list_total = page.total;
    if (unfiltered(state.last_query) || page.total > state.largest_total) state.largest_total = page.total;
    state.list_page = std::max<std::uint32_t>(message.marker, 1);
    for (const Row& row : page.servers) {
        state.known_tags.insert(row.tags.begin(), row.tags.end());
        state.lookups.insert_or_assign(row.code, row);
    }
    if (message.marker <= 1) {
        state.list_rows = std::move(page.servers);
    } else {
        for (Row& row : page.servers) state.list_rows.push_back(std::move(row));
        const std::string held = std::to_string(state.list_rows.size()), total = std::to_string(state.list_total);
        state.notice_text = spanish ? "Cargados " + held + " de " + total + "." : held + " of " + total + " loaded.";
    }
}

bool apply_lookup(AppState& state, worker_result::CodeRow& message) {
    bool renamed = false;
    if (message.row) {
        const Row& row = *message.row;
        state.known_tags.insert(row.tags.begin(), row.tags.end());
        if (row.code != message.code) {
            state.lookups.insert_or_assign(row.code, row);
            if (auto* page = std::get_if<screen::ServerPage>(&state.screen); page && page->key == message.code)
                page->key = row.code;
        }
        for (Saved& saved : state.profile.servers)
            if (saved.code == row.code && saved.name != row.name) {
                saved.name = row.name;
                renamed = true;
            }
    }
    state.lookups.insert_or_assign(message.code, std::move(message.row));
    return renamed;
}

}  // namespace

ListResultEffect apply_list_result(AppState& state, WorkerResult& message, bool spanish) {
    ListResultEffect effect;
    if (auto* page = std::get_if<worker_result::ListPage>(&message)) {
        apply_page(state, *page, spanish);
        effect.handled = true;
    } else if (auto* languages = std::get_if<worker_result::LanguageList>(&message)) {
        if (languages->languages) {
            std::uint64_t sum = 0;
            for (const Language& l : languages->languages->languages) sum += l.servers;
            state.largest_total =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(sum, state.largest_total),
                                                                   UINT32_MAX));
            state.language_counts = std::move(languages->languages->languages);
        }
        effect.handled = true;
    } else if (auto* lookup = std::get_if<worker_result::CodeRow>(&message)) {
        effect.save_choices = apply_lookup(state, *lookup);
        effect.handled = true;
    } else if (auto* local = std::get_if<worker_result::LocalServers>(&message)) {
        const bool viewing = state.list_tab == 3 && std::holds_alternative<screen::List>(state.screen) &&
                             state.overlay_page == overlay_none;
        set_local_servers(state, std::move(local->rows), viewing);
        effect.handled = true;
    } else if (auto* probe = std::get_if<worker_result::Probe>(&message)) {
        if (probe->row) {
            ServerStatus status;
            status.name = probe->row->name.empty() ? std::nullopt : std::optional<std::string>(probe->row->name);
            status.description = probe->row->description;
            status.tags = probe->row->tags;
            status.player_names = probe->row->players;
            status.players = probe->row->shown;
            status.slots = probe->row->max_players;
            status.ping_ms = probe->row->round_trip_ms;
            state.status_answers[probe->address] = Result<ServerStatus>(std::move(status));
        } else {
            state.status_answers[probe->address] = Result<ServerStatus>(fail(std::string("no answer")));
        }
        effect.handled = true;
    }
    return effect;
}

}  // namespace kalv
