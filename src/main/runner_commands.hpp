// The two runner start commands that need more than a program and one
// argument: the runner program running the game program, and a MirnCity
// start script run through the Windows command interpreter. Both send the
// runner's output to the game log; the first also fixes the runner's own
// environment variables. Also the Qeo runner's key bindings file, prepared
// before any launch. The commands are returned unstarted: the game launch
// adds the game's own variables and starts them.
#pragma once

#include <filesystem>
#include <string_view>

#include "main/game_log.hpp"
#include "main/runner_choice.hpp"
#include "details/runner_setup.hpp"
#include "platform/process_start.hpp"
#include "runners/kinds.hpp"
#include "util/result.hpp"

namespace kalv {

// The runner's name as the game modules read it ("TOVY_RUNNER"), by kind.
std::string_view kind_name(RunnerKind kind);

// The runner program with "run <game> --execute" ("play <game>" for
// Rotwik), in the runner's folder, with the runner's and the setup's
// variables. Writes a header line to the game log first. The log is
// consumed: the command keeps it for its output and errors; on an error it
// is closed.
Result<platform::Command> runner_command(const RunnerSetup& setup, LogFile game_log);

// The script through the command interpreter ("ComSpec", else "SystemRoot"
// and System32\cmd.exe, each only when absolute) with "/d", "/c" and the
// script path as one argument, in the script's folder. A path the
// interpreter would misread (line breaks, double quotes, percent signs) is
// refused before anything is written. The log is consumed as above.
Result<platform::Command> script_command(const std::filesystem::path& script, LogFile game_log,
                                         const EnvLookup& env = process_env());

// The key bindings the Qeo runner gets for a new profile.
inline constexpr std::string_view qeo_keys_name = "keys.txt";
inline constexpr std::string_view qeo_keys_text = "menu=HOME\nconsole=F8\n";

// For the Qeo runner only: creates "keys.txt" in the data folder of the
// setup's local data when nothing of that name is there yet, and says that
// existing bindings are kept. An existing file is never changed. The file
// appears whole or not at all: a failed write leaves no file behind, so the
// next launch tries again.
Result<void> prepare_qeo_keys(const RunnerSetup& setup);

}  // namespace kalv
