// Reading the Quendris launcher's folder. See quendris.hpp.
#include "main/quendris.hpp"
#include "platform/files.hpp"

#include <array>
#include <set>
#include <system_error>

#include "platform/json_file.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// The environment variables a runner's launch options may set. Anything
// else (the game folder above all) is the launcher's own business.
constexpr std::array<std::string_view, 15> kRunnerVariables = {
    "MIRN_MODS",          "MIRN_REFLEX",          "MIRN_MODS_DIR",         "MIRN_DATA_DIR",
    "MIRN_FSR_PATH",      "MIRN_UPSCALER",        "MIRN_CACHE_DIR",        "MIRN_RESOLUTION",
    "MIRN_FRAME_RATE",    "MIRN_SHARPENING",      "MIRN_SHADER_REPLACE",   "MIRN_UPSCALER_SCALE",
    "MIRN_FRAME_GENERATOR", "MIRN_FRAME_GENERATION", "MIRN_PIPELINES_LISTED",
};

// Runner ids the Quendris launcher installs by default; the installed ones
// are searched together with them.
constexpr std::array<std::string_view, 5> kUsualRunnerIds = {"mirn", "mirncity", "custom", "custom2", "custom3"};

// Where a runner's program may lie inside its folder, the likeliest first.
constexpr std::array<std::string_view, 3> kProgramPlaces = {"target/release/mirn.exe", "mirn.exe", "bin/mirn.exe"};

// Each failure becomes null, which member() treats like an object without the key, so callers need
// no error path. LauncherJson keeps keys in byte order, and the loops in launcher_launch_options
// get their fixed outcome from that.
LauncherJson read_settings_file(const fs::path& file) {
    auto value = read_json_file(file, {json::RepeatedKeys::last_wins});
    if (!value) return nullptr;
    return LauncherJson(*value);
}

// The member as a JSON value, or null when `value` is no object or lacks it.
const LauncherJson& member(const LauncherJson& value, std::string_view name) {
    // One shared null lets the function return a reference in each case, so lookups can be nested
    // without checks between them. Otherwise the reference points into `value`, which must outlive
    // it.
    static const LauncherJson absent;
    if (!value.is_object()) return absent;
    auto found = value.find(std::string(name));
    return found == value.end() ? absent : *found;
}

// Text of white space only gives an empty string, not nullopt, so callers that need real text also
// test for empty.
std::optional<std::string> trimmed_string(const LauncherJson& value) {
    if (!value.is_string()) return std::nullopt;
    return std::string(text::trim(value.get_ref<const std::string&>()));
}

// The comparison is exact, so the caller upper-cases the name first.
bool is_runner_variable(std::string_view name) {
    for (std::string_view known : kRunnerVariables)
        if (name == known) return true;
    return false;
}

// The runner named by a config member, when its id is valid and its program
// exists.
std::optional<LauncherRunner> runner_named_by(const LauncherSettings& settings, std::string_view name) {
    auto id = trimmed_string(member(settings.config, name));
    if (!id || !is_valid_runner_id(*id)) return std::nullopt;
    auto program = launcher_runner_program(settings, *id);
    // A runner whose program is gone counts as not named at all, so launcher_selected_runner goes
    // on to its next source instead of failing.
    if (!program) return std::nullopt;
    return LauncherRunner{std::move(*program), std::move(*id)};
}

}  // namespace

LauncherSettings load_launcher_settings(const fs::path& folder) {
    return LauncherSettings{
        .folder = folder,
        .config = read_settings_file(folder / "config.json"),
        .launch_options = read_settings_file(folder / "launch-options.json"),
    };
}

