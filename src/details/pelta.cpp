// The PELTA runner's details: its settings file (beside the program, else
// in the roaming application data folder when it names this program), the
// installer's registry values and the file version of "pelta-launcher.exe".
// See details.hpp.
#include <system_error>

#include "details/details.hpp"
#include "platform/files.hpp"
#include "platform/json_file.hpp"
#include "platform/pe_version.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPeltaKey = "HKCU\\Software\\PELTA";
constexpr std::string_view kUninstallKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PELTA";
constexpr std::string_view kSettingsName = "launcher-config.json";

// Version information larger than this is not read.
constexpr std::uint64_t kVersionInfoCap = 1 << 20;

const json::Value& member(const json::Value& value, std::string_view name) {
    static const json::Value absent;
    if (!value.is_object()) return absent;
    auto found = value.find(std::string(name));
    return found == value.end() ? absent : *found;
}

std::optional<std::string> trimmed_text(const json::Value& value) {
    if (!value.is_string()) return std::nullopt;
    return std::string(text::trim(value.get_ref<const std::string&>()));
}

// "paths"/name as a path: a non-empty absolute path once trimmed.
std::optional<fs::path> settings_path(const json::Value& settings, std::string_view name) {
    auto text = trimmed_text(member(member(settings, "paths"), name));
    if (!text || text->empty()) return std::nullopt;
    fs::path path(*text);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// The settings beside the program decide alone when that file is there,
// even when it does not read. The roaming copy serves only the program it
// names (or any, when it names none).
std::optional<json::Value> pelta_settings(const fs::path& program, const fs::path& folder,
                                          const std::optional<fs::path>& appdata) {
    if (const fs::path beside = folder / kSettingsName; platform::is_file(beside)) {
        auto value = read_json_file(beside);
        if (!value) return std::nullopt;
        return std::move(*value);
    }
    if (!appdata || !appdata->is_absolute()) return std::nullopt;
    auto value = read_json_file(*appdata / "app.mervo.pelta" / kSettingsName);
    if (!value) return std::nullopt;
    auto named = trimmed_text(member(member(*value, "paths"), "mirnExe"));
    if (named && !named->empty() && !same_path_text(*named, program)) return std::nullopt;
    return std::move(*value);
}

std::optional<std::string> ask(const platform::RegistryReader& reader, std::string_view key,
                               std::string_view value_name) {
    if (!reader) return std::nullopt;
    return reader(key, value_name);
}

// "major.minor.build" of the program's fixed file information.
std::optional<std::string> program_file_version(const fs::path& program) {
    auto info = platform::file_version_info(program, kVersionInfoCap);
    if (!info || !info->fixed) return std::nullopt;
    const auto& v = info->fixed->file_version;
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
}

}  // namespace

RunnerDetails pelta_details(const fs::path& program, const std::optional<fs::path>& appdata,
                            const platform::RegistryReader& reader) {
    const fs::path folder = program.parent_path();
    if (folder.empty()) return RunnerDetails{};

    RunnerDetails details;
    details.family = RunnerFamily::pelta;
    details.root = folder;

    const json::Value settings = pelta_settings(program, folder, appdata).value_or(json::Value());
    if (auto game_dir = settings_path(settings, "gameDir")) {
        if (fs::path game = *game_dir / game_program_name; platform::is_file(game)) {
            details.game = std::move(game);
            details.game_from = GameFrom::pelta_settings;
        }
    }

    // The installer's version belongs to this program only when the
    // installer put PELTA in this very folder.
    bool installed_here = false;
    if (auto install_dir = ask(reader, kPeltaKey, "InstallDir")) {
        std::string_view dir = text::trim(*install_dir);
        installed_here = !dir.empty() && same_path_text(dir, folder);
    }

    if (fs::path launcher = folder / "pelta-launcher.exe"; platform::is_file(launcher)) details.launcher = launcher;

    if (installed_here) {
        if (auto shown = ask(reader, kUninstallKey, "DisplayVersion")) {
            std::string_view trimmed = text::trim(*shown);
            if (!trimmed.empty()) details.version = std::string(trimmed);
        }
    }
    if (!details.version && details.launcher) details.version = program_file_version(*details.launcher);

    if (const json::Value& off = member(member(settings, "launch"), "disableNativeMods"); off.is_boolean())
        details.native_mods_off = off.get<bool>();
    details.mods = settings_path(settings, "modsDir");
    return details;
}

}  // namespace kalv
