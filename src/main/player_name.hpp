// The rules for the player's name: white space normalised, 3 to 24
// characters of letters, digits, spaces, "_", "-" and ".", starting with a
// letter or a digit, and not one of the game's placeholder names. Pure
// rules only; storing the name in the data folder is in state_files.hpp.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// The name with every run of white space (Unicode) made one space and the
// ends trimmed, or the message of the first rule it breaks, in both
// languages. Invalid UTF-8 is replaced by U+FFFD first, which no rule lets
// through.
std::expected<std::string, Bilingual> check_player_name(std::string_view text);

// check_player_name with the message in the current language.
Result<std::string> validate_player_name(std::string_view text);

}  // namespace kalv
