// Building Server cards from the window state: from a list row, a saved
// server, a server found on the local network, and the look-up of a card by
// its key (a long or short code, a local key or a saved address). Reads the
// state only; a card is a snapshot for one frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "build_version.hpp"
#include "gui/app_state.hpp"
#include "gui/lista/server_card.hpp"

namespace kalv {

// A server is joinable when its list version is this one.
inline constexpr std::uint32_t joinable_version = 11;
// This launcher's game build, shown beside a server's.
inline constexpr std::uint32_t our_build = build::build_number;

// First match wins: a local key looks only among the local servers; then
// the saved servers (by code, or by address when they have no code), the
// current list rows by code, and a looked-up row under the key. Exact byte
// comparisons.
std::optional<ServerCard> find_server_card(const AppState& state, std::string_view key);

ServerCard card_from_row(const AppState& state, const Row& row);
ServerCard card_from_saved(const AppState& state, const Saved& saved);
ServerCard card_from_local(const LocalRow& local);

// The saved name; else the name an answered status query reported; else
// the address.
std::string saved_server_title(const AppState& state, const Saved& saved);

}  // namespace kalv
