// Runner program files for tests: filler with the kind's marker texts.
#include "support/runner_fixtures.hpp"

#include <string_view>

#include "support/temp_dir.hpp"

namespace kalv::test {

namespace {

// Every fixture is exactly this long, whatever its kind.
constexpr std::size_t searched_size = 65536;

// Two kinds have no marker and so get plain filler. The pelta text also contains the texts of mirn
// and mirn_opt_in, since "MIRN_MODS" is the start of "MIRN_MODS_DIR", so changing one of them can
// affect how the others are told apart.
std::string_view markers_of(RunnerKind kind) {
    switch (kind) {
    case RunnerKind::mirn: return "MIRN_NO_MODS";
    case RunnerKind::mirn_opt_in: return "MIRN_MODS";
    case RunnerKind::mirn_no_mods: return "";
    case RunnerKind::pelta: return "MIRN_NO_MODS MIRN_MODS_DIR";
    case RunnerKind::rotwik: return "";
    case RunnerKind::sulbek: return "SULBEK_NO_MODS";
    case RunnerKind::wemo: return "WEMO_NO_MODS";
    case RunnerKind::regandrel: return "GANDREL_MODS regandrel";
    case RunnerKind::harrowmere: return "GANDREL_HOME";
    }
    return "";
}

}  // namespace

std::string runner_content(RunnerKind kind) {
    std::string content = "MZ fixture runner ";
    content += markers_of(kind);
    // The 18-byte prefix and the marker stay at the front, and dots fill the rest; without a
    // marker that is 65518 dots.
    content.resize(searched_size, '.');
    return content;
}

void write_runner(const std::filesystem::path& path, RunnerKind kind) { write_file(path, runner_content(kind)); }

}  // namespace kalv::test
