// The list screen's actions that start slow work: a fresh list, the next
// page, the look-up of a code, a server's status (the local-network search
// is gui/lista/local/).
// Each checks the state, records what it started and calls one worker
// starter of `state.list_workers`; none waits for an answer. Also the list
// service address they use and the small text rules the result poll needs
// (look-up error kinds, masking a server's identity in an error text).
// Applying the answers is not done here.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "gui/state/app_state.hpp"
#include "gui/state/instant.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// Rows asked for per page of the public list.
inline constexpr std::uint32_t list_page_size = 50;

// The query of one page from the list view: the search words (only while
// the box holds search words), the filters, name order and the page.
PageQuery list_query(const AppState& state, std::uint32_t page);

// KALV_LIST_URL, else the saved address, else the built-in one.
std::string list_address(const AppState& state);

// A new generation of the public list: rows and totals cleared, page 1 and
// the language counts asked for.
void refresh_list(AppState& state);

// The next page, unless one is on its way, the list is not loaded or every
// matching row is here.
void load_more(AppState& state);

// The row of a code, unless its look-up started 14 whole seconds ago or
// less.
void start_code_lookup(AppState& state, const std::string& code, Instant now);

// A status query of a server line; its answer replaces the entry, which
// shows as checking meanwhile.
void start_status_check(AppState& state, const std::string& address, const std::string& fingerprint);

// "Elige un nombre antes de entrar." / "Choose a name before you join."
extern const Bilingual choose_name_before_join;

// Join on a row or a server page: the player's name is checked (the name
// editor opens when it is not usable), the join card opens, and a listed
// server's code is resolved, while a saved line or a local server goes
// straight to the launch. A server of another version fails the join at
// once; a key without a card does nothing.
void start_join(AppState& state, const std::string& key, Instant now, bool spanish);

// What a failed look-up means for the join.
namespace lookup_error {
struct NotThisCode {
    bool operator==(const NotThisCode&) const = default;
};
struct NotListed {
    bool operator==(const NotListed&) const = default;
};
struct Other {
    std::string text;
    bool operator==(const Other&) const = default;
};
}  // namespace lookup_error
using LookupError = std::variant<lookup_error::NotThisCode, lookup_error::NotListed, lookup_error::Other>;

LookupError classify_lookup_error(std::string_view text);

// The error text with the server's address, fingerprint (both cases) and
// host replaced by "…" wherever they occur; parts of 2 bytes or fewer are
// left alone.
std::string mask_server_identity(std::string_view text, std::string_view address, std::string_view fingerprint);

// False when `a` is empty; else whether the texts differ beyond ASCII case.
bool differs_ignoring_case(std::string_view a, std::string_view b);

// The base of the data folder, by the rule a launch follows
// (runner_local_data): the selected runner's local data when its launch
// settings are known, else the rule applied to the Profile and the selected
// (or stored) runner program.
std::filesystem::path data_folder_base(const AppState& state);

// The data folder the launch uses (the name, the identity key, the
// set-aside records): mods_data_folder of data_folder_base.
std::filesystem::path current_data_folder(const AppState& state);

// Follows a change of the data folder's base (another runner chosen, or
// `local_app_data` set in app.json): records the new base, takes the
// player's name stored there (the name stays when none is stored there;
// the name field is left alone while the name entry is open) and has the
// start-up return of set-aside mods look again. The first call only records
// the base. Returns whether the base changed.
bool follow_data_folder(AppState& state,
                        const std::function<std::optional<std::string>(const std::filesystem::path&)>& read_name);

}  // namespace kalv
