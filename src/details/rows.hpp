// The logic behind the start screen's runner lists, without drawing: one row
// per runner record (its classification, its details and the launch settings
// the window works out for it), the tab a row is
// shown in, the check of a program the player picks by hand, the program to
// open for a row, and the system folder picker.
//
// Nothing is kept between calls. The refusals of a picked program are
// finished texts in the current language; nothing else is reported. Where
// runners are searched for, and how rows are drawn, is not decided here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "details/details.hpp"
#include "details/runner_setup.hpp"
#include "runners/kinds.hpp"
#include "util/result.hpp"

namespace kalv {

// Source text of a record the player picked by hand.
inline constexpr std::string_view picked_by_you_source = "picked by you";

// One runner as the start screen lists it.
struct RunnerRow {
    RunnerRecord record;
    RunnerDetails details;    // no details when the classification failed
    Result<RunnerKind> kind;  // the classification: a kind or the refusal text
    // What a launch with this runner would use, worked out again whenever
    // the player's choices change: none for a runner that cannot be used,
    // else the setup or the reason there is none.
    std::optional<Result<RunnerSetup>> launch_settings = std::nullopt;
};

// The tabs of the start screen; the numbers are the window's.
enum class RunnerTab : std::uint8_t {
    mirncity = 0,
    pelta = 1,
};

// The tab a row is shown in; `neither` rows are shown in no tab.
enum class RunnerGroup : std::uint8_t {
    mirncity = 0,
    pelta = 1,
    neither = 2,
};

// A program the player picked, once accepted.
struct PickedProgram {
    std::filesystem::path program;
    std::optional<std::string> console;  // "series-x" or "series-s" when a console script was picked
    bool operator==(const PickedProgram&) const = default;
};

// What to open for a row, and whether its path converts to text exactly
// (false when characters had to be replaced).
struct OpenTarget {
    std::filesystem::path path;
    bool valid_text = true;
    bool operator==(const OpenTarget&) const = default;
};

// One row per record, in record order, leaving out "dorrel-launcher.exe"
// and "dorrel.exe". Classifies each program (which may read large files) and
// reads the details of the classified ones with the default registry
// reader; `appdata` is the roaming application data folder.
std::vector<RunnerRow> build_runner_rows(const std::vector<RunnerRecord>& records,
                                         const std::optional<std::filesystem::path>& appdata);

// The family of the row's details when it has one; otherwise decided by the
// kind, where the current program and the player's own picks may also go to
// the MirnCity tab.
RunnerGroup runner_group(const RunnerRow& row, const std::optional<std::filesystem::path>& current_program);

// Checks a program the player picked in a tab: a console script of MirnCity
// stands for the "bin/mirn.exe" beside it, "pelta-launcher.exe" for the
// "pelta.exe" beside it; the program must then be of a kind the tab holds.
Result<PickedProgram> validate_picked_program(const std::filesystem::path& path, RunnerTab tab);

// The console script named `console` (or the first one), else the PELTA
// launcher program, else the runner program itself.
OpenTarget program_to_open(const RunnerRow& row, std::string_view console);

// The system folder picker, with this title; none when the player cancels
// or no picker is available. Blocks until the dialog closes.
std::optional<std::filesystem::path> pick_folder(std::string_view title);

}  // namespace kalv
