// Tables of the runner kinds and the small path rules that go with runner
// programs. Pure except module_files_in, which asks the file system whether
// each candidate file exists.
#include "runners/kinds.hpp"

#include <system_error>

#include "platform/json_file.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

std::optional<RunnerKind> runner_kind_from_number(std::uint8_t number) {
    if (number > static_cast<std::uint8_t>(RunnerKind::harrowmere)) return std::nullopt;
    return static_cast<RunnerKind>(number);
}

std::string_view runner_label(RunnerKind kind) {
    switch (kind) {
        case RunnerKind::mirn:
        case RunnerKind::mirn_opt_in:
        case RunnerKind::mirn_no_mods: return "MIRN";
        case RunnerKind::pelta: return "PELTA";
        case RunnerKind::rotwik: return "Rotwik";
        case RunnerKind::sulbek: return "Sulbek";
        case RunnerKind::wemo: return "Wemo";
        case RunnerKind::regandrel: return "ReGandrel";
        case RunnerKind::harrowmere: return "Harrowmere";
    }
    return "?";
}

std::optional<Bilingual> runner_notice(RunnerKind kind) {
    switch (kind) {
        case RunnerKind::mirn_opt_in:
            return Bilingual{"Este MIRN solo carga mods si lo abre esta app: entra desde aquí.",
                             "This MIRN loads mods only when this app starts it: join from here."};
        case RunnerKind::mirn_no_mods:
            return Bilingual{
                "Este MIRN no carga mods, así que Kalv no funciona en él. Usa MirnCity, PELTA u otro.",
                "This MIRN can't load mods, so Kalv can't run on it. Use MirnCity, PELTA or another one."};
        case RunnerKind::wemo:
            return Bilingual{"Wemo se abre como siempre: aquí solo se instala.",
                             "Start Wemo the way you always do: this app only installs."};
        case RunnerKind::regandrel:
            return Bilingual{"ReGandrel solo carga mods si lo abre esta app: entra desde aquí.",
                             "ReGandrel loads mods only when this app starts it: join from here."};
        default: return std::nullopt;
    }
}

bool is_runner_program_name(const fs::path& path) {
    std::u8string name = path.filename().u8string();
    std::string_view bytes(reinterpret_cast<const char*>(name.data()), name.size());
    if (bytes.empty() || !text::is_valid_utf8(bytes)) return false;
    for (std::string_view known : runner_program_names)
        if (text::equals_ascii_ci(bytes, known)) return true;
    return false;
}

std::string path_key(const fs::path& path) {
    std::string key = text::ascii_lower(path_text(path));
    for (char& c : key)
        if (c == '/') c = '\\';
    return key;
}

std::vector<fs::path> module_files_in(const fs::path& folder) {
    const fs::path candidates[] = {
        folder / "kalv.dll",         folder / "tovy.dll",         folder / "kalv_host.dll",
        folder / "tovy_host.dll",    folder / "kalv" / "kalv.dll", folder / "tovy" / "tovy.dll",
    };
    std::vector<fs::path> found;
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) found.push_back(candidate);
    }
    return found;
}

bool is_maker_launcher(const std::filesystem::path& path) {
    std::u8string name = path.filename().u8string();
    std::string_view bytes(reinterpret_cast<const char*>(name.data()), name.size());
    if (!text::is_valid_utf8(bytes)) return false;
    return text::equals_ascii_ci(bytes, "dorrel-launcher.exe") || text::equals_ascii_ci(bytes, "dorrel.exe");
}

}  // namespace kalv
