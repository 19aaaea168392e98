// The console tool: one pass from the command line to an exit status. It
// reads the options, the player's choices and, in later steps, finds and
// chooses a runner, installs the carried modules and starts the game.
#pragma once

#include <string>
#include <vector>

#include "util/result.hpp"

namespace kalv {

// Runs the tool on the arguments after the program name (native strings).
Result<void> run_console(const std::vector<std::string>& args);

}  // namespace kalv
