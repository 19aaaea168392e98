// Building the runner commands and preparing the Qeo key file.
#include "main/runner_commands.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <system_error>

#include "main/data_folder.hpp"
#include "platform/json_file.hpp"
#include "main/say.hpp"
#include "platform/files.hpp"
#include "platform/random.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// What a runner kind removes from the inherited environment and what it
// fixes; empty names mean nothing.
struct KindVariables {
    // The removed name is taken out of the environment even when the setup sets nothing in its
    // place; fixed_value counts only when fixed_name isn't empty.
    std::string_view removed;
    std::string_view fixed_name;
    std::string_view fixed_value;
};

KindVariables variables_of(RunnerKind kind) {
    switch (kind) {
    case RunnerKind::mirn:
    case RunnerKind::mirn_opt_in:
    case RunnerKind::pelta:
    case RunnerKind::rotwik: return {"", "MIRN_NO_MODS", "0"};
    case RunnerKind::mirn_no_mods: return {};
    case RunnerKind::sulbek: return {"SULBEK_NO_MODS", "", ""};
    case RunnerKind::wemo: return {"WEMO_NO_MODS", "", ""};
    case RunnerKind::regandrel: return {"GANDREL_NO_MODS", "GANDREL_MODS", "1"};
    case RunnerKind::harrowmere: return {"GANDREL_NO_MODS", "", ""};
    }
    // Reached only by a value outside the enumerators; it then changes no variable.
    return {};
}

// The command's output: a second descriptor of the log; its errors: the
// log itself.
Result<void> send_output_to(platform::Command& command, LogFile game_log) {
    // Output and errors each own a descriptor, so closing one leaves the other open. The duplicate
    // is made before the log is moved away, and a failure here returns with the command untouched.
    auto output = platform::duplicate_handle(game_log.fd());
    if (!output) return fail(platform::describe(output.error()));
    command.output = std::move(*output);
    command.errors = std::move(game_log);
    return {};
}

// Turns one random byte into one character by its remainder over the 62 in the alphabet: 65 % 62 =
// 3 gives 'd'. The buffer limits count to 16; a larger count or a failed random source gives
// nullopt, never a shorter string.
std::optional<std::string> random_letters(std::size_t count) {
    static constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<std::uint8_t, 16> bytes{};
    if (count > bytes.size() || !platform::fill_random(bytes)) return std::nullopt;
    std::string letters;
    for (std::size_t i = 0; i < count; ++i) letters.push_back(alphabet[bytes[i] % alphabet.size()]);
    return letters;
}

}  // namespace

// Game modules read these strings, so they are a contract and don't simply follow the enumerators:
// both moddable mirn kinds share "mirn", and harrowmere goes out as "gandrel".
std::string_view kind_name(RunnerKind kind) {
    switch (kind) {
    case RunnerKind::mirn:
    case RunnerKind::mirn_opt_in: return "mirn";
    case RunnerKind::mirn_no_mods: return "noloader";
    case RunnerKind::pelta: return "pelta";
    case RunnerKind::rotwik: return "rotwik";
    case RunnerKind::sulbek: return "sulbek";
    case RunnerKind::wemo: return "wemo";
    case RunnerKind::regandrel: return "regandrel";
    case RunnerKind::harrowmere: return "gandrel";
    }
    return "mirn";
}

Result<platform::Command> runner_command(const RunnerSetup& setup, LogFile game_log) {
    // Both folders are checked before the header is written, so a setup without them leaves the
    // log untouched.
    const fs::path game_folder = setup.game_program.parent_path();
    if (game_folder.empty()) return fail("Missing game folder");
    const fs::path runner_folder = setup.runner_program.parent_path();
    if (runner_folder.empty()) return fail("Missing runner folder");

    const std::string header = "\n[Kalv] Runner: " + std::string(kind_name(setup.kind)) +
                               " | mods folder: " + path_text(setup.mods_folder) + "\n";
    if (auto written = platform::write_all(game_log.fd(), header); !written)
        return fail("Could not write the game log: " + platform::describe(written.error()));

    platform::Command command;
    command.program = setup.runner_program;
    command.no_window = true;
    // The log is moved into the command here; the header had to be written before, and nothing
    // below may use game_log.
    if (auto sent = send_output_to(command, std::move(game_log)); !sent) return fail(sent.error());
    command.working_folder = runner_folder;

    const bool rotwik = setup.kind == RunnerKind::rotwik;
    command.arguments = {rotwik ? "play" : "run", setup.game_program.native()};
    if (!rotwik) command.arguments.push_back("--execute");

    const KindVariables variables = variables_of(setup.kind);
    // The calls run from general to specific: the inherited name is removed, the setup's entries
    // follow, then this kind's fixed value, then the resolved paths. A launcher option
    // MIRN_NO_MODS=1 for a mirn runner is thus followed by the fixed "0". Moving the loop down
    // would give the launcher's options the last word.
    if (!variables.removed.empty()) command.remove_env(std::string(variables.removed));
    for (const auto& [name, value] : setup.environment) command.set_env(name, value);
    if (!variables.fixed_name.empty())
        command.set_env(std::string(variables.fixed_name), std::string(variables.fixed_value));
    command.set_env("LOCALAPPDATA", setup.local_data.native());
    command.set_env("MIRN_GAME_DIR", game_folder.native());
    command.set_env("MIRN_GAME_EXE", setup.game_program.native());
    // These two kinds learn the explicit folder only through a variable, each under its own name.
    // It is the client folder, the same path describe_setup shows as "Mods".
    if (setup.kind == RunnerKind::mirn_opt_in) command.set_env("MIRN_MODS", setup.client_folder.native());
    if (setup.kind == RunnerKind::pelta) command.set_env("MIRN_MODS_DIR", setup.client_folder.native());
    if (setup.data_folder) command.set_env("MIRN_DATA_DIR", setup.data_folder->native());
    if (setup.cache_folder) command.set_env("MIRN_CACHE_DIR", setup.cache_folder->native());
    return command;
}

