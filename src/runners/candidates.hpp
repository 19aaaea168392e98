// Building the list of runner candidates: a list of Runner records without
// two records for the same program, and the searches that feed it (the
// runner programs in a folder and its usual sub-folders, a shallow scan of a
// folder's sub-folders, the PELTA launcher's settings file, and any JSON
// settings tree whose texts point at runner programs).
//
// Everything here is quiet: unreadable folders, malformed JSON, missing
// fields, relative paths and missing files add nothing and report nothing.
// Which sources are searched, in what order, and which runner is then chosen
// is decided by the callers; the programs' kinds are not looked at here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runners/kinds.hpp"
#include "util/json.hpp"

namespace kalv {

// Source text of the programs named by the PELTA launcher's settings file.
inline constexpr std::string_view pelta_launcher_source = "the PELTA launcher";

// Entries of one folder looked at by `scan_runner_folder`, at most.
inline constexpr std::size_t runner_scan_entry_cap = 200;

// Deepest level of a settings tree that `collect_runners_from_json` visits
// (the value passed in is level 0).
inline constexpr int runner_json_max_depth = 6;

// Appends a record for `program`, unless a record with the same `path_key`
// is already there: then only that record's missing `mods` is filled in with
// the given one, and the given program and source are dropped.
void add_runner(std::vector<RunnerRecord>& list, const std::filesystem::path& program,
                std::string_view source, const std::optional<std::filesystem::path>& mods);

// The runner programs present (as regular files) in the folder itself, then
// in "bin", then in "target/release"; within each, in the fixed order of the
// runner program names.
std::vector<std::filesystem::path> runner_programs_in(const std::filesystem::path& folder);

// Adds the programs of `runner_programs_in(folder)`, then those of each
// immediate sub-folder (real folders only, not links to folders), looking at
// no more than the first 200 entries the file system gives.
void scan_runner_folder(std::vector<RunnerRecord>& list, const std::filesystem::path& folder,
                        std::string_view source);

// Reads one PELTA launcher settings file ("launcher-config.json") and adds
// the runner it names (or the "pelta.exe" beside it) with its mods folder;
// the game executable it names fills a record's missing `game`.
void read_pelta_config(std::vector<RunnerRecord>& list, const std::filesystem::path& config_file);

// Walks a settings tree (levels 0 to 6; object members in byte order of their
// keys) and adds every runner program its texts name, directly or as a folder
// holding runner programs. Callers pass depth 0.
void collect_runners_from_json(std::vector<RunnerRecord>& list, const json::Value& value, int depth,
                               std::string_view source);

// The member `key` of `object` as a path: its text trimmed of Unicode white
// space, when that is a non-empty absolute path; none when the member is
// missing, not a text, empty after trimming or relative (or `object` is not
// an object).
std::optional<std::filesystem::path> config_path_field(const json::Value& object, std::string_view key);

}  // namespace kalv
