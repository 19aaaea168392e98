// The console tool: one pass from the command line to an exit status. It
// reads the options, the player's choices and, in later steps, finds and
// chooses a runner, installs the carried modules and starts the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runners/kinds.hpp"
#include "util/result.hpp"

namespace kalv {

// Runs the tool on the arguments after the program name (native strings).
Result<void> run_console(const std::vector<std::string>& args);

// Lists the candidates and asks for a number on the terminal (0: paste a
// path); an absolute program path.
Result<std::filesystem::path> prompt_runner(const std::vector<RunnerRecord>& candidates);
// Asks for an absolute path after the label; quotes around it are dropped.
Result<std::filesystem::path> prompt_path(std::string_view label);
// Whether the error is the missing-game marker of the runner choice.
bool is_missing_game_error(std::string_view error);
// The runner prompt's answer: decimal digits with at most one leading "+",
// within 64 bits (already trimmed).
std::optional<std::uint64_t> parse_choice_number(std::string_view answer);

}  // namespace kalv
