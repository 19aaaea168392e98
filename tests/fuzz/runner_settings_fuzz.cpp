// libFuzzer target for the runner launchers' settings files that the
// launcher reads from the player's disk: the Quendris launcher's
// "config.json" and "launch-options.json" (a repeated key keeps its last
// value), PELTA's "launcher-config.json", MirnCity's launcher "config.json"
// and build note, and the runners' own text files (read as UTF-16 with a
// byte order mark, UTF-8 or the ANSI code page). The input is split at its
// first NUL into the two Quendris files; the first part is also each of the
// other files. Whatever they hold, the readers must keep their promises:
// runner ids are valid ids, launch option names are upper case and values
// hold no NUL, every runner found has a program path, a text file's
// readings are UTF-8. Crashes, sanitizer reports and hangs are the other
// findings.
// fuzz-sources: src/main/quendris.cpp src/details/finders.cpp src/details/details.cpp src/details/mirncity.cpp src/details/pelta.cpp src/platform/pe_version.cpp src/platform/posix/pe_version_file.cpp src/details/text_files.cpp src/platform/codepage.cpp src/platform/posix/registry.cpp src/platform/posix/env.cpp src/runners/candidates.cpp src/runners/kinds.cpp src/platform/json_file.cpp src/platform/posix/files.cpp src/util/json.cpp src/util/text.cpp
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "details/details.hpp"
#include "details/finders.hpp"
#include "main/quendris.hpp"
#include "runners/candidates.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace fs = std::filesystem;

namespace {

// One folder for the whole run, beside nothing else.
const fs::path& folder() {
    static const fs::path path = [] {
        fs::path p = fs::temp_directory_path() / ("kalv-fuzz-settings-" + std::to_string(::getpid()));
        fs::create_directories(p);
        static const fs::path made = p;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        return p;
    }();
    return path;
}

void put(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kalv;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view config = input.substr(0, nul);
    const std::string_view options = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    put(folder() / "config.json", config);
    put(folder() / "launch-options.json", options);
    put(folder() / "launcher-config.json", config);
    fs::create_directories(folder() / "MirnCityLauncher");
    put(folder() / "MirnCityLauncher" / "config.json", config);
    put(folder() / "game-dir.txt", config);
    fs::create_directories(folder() / "bin");
    put(folder() / "BUILD.txt", config);

    const LauncherSettings settings = load_launcher_settings(folder());
    if (auto selected = launcher_selected_runner(settings); selected && *selected) {
        if (!is_valid_runner_id((*selected)->id) || (*selected)->program.empty()) std::abort();
    }
    for (std::string_view id : {"mirn", "custom", "MIRN", ""}) {
        for (const auto& [name, value] : launcher_launch_options(settings, id)) {
            for (char c : name)
                if (c >= 'a' && c <= 'z') std::abort();
            if (value.empty() || value.find('\0') != std::string::npos) std::abort();
        }
        (void)launcher_runner_version(settings, id);
        (void)launcher_runner_program(settings, id);
    }
    (void)json_absolute_path(settings.config, "GameExe");

    std::vector<RunnerRecord> found;
    read_pelta_config(found, folder() / "launcher-config.json");
    if (auto tree = json::parse(config)) collect_runners_from_json(found, *tree, 0, "QuendrisLauncher");
    find_mirncity_launcher_runners(found, folder());
    for (const RunnerRecord& record : found)
        if (record.program.empty()) std::abort();

    const std::vector<std::string> readings = decode_text_file(config);
    if (readings.empty() || readings.size() > 2) std::abort();
    for (const std::string& reading : readings)
        if (!text::is_valid_utf8(reading)) std::abort();
    if (!text::is_valid_utf8(ansi_to_text(config))) std::abort();
    (void)read_game_dir_file(folder());
    // The runners' own details read those files where their programs are.
    (void)mirncity_details(folder() / "bin" / "mirn.exe");
    (void)pelta_details(folder() / "pelta.exe", folder(),
                        [](std::string_view, std::string_view) { return std::optional<std::string>(); });
    return 0;
}
