// What two runner families keep about themselves on the PC, read into one
// RunnerDetails record: the PELTA launcher (its settings file, two registry
// values and the file version of its launcher program) and MirnCity (an
// installation folder above "bin" with its build note, console scripts and
// "game-dir.txt"). Also the readers those need: small text files in any of
// the encodings players' PCs leave behind, and the comparison of folder
// paths that the PELTA settings call for.
//
// Nothing here reports an error or writes anything: a missing, unreadable,
// oversized or malformed file, a missing registry value or a value of the
// wrong type only leaves its field empty. Nothing is cached; every call reads
// the files and the registry again. Finding PELTA and MirnCity installations
// for the runner search is in finders.hpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.hpp"
#include "runners/kinds.hpp"

namespace kalv {

// The numbers are those the rest of the launcher stores: never renumber.
enum class RunnerFamily : std::uint8_t {
    mirncity = 0,
    pelta = 1,
    none = 2,  // no details for this program
};

// Where RunnerDetails::game came from.
enum class GameFrom : std::uint8_t {
    game_dir_file = 0,   // MirnCity's "game-dir.txt"
    pelta_settings = 1,  // the PELTA settings' "gameDir"
    not_found = 2,
};

// The name of the game's program, looked for in game folders.
inline constexpr std::string_view game_program_name = "game_scarlett_master.exe";

// Small text files ("BUILD.txt", "game-dir.txt") are read up to this size;
// a longer one counts as unreadable.
inline constexpr std::uint64_t small_text_file_cap = 65536;

struct RunnerDetails {
    RunnerFamily family = RunnerFamily::none;
    // PELTA: the program's folder; MirnCity: the folder above "bin".
    std::optional<std::filesystem::path> root;
    // MirnCity's console scripts present in root, "series-x.cmd" before
    // "series-s.cmd"; empty for PELTA.
    std::vector<std::filesystem::path> consoles;
    std::optional<std::string> version;
    std::optional<std::filesystem::path> game;  // the game's program
    GameFrom game_from = GameFrom::not_found;
    std::optional<std::filesystem::path> launcher;  // "pelta-launcher.exe" beside the PELTA program
    std::optional<std::filesystem::path> mods;      // the mods folder the PELTA settings name
    bool native_mods_off = false;                   // PELTA's own mod loading turned off
    bool operator==(const RunnerDetails&) const = default;
};

// The details of a runner program: PELTA's for kind 3, MirnCity's for kind
// 0, none for every other kind. `appdata` is the user's roaming application
// data folder, where the PELTA settings may also lie (ignored unless
// absolute); `reader` answers the registry questions.
RunnerDetails runner_details(const std::filesystem::path& program, RunnerKind kind,
                             const std::optional<std::filesystem::path>& appdata,
                             const platform::RegistryReader& reader);

// The two readers runner_details picks between.
RunnerDetails pelta_details(const std::filesystem::path& program,
                            const std::optional<std::filesystem::path>& appdata,
                            const platform::RegistryReader& reader);
RunnerDetails mirncity_details(const std::filesystem::path& program);

// True for PELTA details with a launcher program and a version of 0.8 or
// later ("v1", "0.8" and "0.10.2" are; "0.7.9", "0" and "beta" are not).
bool pelta_version_0_8_or_later(const RunnerDetails& details);

// The game program named by "game-dir.txt" in the folder: the first
// non-blank line of a reading of the file (quotes and trailing separators
// dropped), a program path or a folder holding the game's program, taken
// when it is an existing file.
std::optional<std::filesystem::path> read_game_dir_file(const std::filesystem::path& folder);

// The readings of a small text file, the likelier first: one for a UTF-16
// or UTF-8 byte order mark, for pure ASCII and for bytes that are not UTF-8
// (read in the ANSI code page); two for UTF-8 with other characters (the
// UTF-8 text, then the ANSI reading of the same bytes). Always valid UTF-8.
std::vector<std::string> decode_text_file(std::string_view bytes);

// Bytes in the system's ANSI code page as UTF-8 text; empty for an empty
// input or one over 2,147,483,647 bytes.
std::string ansi_to_text(std::string_view bytes);

// The text two folder paths are compared by: the path as text (invalid
// bytes replaced), "/" turned into "\", trailing "\" removed, Unicode
// lower-cased.
std::string folder_key(const std::filesystem::path& path);

// Whether two paths name the same folder by folder_key.
bool same_path_text(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kalv
