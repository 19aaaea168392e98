// Game folder check; see game_folder.hpp.
#include "gui/shared/game_folder.hpp"

#include "details/details.hpp"
#include "main/switches.hpp"
#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

// Resolves a picked path to the game program and answers with that path or a refusal naming the
// program. The shorter overload only adds the interface language.
const Bilingual game_program_missing{
    "En esa carpeta no está " + std::string(game_program_name) + ".",
    std::string(game_program_name) + " is not in that folder.",
};

Result<std::filesystem::path> check_game_folder(const std::filesystem::path& path) {
    return check_game_folder(path, spanish_texts());
}

Result<std::filesystem::path> check_game_folder(const std::filesystem::path& path, bool spanish) {
    // Picking the program itself must not append its name a second time.
    const std::filesystem::path candidate =
        text::equals_ascii_ci(path.filename().string(), game_program_name) ? path : path / game_program_name;
    if (platform::is_file(candidate)) return candidate;
    return fail(pick_text(game_program_missing, spanish));
}

}  // namespace kalv
