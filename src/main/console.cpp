#include "main/console.hpp"

#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <system_error>

#include "main/carried_images.hpp"
#include "main/console_options.hpp"
#include "main/json_file.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "main/runner_choice.hpp"
#include "main/say.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "runners/classify.hpp"
#include "runners/kinds.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace {

namespace fs = std::filesystem;

Result<fs::path> current_folder() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return fail(platform::describe(ec));
    return cwd;
}

// The choices file: missing means no choices yet; any other failure to look
// at it ends the run, so a later save can never overwrite a file that was
// only unreadable for a moment.
Result<Profile> load_console_profile(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        std::error_code ec(errno, std::generic_category());
        if (platform::is_not_found(ec)) return Profile{};
        return fail(path.string() + ": " + platform::describe(ec));
    }
    return read_profile(path);
}

void print_runner_list(const std::vector<RunnerRecord>& candidates) {
    if (candidates.empty()) say("No runners found. Use --setup and pick your runner's program.");
    for (const auto& candidate : candidates) {
        auto kind = classify_runner(candidate.program);
        if (!kind) {
            say(kind.error());
            continue;
        }
        std::string line = std::string(runner_label(*kind)) + " | " + path_text(candidate.program) + " | from " +
                           candidate.source;
        if (auto notice = runner_notice(*kind)) line += " | " + pick_text(*notice);
        say(line);
    }
}

}  // namespace

Result<void> run_console(const std::vector<std::string>& args) {
    auto line = read_console_options(args, current_folder);
    if (!line) return fail(line.error());
    if (line->immediate) {
        switch (*line->immediate) {
            case ImmediateOption::usage:
                say(usage_line);
                return {};
            case ImmediateOption::version:
                say(version_line());
                return {};
            case ImmediateOption::verify_bundle:
                if (auto ok = verify_carried_images(); !ok) return ok;
                say("Bundled Kalv build verified.");
                return {};
        }
    }
    ConsoleOptions& options = line->options;
    if (auto ok = check_combinations(options); !ok) return ok;

    auto local = platform::local_app_data();
    if (!local || !local->is_absolute()) return fail("Windows LOCALAPPDATA is unavailable.");
    fs::path app_folder = *local / "Kalv";

    auto profile = load_console_profile(app_folder / "app.json");
    if (!profile) return fail(profile.error());
    if (options.mods_dir) profile->mods = options.mods_dir;

    fs::path launcher_folder =
        options.launcher_dir ? fs::path(*options.launcher_dir) : *local / "QuendrisLauncher";
    LauncherSettings settings = load_launcher_settings(launcher_folder);

    auto program = platform::own_program_path();
    if (!program) return fail(platform::describe(program.error()));
    fs::path program_folder = program->parent_path();
    if (program_folder.empty()) return fail("Missing app folder");

    std::vector<RunnerRecord> candidates = find_runner_candidates(settings, program_folder);

    if (options.list) {
        print_runner_list(candidates);
        return {};
    }

    return fail("Choosing a runner is not available in this build yet.");
}

}  // namespace kalv
