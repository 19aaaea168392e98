// The vocabulary of runner programs: the record of one runner found on the
// PC, the runner kinds with their display labels and notices, the program
// names a runner can have, the comparison key of runner program paths, and
// the product's own module files that may lie in a mods folder. Telling
// which kind a program is lives in classify.hpp; finding runners on the PC
// and reading their settings is done elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/bilingual.hpp"

namespace kalv {

// One runner program found on the PC. Its kind is not stored: it is
// computed by classify_runner when needed.
struct RunnerRecord {
    std::filesystem::path program;              // the runner's program file (absolute)
    std::string source;                         // where it was found, shown beside the path
    std::optional<std::filesystem::path> mods;  // mods folder named by the runner's own settings
    std::optional<std::filesystem::path> game;  // game program named by the runner's own settings
    bool operator==(const RunnerRecord&) const = default;
};

// The numbers are stored and compared (the window groups runners by them,
// the launch maps them to a name for the game): never renumber.
enum class RunnerKind : std::uint8_t {
    mirn = 0,          // MIRN that loads mods, or one too small or unreadable to tell
    mirn_opt_in = 1,   // MIRN that loads mods only when this launcher starts it
    mirn_no_mods = 2,  // MIRN that cannot load mods at all
    pelta = 3,
    rotwik = 4,
    sulbek = 5,
    wemo = 6,
    regandrel = 7,
    harrowmere = 8,
};

// The kind of a stored number; none outside 0..8.
std::optional<RunnerKind> runner_kind_from_number(std::uint8_t number);

// The label the window shows beside a runner ("MIRN", "PELTA", ...); "?" for
// a value outside the enumeration.
std::string_view runner_label(RunnerKind kind);

// What the player must know about a kind before using it; none for the
// kinds that need no warning. The caller picks the language's half.
std::optional<Bilingual> runner_notice(RunnerKind kind);

// The file names a runner program can have, in the order a folder is
// searched for them. Compared without regard to ASCII case.
inline constexpr std::array<std::string_view, 7> runner_program_names = {
    "mirn.exe", "pelta.exe", "Rotwik.exe", "sulbek.exe", "wemo.exe", "gandrel.exe", "Brisklet.exe",
};

// Whether the path's file name is one of runner_program_names (ASCII case
// ignored). False when the path has no file name or the name is not UTF-8.
bool is_runner_program_name(const std::filesystem::path& path);

// Whether the file name is the maker's launcher ("dorrel-launcher.exe" or
// "dorrel.exe", ASCII case ignored); a name that is not UTF-8 is not.
bool is_maker_launcher(const std::filesystem::path& path);

// The text two runner program paths are compared by: the path as text
// (invalid bytes replaced), ASCII lower-cased, every "/" turned into "\".
// Two programs are the same runner when their keys are equal.
std::string path_key(const std::filesystem::path& path);

// The product's module files present in a mods folder, in this order:
// kalv.dll, tovy.dll, kalv_host.dll, tovy_host.dll directly in the folder,
// then kalv/kalv.dll and tovy/tovy.dll. Only existing regular files count
// (a link is followed; a folder of that name does not count). The tovy
// names are older copies of the same modules.
std::vector<std::filesystem::path> module_files_in(const std::filesystem::path& folder);

}  // namespace kalv
