// libFuzzer target for the runner launchers' settings files that the
// launcher reads from the player's disk: the Quendris launcher's
// "config.json" and "launch-options.json" (a repeated key keeps its last
// value) and PELTA's "launcher-config.json". The input is split at its
// first NUL into the two Quendris files; the first part is PELTA's file
// too. Whatever they hold, the readers must keep their promises: runner ids
// are valid ids, launch option names are upper case and values hold no NUL,
// every runner found has a program path. Crashes, sanitizer reports and
// hangs are the other findings.
// fuzz-sources: src/main/quendris.cpp src/runners/candidates.cpp src/runners/kinds.cpp src/main/json_file.cpp src/platform/posix/files.cpp src/util/json.cpp src/util/text.cpp
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "main/quendris.hpp"
#include "runners/candidates.hpp"
#include "util/json.hpp"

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
    for (const RunnerRecord& record : found)
        if (record.program.empty()) std::abort();
    return 0;
}
