// Extra environment variables the player's runner settings name, copied onto
// the runner's command. The launcher's own environment wins, and the mods,
// data and cache folder variables are never taken from there (the launch
// sets those itself). Reads the launcher's environment; changes only the
// given command.
#pragma once

#include <map>
#include <string>

#include "platform/process_start.hpp"

namespace kalv {

// For each (name, value) in name order: skipped when the name is
// MIRN_MODS, MIRN_MODS_DIR, MIRN_DATA_DIR or MIRN_CACHE_DIR (exact case),
// when the launcher's environment already has it (even empty), or when it
// cannot be an environment entry at all (empty name, "=" or NUL in the name,
// NUL in the value); otherwise set on the command.
void copy_runner_env(platform::Command& command, const std::map<std::string, std::string>& variables);

}  // namespace kalv
