// The server page's decisions without drawing: which look-up a key asks for
// while there is no card yet, the one sentence shown meanwhile, and the
// report form the page opens when its panel asks for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/state/app_state.hpp"
#include "gui/lista/common/server_card.hpp"
#include "util/bilingual.hpp"

namespace kalv {

// For a key without a card: the key itself when it begins with "kalv" (at
// least 4 bytes) or is a valid short code (as typed), else none.
std::optional<std::string> page_lookup_code(std::string_view key);

// What the page says while it has no card for the key.
Bilingual server_page_message(const AppState& state, std::string_view key);

// The report form for the card: already reported when its code is in
// `reported_codes` (the look-alike flag then off), else the card's flag.
ReportForm report_form_for(const AppState& state, const ServerCard& card);

}  // namespace kalv