bool is_valid_runner_id(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        // Dots and slashes are outside the set, so ".." cannot pass. The written-out ranges do not
        // depend on the locale, and the bytes of a non-ASCII letter fail.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

Result<std::optional<LauncherRunner>> launcher_selected_runner(const LauncherSettings& settings) {
    // The two named choices are tried in this order and end the search, so the several-runners
    // error cannot arise while either of them has a program.
    if (auto chosen = runner_named_by(settings, "SelectedRunnerId")) return chosen;
    if (auto chosen = runner_named_by(settings, "OneClickRunnerId")) return chosen;

    // Byte order, each id once.
    std::set<std::string> ids(kUsualRunnerIds.begin(), kUsualRunnerIds.end());
    if (const LauncherJson& installed = member(settings.config, "InstalledVersions"); installed.is_object()) {
        // Only the keys matter here; the version values are not looked at. An invalid id is
        // skipped without spoiling the others.
        for (const auto& [id, version] : installed.items())
            if (is_valid_runner_id(id)) ids.insert(id);
    }

    std::optional<LauncherRunner> found;
    for (const std::string& id : ids) {
        auto program = launcher_runner_program(settings, id);
        if (!program) continue;
        // The second program found ends the search. With programs for "custom" and "mirn", the set
        // gives "custom" first, "custom2" and "custom3" are passed over, and "mirn" brings the
        // error; either one alone would be returned.
        if (found) return fail(std::string(several_launcher_runners_text));
        found = LauncherRunner{std::move(*program), id};
    }
    return found;
}

std::optional<fs::path> launcher_runner_program(const LauncherSettings& settings, std::string_view id) {
    // The id becomes a folder name: anything but a valid id could climb out
    // of "sources".
    if (!is_valid_runner_id(id)) return std::nullopt;
    // A relative "CustomRunnersDir" counts as absent, so the launcher's folder is used instead.
    const fs::path runners = json_absolute_path(settings.config, "CustomRunnersDir").value_or(settings.folder);
    const fs::path folder = runners / "sources" / std::string(id);
    for (std::string_view place : kProgramPlaces) {
        fs::path program = folder / fs::path(std::string(place));
        // This can fail only when the launcher's folder is itself relative; each place is then
        // skipped and the result is none.
        if (!program.is_absolute()) continue;
        const std::string extension = program.extension().string();
        const std::string name = program.filename().string();
        // The present entries of kProgramPlaces all pass this test. It holds an entry added later
        // to the same program name.
        if (!text::equals_ascii_ci(extension, ".exe") || !text::equals_ascii_ci(name, "mirn.exe")) continue;
        if (platform::is_file(program)) return program;
    }
    return std::nullopt;
}

std::pair<std::string, std::string> launcher_runner_version(const LauncherSettings& settings,
                                                            std::string_view id) {
    const LauncherJson& installed = member(settings.config, "InstalledVersions");
    // When "InstalledVersions" is missing, `installed` is null and the inner lookup gives null
    // too, which ends in the fallback text. The id is matched exactly here, unlike in
    // launcher_launch_options.
    auto version = trimmed_string(member(installed, id));
    if (!version || version->empty()) version = std::string(version_not_reported);
    return {std::string(id), std::move(*version)};
}

std::map<std::string, std::string> launcher_launch_options(const LauncherSettings& settings,
                                                           std::string_view id) {
    std::map<std::string, std::string> chosen;
    const LauncherJson& runners = member(settings.launch_options, "runners");
    if (!runners.is_object()) return chosen;

    const LauncherJson* runner = nullptr;
    for (const auto& [key, value] : runners.items()) {
        // The first match wins. For keys "Mirn" and "mirn" that is "Mirn", since capitals come
        // first in byte order.
        if (text::equals_ascii_ci(key, id)) {
            runner = &value;
            break;
        }
    }
    if (runner == nullptr) return chosen;
    const LauncherJson& env = member(*runner, "env");
    if (!env.is_object()) return chosen;

    for (const auto& [name, value] : env.items()) {
        std::string upper = text::ascii_upper(name);
        if (!is_runner_variable(upper)) continue;
        auto text = trimmed_string(value);
        // An environment value ends at its first NUL, so text holding one could not be passed on
        // whole. A skipped value leaves an earlier spelling's value in place: "MIRN_MODS" set to
        // "1" survives a later "mirn_mods" set to "".
        if (!text || text->empty() || text->find('\0') != std::string::npos) continue;
        chosen[std::move(upper)] = std::move(*text);  // a later spelling of the same name wins
    }
    return chosen;
}

std::optional<fs::path> json_absolute_path(const LauncherJson& value, std::string_view name) {
    auto text = trimmed_string(member(value, name));
    if (!text || text->empty()) return std::nullopt;
    fs::path path(*text);
    // A relative path would depend on the current directory of this process, so it is refused and
    // not resolved. On Windows a path without a drive, such as "\runners", is refused as well.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace kalv
