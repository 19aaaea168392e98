// The list screen's actions; see list_actions.hpp.
#include "gui/lista/list_actions.hpp"

#include <chrono>

#include "gui/lista/join/launch_from_window.hpp"
#include "gui/lista/common/server_cards.hpp"
#include "main/data_folder.hpp"
#include "main/player_name.hpp"
#include "main/runner_choice.hpp"
#include "net/identity.hpp"
#include "server_list/list_base.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

void replace_all(std::string& text, std::string_view needle, std::string_view by) {
    if (needle.size() <= 2) return;
    std::size_t at = 0;
    while ((at = text.find(needle, at)) != std::string::npos) {
        text.replace(at, needle.size(), by);
        at += by.size();
    }
}

// The host of "host:port" ("[v6]:port" too), brackets trimmed.
std::string_view host_of(std::string_view address) {
    std::string_view host = address;
    if (auto colon = address.rfind(':'); colon != std::string_view::npos) host = address.substr(0, colon);
    if (host.starts_with('[')) host.remove_prefix(1);
    if (host.ends_with(']')) host.remove_suffix(1);
    return host;
}

}  // namespace

PageQuery list_query(const AppState& state, std::uint32_t page) {
    PageQuery q;
    if (std::holds_alternative<pasted::Text>(state.search_kind)) q.q = state.search_text;
    q.lang = state.language_filter;
    q.tag = state.tag_filter;
    if (state.sort_by_name) q.sort = "name";
    q.free = state.free_only;
    q.people = state.people_only;
    q.page = page;
    q.per = list_page_size;
    return q;
}

std::string list_address(const AppState& state) {
    return list_base(state.profile.list.empty() ? std::nullopt : std::optional<std::string>(state.profile.list));
}

void refresh_list(AppState& state) {
    const std::string base = list_address(state);
    ++state.list_generation;
    state.list_rows.clear();
    state.list_total = 0;
    state.list_page = 0;
    state.more_loading = false;
    state.search_changed_at.reset();
    state.list_loading = true;
    state.list_status = 0;
    state.last_query = list_query(state, 1);
    if (state.list_workers.page) state.list_workers.page(base, state.last_query, state.list_generation);
    if (state.list_workers.languages) state.list_workers.languages(base);
}

void load_more(AppState& state) {
    if (state.more_loading || state.list_status != 2 || state.list_rows.size() >= state.list_total) return;
    state.more_loading = true;
    const PageQuery query = list_query(state, state.list_page + 1);
    if (state.list_workers.page) state.list_workers.page(list_address(state), query, state.list_generation);
}

void start_code_lookup(AppState& state, const std::string& code, Instant now) {
    const std::string base = list_address(state);
    if (base.empty()) return;
    if (auto started = state.lookups_started.find(code); started != state.lookups_started.end()) {
        const auto whole_seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started->second).count();
        if (whole_seconds <= 14) return;
    }
    state.lookups_started[code] = now;
    if (state.list_workers.lookup) state.list_workers.lookup(base, code);
}

void start_status_check(AppState& state, const std::string& address, const std::string& fingerprint) {
    state.status_answers[address] = std::nullopt;  // checking
    if (state.list_workers.status) state.list_workers.status(address, fingerprint);
}

const Bilingual choose_name_before_join{"Elige un nombre antes de entrar.", "Choose a name before you join."};

void start_join(AppState& state, const std::string& key, Instant now, bool spanish) {
    const auto card = find_server_card(state, key);
    if (!card) return;
    if (!check_player_name(state.player_name)) {
        state.name_input = state.player_name;
        state.name_message = pick_text(choose_name_before_join, spanish);
        state.overlay_page = overlay_name_entry;
        return;
    }
    state.overlay_page = overlay_join;
    JoinProgress join;
    join.key = card->key;
    join.code = card->code;
    join.name = card->name;
    if (card->entry == "approval" || card->entry == "staff" || card->entry == "discord") join.access = card->entry;
    join.discord = card->discord;
    join.started_at = now;
    join.official = card->official;
    if (!card->version_ok) {
        join.stage = JoinFailure(join_failure::VersionMismatch{});
        state.join = std::move(join);
        return;
    }
    if (!card->code.empty()) {
        const std::filesystem::path key_file = identity_key_path(current_data_folder(state));
        std::error_code error;  // metadata that cannot be read counts as no key yet
        join.first_join = !std::filesystem::exists(key_file, error);
        state.join = std::move(join);
        if (state.list_workers.join) state.list_workers.join(list_address(state), key_file, card->code);
        return;
    }
    // A saved line or a server of the local network: no list to ask.
    Saved target;
    bool found = false;
    if (card->origin == CardOrigin::Remote)
        for (const Saved& saved : state.profile.servers)
            if (saved_key(saved) == card->key) {
                target = saved;
                found = true;
                break;
            }
    if (!found) {
        target.address = card->address;
        target.fingerprint = card->fingerprint;
    }
    join.stage = join_stage::GettingReady{};
    state.join = std::move(join);
    LaunchOptions options;
    options.server_name = card->name;
    launch_from_window(state, saved_key(target).empty() ? card->key : saved_key(target),
                       ServerLine{target.address, target.fingerprint, ""}, options);
}

LookupError classify_lookup_error(std::string_view text) {
    if (text.contains("not this code")) return lookup_error::NotThisCode{};
    if (text.contains("not on the list") || text.contains("404") || text.contains("no such") ||
        text.contains("not listed"))
        return lookup_error::NotListed{};
    return lookup_error::Other{std::string(text)};
}

std::string mask_server_identity(std::string_view text, std::string_view address, std::string_view fingerprint) {
    std::string out(text);
    const std::string upper = text::ascii_upper(fingerprint);
    for (std::string_view needle : {address, fingerprint, std::string_view(upper), host_of(address)})
        replace_all(out, needle, "…");
    return out;
}

bool differs_ignoring_case(std::string_view a, std::string_view b) {
    if (a.empty()) return false;
    if (a.size() != b.size()) return true;
    return text::ascii_upper(a) != text::ascii_upper(b);
}

std::filesystem::path data_folder_base(const AppState& state) {
    if (state.runner_launch && *state.runner_launch) return (*state.runner_launch)->local_data;
    std::optional<std::filesystem::path> program = state.profile.mirn;
    if (state.selected_runner && *state.selected_runner < state.runners.size())
        program = state.runners[*state.selected_runner].record.program;
    return runner_local_data(state.profile, program, state.local_app_data);
}

std::filesystem::path current_data_folder(const AppState& state) { return mods_data_folder(data_folder_base(state)); }

bool follow_data_folder(AppState& state,
                        const std::function<std::optional<std::string>(const std::filesystem::path&)>& read_name) {
    std::filesystem::path base = data_folder_base(state);
    if (!state.data_base) {
        state.data_base = std::move(base);
        return false;
    }
    if (*state.data_base == base) return false;
    state.data_base = std::move(base);
    if (read_name)
        if (auto name = read_name(mods_data_folder(*state.data_base))) {
            state.player_name = *name;
            if (state.overlay_page != overlay_name_entry) state.name_input = *name;
        }
    state.mods_startup_done = false;
    return true;
}

}  // namespace kalv
