#include "entry/console.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <filesystem>
#include <system_error>

#include "main/carried_images.hpp"
#include "entry/console_options.hpp"
#include "main/data_folder.hpp"
#include "platform/json_file.hpp"
#include "main/launch.hpp"
#include "main/profile.hpp"
#include "main/quendris.hpp"
#include "main/runner_choice.hpp"
#include "main/say.hpp"
#include "main/state_files.hpp"
#include "platform/console.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "runners/classify.hpp"
#include "runners/kinds.hpp"
#include "util/bilingual.hpp"
#include "util/text.hpp"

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

// One line from standard input; end of input reads as an empty line.
Result<std::string> read_answer() {
    if (std::fflush(stdout) != 0) return fail(platform::describe(std::error_code(errno, std::generic_category())));
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF && std::ferror(stdin)) return fail(platform::describe(std::error_code(errno, std::generic_category())));
    return line;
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

bool is_missing_game_error(std::string_view error) { return error == missing_game_marker; }

Result<fs::path> prompt_path(std::string_view label) {
    std::fputs((std::string(label) + ": ").c_str(), stdout);
    auto answer = read_answer();
    if (!answer) return fail(answer.error());
    std::string_view text = text::trim(*answer);
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    fs::path path{std::string(text)};
    if (!path.is_absolute()) return fail("An absolute file path is required.");
    return path;
}

Result<fs::path> prompt_runner(const std::vector<RunnerRecord>& candidates) {
    constexpr std::string_view own_label = "Runner program (mirn.exe, pelta.exe, gandrel.exe, Rotwik.exe, sulbek.exe...)";
    if (candidates.empty()) return prompt_path(own_label);
    say("Runners found on this PC:");
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        auto kind = classify_runner(candidates[i].program);
        say("  " + std::to_string(i + 1) + ". " + path_text(candidates[i].program) + " (" +
            (kind ? std::string(runner_label(*kind)) : std::string("unknown")) + ", from " + candidates[i].source + ")");
    }
    std::fputs("Type the number of the runner you play with, or 0 to paste another: ", stdout);
    auto answer = read_answer();
    if (!answer) return fail(answer.error());
    auto number = parse_choice_number(text::trim(*answer));
    if (!number || *number > candidates.size()) return fail("That isn't a number from the list.");
    if (*number == 0) return prompt_path(own_label);
    return candidates[*number - 1].program;
}

std::optional<std::uint64_t> parse_choice_number(std::string_view answer) {
    if (answer.starts_with('+')) answer.remove_prefix(1);
    if (answer.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : answer) {
        if (c < '0' || c > '9') return std::nullopt;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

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
    const std::optional<fs::path> loaded_mods_folder = profile->mods;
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

    const fs::path app_json = app_folder / "app.json";
    const std::optional<fs::path> loaded_mods = loaded_mods_folder;
    if (options.runner) profile->mirn = options.runner;
    if (options.console) {
        profile->console = options.console;
        if (auto saved = write_profile(*profile, app_json); !saved) return saved;
    }

    auto setup = detect_runners(*profile, settings, *local, candidates);
    const bool ask = options.setup || (!setup && !options.check && platform::stdin_is_interactive());
    if (ask) {
        if (!setup) say(setup.error());
        auto picked = prompt_runner(candidates);
        if (!picked) return fail(picked.error());
        profile->mirn = *picked;
        if (auto second = detect_runners(*profile, settings, *local, candidates);
            !second && is_missing_game_error(second.error())) {
            auto game = prompt_path("Game executable (game_scarlett_master.exe)");
            if (!game) return fail(game.error());
            profile->game = *game;
        }
        setup = detect_runners(*profile, settings, *local, candidates);
        if (!setup) return fail(setup.error());
        // A --mods-dir of this run is used, not stored.
        Profile stored = *profile;
        stored.mods = loaded_mods;
        if (auto saved = write_profile(stored, app_json); !saved) return saved;
    }
    if (!setup) return fail(setup.error());

    describe_setup(*setup);
    if (options.check) return {};

    if (options.name) {
        auto saved = save_player_name(mods_data_folder(setup->local_data), *options.name);
        if (!saved) return fail(saved.error());
    }
    const LaunchMode mode = options.open_mods      ? LaunchMode::open_mods
                            : options.install_only ? LaunchMode::install_only
                                                   : LaunchMode::join_or_play;
    auto report = launch_game(*setup, mode, options.join, LaunchOptions{});
    if (!report) return fail(report.error());
    if (report->launcher_open)
        say("PELTA is open: press Play there.");
    else if (report->started)
        say("Runner started.");
    else if (!options.open_mods)
        say("Kalv is installed. Start the game from your usual launcher.");
    return {};
}

}  // namespace kalv
