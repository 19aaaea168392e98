// Server cards from the window state; see server_cards.hpp.
#include "gui/lista/common/server_cards.hpp"

namespace kalv {

namespace {

// Builds ServerCard values from a list row, a saved entry or a local row, reading the window state
// and never changing it. A caller holding only a key goes through find_server_card, which picks
// the source and hands over to the matching builder. A saved entry whose code has been looked up
// ends in card_from_row, while one without a code takes its details from the status answer under
// its address. Fields a source cannot fill keep ServerCard's defaults.
const ServerStatus* answered_status(const AppState& state, const std::string& address) {
    const auto found = state.status_answers.find(address);
    // An entry that is itself unset has no result yet; one that is set but holds nothing is a
    // failed query. Both give null here, while card_from_saved tells them apart.
    if (found == state.status_answers.end() || !found->second || !*found->second) return nullptr;
    return &**found->second;
}

}  // namespace

ServerCard card_from_row(const AppState& state, const Row& row) {
    ServerCard card;
    card.key = row.code;
    card.code = row.code;
    card.short_code = row.short_code;
    card.name = row.name;
    card.description = row.description;
    card.tags = row.tags;
    card.language = row.language;
    card.entry = row.entry;
    card.discord = row.discord;
    card.players = row.players;
    card.declared = row.declared;
    card.max_players = row.max_players;
    card.build = row.build;
    card.version_ok = row.version == joinable_version;
    card.official = row.official;
    card.lookalike = row.lookalike;
    card.counts_known = true;
    // The star and the last join come from the profile, not from the row. The first saved entry
    // with this code wins; with none, the card keeps 0 and no star.
    for (const Saved& s : state.profile.servers)
        if (s.code == row.code) {
            card.last_access = s.last_access;
            card.favourite = s.favorite;
            break;
        }
    card.status = CardStatus::NotAsked;
    card.origin = CardOrigin::Remote;
    return card;
}

// The stored name comes first, then a non-empty name from the status answer, then the address.
std::string saved_server_title(const AppState& state, const Saved& saved) {
    if (!saved.name.empty()) return saved.name;
    if (const ServerStatus* status = answered_status(state, saved.address))
        if (status->name && !status->name->empty()) return *status->name;
    return saved.address;
}

ServerCard card_from_saved(const AppState& state, const Saved& saved) {
    if (!saved.code.empty()) {
        const auto looked = state.lookups.find(saved.code);
        // The row's name replaces the saved one too: an entry saved as "Friends" shows the row's
        // name once its look-up holds a row.
        if (looked != state.lookups.end() && looked->second) return card_from_row(state, *looked->second);
        ServerCard card;
        card.key = saved.code;
        card.code = saved.code;
        card.name = saved.name.empty() ? saved.code : saved.name;
        card.version_ok = true;
        card.favourite = saved.favorite;
        card.last_access = saved.last_access;
        return card;
    }
    ServerCard card;
    card.key = saved.address;
    card.address = saved.address;
    card.fingerprint = saved.fingerprint;
    card.name = saved_server_title(state, saved);
    card.entry = "line";
    card.version_ok = true;
    card.favourite = saved.favorite;
    card.last_access = saved.last_access;
    const auto found = state.status_answers.find(saved.address);
    // With no entry, or an unset one, the card stays NotAsked and counts_known stays false, so its
    // zero counts are not a real "0 players".
    if (found != state.status_answers.end() && found->second) {
        if (!*found->second) {
            card.status = CardStatus::NoAnswer;
        } else {
            const ServerStatus& status = **found->second;
            card.description = status.description;
            card.tags = status.tags;
            card.player_names = status.player_names;
            card.players = status.players;
            card.declared = status.players;
            card.max_players = status.slots;
            card.ping_ms = status.ping_ms;
            card.counts_known = true;
            card.status = CardStatus::Answered;
        }
    }
    return card;
}

ServerCard card_from_local(const LocalRow& local) {
    ServerCard card;
    card.key = local.code;
    card.address = local.address;
    card.fingerprint = local.fingerprint;
    card.description = local.description;
    card.tags = local.tags;
    card.player_names = local.players;
    card.name = local.name.empty() ? local.address : local.name;
    card.entry = "local";
    card.players = local.shown;
    card.declared = local.shown;
    card.max_players = local.max_players;
    card.version_ok = local.version == joinable_version;
    card.counts_known = true;
    card.status = CardStatus::Answered;
    card.origin = local.loopback ? CardOrigin::ThisPc : CardOrigin::LocalNetwork;
    return card;
}

std::optional<ServerCard> find_server_card(const AppState& state, std::string_view key) {
    if (is_local_row_code(key)) {
        for (const LocalRow& local : state.local_servers)
            if (local.code == key) return card_from_local(local);
        return std::nullopt;
    }
    // A saved entry with a code answers to that code only, never to its address. Saved entries go
    // before list rows, so a key in both is built by card_from_saved.
    for (const Saved& s : state.profile.servers)
        if (s.code.empty() ? s.address == key : s.code == key) return card_from_saved(state, s);
    for (const Row& row : state.list_rows)
        if (row.code == key) return card_from_row(state, row);
    // Look-ups can be keyed by a short code, which the comparison with row.code above does not
    // match. The card's key is then the row's code, not the key asked for.
    const auto looked = state.lookups.find(std::string(key));
    if (looked != state.lookups.end() && looked->second) return card_from_row(state, *looked->second);
    return std::nullopt;
}

}  // namespace kalv
