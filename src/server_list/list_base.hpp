// Which list service address every list request of the launcher uses:
// KALV_LIST_URL when it is set and acceptable, else the player's saved
// address when acceptable, else the built-in endpoint. Never fails; an
// unacceptable candidate is passed over silently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalv {

std::string list_base(const std::optional<std::string>& saved);

// The rule itself, with the variable's value given.
std::string list_base_from(const std::optional<std::string>& env_value, const std::optional<std::string>& saved);

}  // namespace kalv
