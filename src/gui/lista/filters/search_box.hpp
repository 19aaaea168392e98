// The list screen's search box: classifying its text as it changes, what
// "Open" does with a pasted code, link or server line, the looked-up row
// shown above the list, and the filter the saved and local tabs apply.
// Changes only the state it is given; the look-up, the status check, the
// saved-server store and saving the choices are the caller's services,
// passed in.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/state/app_state.hpp"
#include "gui/lista/common/server_card.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// What Open needs of the rest of the window.
struct SearchServices {
    // Starts the look-up of a code; its answer lands in `lookups`.
    std::function<void(const std::string& code)> start_code_lookup;
    // Starts a status query of a server named by its line.
    std::function<void(const std::string& address, const std::string& fingerprint)> start_status_check;
    // Adds or updates the saved server of a line ("address:port fingerprint")
    // and gives its index, or the store's own refusal text.
    std::function<Result<std::size_t>(std::vector<Saved>& saved, std::string_view line, std::string_view name)>
        add_saved_server;
    // Writes the app's choices (the saved servers with them).
    std::function<void(const AppState& state)> save_app_choices;
};

// The texts Open answers with.
namespace search_texts {
extern const Bilingual code_not_found;
extern const Bilingual opened_from_code;
extern const Bilingual looking_up_code;
extern const Bilingual incomplete_code;
extern const Bilingual opened_by_line;
extern const Bilingual not_a_code;
}  // namespace search_texts

// Stores a changed text and its kind; search words also note `now` (the
// list refreshes a moment after the last change). The same text again
// changes nothing.
void set_search_text(AppState& state, std::string_view text, Instant now);

// Empties the search box once its code or server line opened a server.
// True when the list on show was asked with search words (typed while the
// code was still incomplete, say) and must be asked again without them.
bool clear_opened_search(AppState& state);

// Open (or Enter) on a pasted text. Ok: a server page is open (with its
// notice, if any). An error is the player's message in the given language.
Result<void> open_pasted_text(AppState& state, std::string_view text, const SearchServices& services, bool spanish);
Result<void> open_pasted_text(AppState& state, std::string_view text, const SearchServices& services);

// The looked-up row of a short code typed as search words, unless a visible
// card already shows that server.
std::optional<Row> code_result_row(const AppState& state, std::span<const ServerCard> visible);

// The search text as the filter compares it: trimmed and lower-cased.
std::string search_needle(std::string_view search_text);

// Whether a card of the saved or local tabs stays visible under the search
// box and the filters. `needle` is search_needle of the box's text.
bool row_matches_filter(const AppState& state, std::string_view needle, const ServerCard& card);

}  // namespace kalv
