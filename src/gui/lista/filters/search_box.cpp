// The search box's logic; see search_box.hpp.
#include "gui/lista/filters/search_box.hpp"

#include <algorithm>

#include "gui/shared/language_label.hpp"
#include "main/switches.hpp"
#include "net/kalv_list/codes.hpp"
#include "util/text.hpp"

namespace kalv {

namespace search_texts {
// Keeps the search box's text and kind in the window state, opens a server from a pasted code or
// line, and filters cards by words and chosen filters. set_search_text classifies the text, and
// code_result_row and row_matches_filter rely on that stored kind, while open_pasted_text
// classifies its argument afresh. Codes are resolved from state.lookups and lines through the
// saved servers; on success both set state.screen.
const Bilingual code_not_found{"Código no encontrado. Revisa que esté bien copiado.",
                               "Code not found. Check that it's copied correctly."};
const Bilingual opened_from_code{"Abierto desde un código.", "Opened from a code."};
const Bilingual looking_up_code{"Buscando el código… Pulsa Abrir de nuevo en un momento.",
                                "Looking up the code… Press Open again in a moment."};
const Bilingual incomplete_code{
    "Código incompleto. Pega el enlace entero del servidor o su código de 6 letras y números.",
    "Incomplete code. Paste the server's whole link or its 6-character code."};
const Bilingual opened_by_line{"Abierto con su línea.", "Opened by its line."};
const Bilingual not_a_code{
    "Ese código no es válido. Pega el enlace del servidor o su código de 6 letras y números.",
    "That's not a valid code. Paste the server's link or its 6-character code."};
}  // namespace search_texts

namespace {

// An unknown code takes two presses: the first starts the look-up and returns the waiting text as
// an error, and a later one finds the answer. An entry without a row means the code was not found.
// The screen changes only when a row is there, so find_server_card can resolve the page's key from
// the same look-up.
Result<void> open_code(AppState& state, const std::string& code, const SearchServices& services, bool spanish) {
    const auto found = state.lookups.find(code);
    if (found == state.lookups.end()) {
        if (services.start_code_lookup) services.start_code_lookup(code);
        return fail(pick_text(search_texts::looking_up_code, spanish));
    }
    if (!found->second) return fail(pick_text(search_texts::code_not_found, spanish));
    state.screen = screen::ServerPage{code};
    state.notice_text = pick_text(search_texts::opened_from_code, spanish);
    return {};
}

// The server is saved first because the page finds its card through the saved entry. A refusal
// returns the store's text and leaves the screen and status answers alone. add_saved_server must
// be set; the other services may be empty and are then skipped.
Result<void> open_line(AppState& state, const pasted::ServerLine& line, const SearchServices& services,
                       bool spanish) {
    std::vector<Saved>& saved = state.profile.servers;
    auto index = services.add_saved_server(saved, line.address + " " + line.fingerprint, "");
    if (!index) return fail(index.error());
    if (services.save_app_choices) services.save_app_choices(state);
    // The page, the status answer and the card all go by the address as the
    // store keeps it, which need not be the letter case it was typed in.
    std::string address = line.address;
    std::string fingerprint = line.fingerprint;
    if (*index < saved.size()) {
        const Saved& entry = saved[*index];
        // find_server_card matches an entry with a code by that code, so a page keyed by its
        // address would miss it. This path starts no status query and leaves the notice as it was.
        if (!entry.code.empty()) {
            state.screen = screen::ServerPage{entry.code};
            return {};
        }
        if (!entry.address.empty()) address = entry.address;
        if (!entry.fingerprint.empty()) fingerprint = entry.fingerprint;
    }
    // Dropping the old answer puts the card back to NotAsked, so an earlier failure or player
    // count does not pass for the new result.
    state.status_answers.erase(address);
    if (services.start_status_check) services.start_status_check(address, fingerprint);
    state.screen = screen::ServerPage{address};
    state.notice_text = pick_text(search_texts::opened_by_line, spanish);
    return {};
}

}  // namespace

void set_search_text(AppState& state, std::string_view text, Instant now) {
    // Without this return, passing the same words every frame would keep moving the change time
    // forward.
    if (state.search_text == text) return;
    state.search_text = std::string(text);
    state.search_kind = classify_input(text);
    if (std::holds_alternative<pasted::Text>(state.search_kind)) state.search_changed_at = now;
}

bool clear_opened_search(AppState& state) {
    state.search_text.clear();
    state.search_kind = pasted::Text{};
    // A refresh the words were waiting for would ask for the empty box anyway.
    state.search_changed_at.reset();
    // last_query still holds what the list was asked with: "abc" there gives true, blanks alone
    // give false.
    return !text::trim(state.last_query.q).empty();
}

Result<void> open_pasted_text(AppState& state, std::string_view text, const SearchServices& services) {
    return open_pasted_text(state, text, services, spanish_texts());
}

Result<void> open_pasted_text(AppState& state, std::string_view text, const SearchServices& services,
                              bool spanish) {
    const PastedInput kind = classify_code_input(text);
    if (const auto* code = std::get_if<pasted::Code>(&kind)) return open_code(state, code->code, services, spanish);
    if (std::holds_alternative<pasted::PartialCode>(kind))
        return fail(pick_text(search_texts::incomplete_code, spanish));
    if (const auto* line = std::get_if<pasted::ServerLine>(&kind)) return open_line(state, *line, services, spanish);
    return fail(pick_text(search_texts::not_a_code, spanish));
}

std::optional<Row> code_result_row(const AppState& state, std::span<const ServerCard> visible) {
    if (!std::holds_alternative<pasted::Text>(state.search_kind)) return std::nullopt;
    const auto code = parse_short_code(state.search_text);
    if (!code) return std::nullopt;
    const auto found = state.lookups.find(*code);
    if (found == state.lookups.end() || !found->second) return std::nullopt;
    const Row& row = *found->second;
    // The look-up goes by short code, but cards are compared by the row's own code, so a server
    // already on show is not listed twice.
    for (const ServerCard& card : visible)
        if (card.code == row.code) return std::nullopt;
    return row;
}

std::string search_needle(std::string_view search_text) { return text::unicode_lower(text::trim(search_text)); }

// Each test can only hide a card. The needle must already be lower-cased: "madrid" is found in the
// name "Madrid Norte", but "Madrid" would not be.
bool row_matches_filter(const AppState& state, std::string_view needle, const ServerCard& card) {
    if (!std::holds_alternative<pasted::Text>(state.search_kind)) return false;
    if (!needle.empty()) {
        bool found = text::unicode_lower(card.name).contains(needle) ||
                     text::unicode_lower(card.description).contains(needle);
        for (const std::string& tag : card.tags) found = found || text::unicode_lower(tag).contains(needle);
        if (!found) return false;
    }
    // A card with no language passes. Local cards and saved ones without a code carry none, so
    // this filter does not hide them.
    if (!state.language_filter.empty() && !card.language.empty() &&
        language_label(card.language).code != state.language_filter)
        return false;
    // Unlike the needle, the chosen tag must equal a whole tag in the same letter case; a card
    // without tags is hidden.
    if (!state.tag_filter.empty() &&
        std::find(card.tags.begin(), card.tags.end(), state.tag_filter) == card.tags.end())
        return false;
    // The larger count decides: 3 players, 20 declared and 20 slots is full and hidden. With 0
    // slots the limit is unknown and the card stays.
    if (state.free_only && card.max_players != 0 && card.counts_known &&
        std::max(card.players, card.declared) >= card.max_players)
        return false;
    // Only players counts here, not declared, so a saved server with no status answer yet is
    // hidden too.
    if (state.people_only && card.players == 0) return false;
    return true;
}

}  // namespace kalv
