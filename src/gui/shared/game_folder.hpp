// The setup screen's check of a game folder the player picked: it must hold
// the game's program (or be that program). Reads only whether that one file
// exists; never lists, creates or changes anything.
#pragma once

#include <filesystem>

#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// The refusal, in both languages.
extern const Bilingual game_program_missing;

// The game program's path: the path itself when its file name is the game
// program's (ASCII case ignored), else the path joined with that name; it
// must be an existing regular file. The error is in the interface language.
Result<std::filesystem::path> check_game_folder(const std::filesystem::path& path);
// The same with the language given (true: Spanish).
Result<std::filesystem::path> check_game_folder(const std::filesystem::path& path, bool spanish);

}  // namespace kalv