// Unlike runner_command, a header line that can't be written doesn't stop the launch. Only the
// script's path comes in, so the setup's variables, data and cache folders don't reach the script
// through this command.
Result<platform::Command> script_command(const fs::path& script, LogFile game_log, const EnvLookup& env) {
    const std::string shown = path_text(script);
    // cmd expands %NAME% even inside quotes, a double quote would end the quoted path early, and a
    // line break would end the command. D:\100%\series-x.cmd is therefore refused.
    if (shown.find_first_of("\n\r\"%") != std::string::npos)
        return fail(pick_text("La ruta de " + shown + " tiene caracteres que cmd no admite.",
                              "The path of " + shown + " has characters cmd can't take."));
    (void)platform::write_all(game_log.fd(), "\n[Kalv] Runner: mirn | script: " + shown + "\n");

    // A relative ComSpec counts as unset. SystemRoot=C:\Windows then gives
    // C:\Windows\System32\cmd.exe; with neither variable usable there is no guess at a default
    // folder.
    std::optional<fs::path> interpreter = env_absolute_path("ComSpec", env);
    if (!interpreter) {
        if (auto root = env_absolute_path("SystemRoot", env)) interpreter = *root / "System32" / "cmd.exe";
    }
    if (!interpreter) return fail("Windows' cmd.exe is unavailable.");
    const fs::path folder = script.parent_path();
    if (folder.empty()) return fail("Missing MirnCity folder");

    platform::Command command;
    command.program = *interpreter;
    // The script starts in its own folder, so relative paths inside it resolve there and not in
    // the launcher's folder.
    command.working_folder = folder;
    if (auto sent = send_output_to(command, std::move(game_log)); !sent) return fail(sent.error());
    // On Windows the script goes on the command line inside doubled quotes,
    // which cmd /c takes off again; an argument vector hands the same path
    // over whole.
    command.arguments = {"/d", "/c", script.native()};
    command.no_window = true;
    return command;
}

Result<void> prepare_qeo_keys(const RunnerSetup& setup) {
    // Other runners need no key file, so this is a success, and callers can run it before any
    // launch without checking the kind.
    if (!qeo_folder(setup.runner_program)) return {};
    const fs::path folder = mods_data_folder(setup.local_data);
    std::error_code ec;
    // An existing folder is not an error for create_directories, so later launches pass through
    // here.
    fs::create_directories(folder, ec);
    if (ec) return fail(platform::describe(ec));
    // The check below uses symlink_status, which doesn't follow links: a link named keys.txt whose
    // target is gone still counts as present and is left alone.
    const fs::path target = folder / qeo_keys_name;

    // The file is written whole under a name of its own and then moved to
    // "keys.txt" only when nothing of that name exists, so a write that
    // fails half-way never leaves an empty key file that would be kept for
    // good.
    if (!fs::exists(fs::symlink_status(target, ec))) {
        // The random part keeps two launches at the same moment from writing the same staged file,
        // for example ".keys.txt.aB3dE9". It sits in the target's folder, so the move is a rename
        // within one directory.
        auto letters = random_letters(6);
        if (!letters) return fail("Cannot prepare the Qeo menu binding: no random source");
        const fs::path staged = folder / (".keys.txt." + *letters);
        if (auto written = platform::write_file_replacing(staged, qeo_keys_text); !written)
            return fail(written.error());
        // Another launch may have created keys.txt since the check. The move then reports
        // file_exists, the staged copy is removed and the other file stands, which counts as
        // success; other errors are returned. The result of the removal is ignored so that the
        // move's error is the one reported.
        auto moved = platform::rename_noreplace(staged, target);
        if (!moved) {
            fs::remove(staged, ec);
            if (moved.error() != std::errc::file_exists)
                return fail("Cannot prepare the Qeo menu binding: " + platform::describe(moved.error()));
        }
    }
    // Said on each Qeo launch that gets this far, whether the file was just created or already
    // there.
    say("Qeo: Home opens Kalv for new profiles; existing key bindings are preserved.");
    return {};
}

}  // namespace kalv
