// The status bar's words for a list page that could not be fetched: the
// player's own bilingual message and hint for the failures the window
// knows (no connection, a busy or rate-limited list, a wrong clock), so the
// HTTP client's raw English never reaches the status bar; any other text
// (the list's own answer) is shown as it came. It draws nothing.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

std::string list_error_notice(std::string_view error, bool spanish);

}  // namespace kalv
