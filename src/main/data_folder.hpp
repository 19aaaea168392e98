// The data folder that the game modules read (the player's name, the last
// server, key bindings, set-aside records) and its one-time move from the
// folder name of earlier releases ("tovy") to the current one ("kalv"),
// both under "mirn/mods-data" of a base folder. The move is quiet: it never
// fails its caller, who always gets a folder to use, and it is not logged.
// Moves are serialised across threads and processes, and a copy is built
// beside the new folder and only renamed into place when whole, so two
// first calls at once cannot lose the player's data. Writing the files of
// the data folder is in state_files.hpp.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "util/result.hpp"

namespace kalv {

// The file left in the old folder after a move; while it is there the old
// folder is not moved again.
inline constexpr const char* moved_marker_name = "MOVED-TO-KALV.txt";
inline constexpr const char* moved_marker_text =
    "Kalv moved this folder to ..\\kalv. Nothing here is used any more; the player's data is there.\n";
// The lock file in "mods-data" that serialises moves between processes.
inline constexpr const char* move_lock_name = ".kalv-move.lock";

struct MoveOutcome {
    enum class Kind {
        nothing,     // no old folder, or it already holds the marker
        both_exist,  // the new folder already has entries; the old one is left alone
        moved,       // the old folder was renamed to the new one
        copied,      // the old folder's tree was copied; the old files stay
        failed,      // see `failure`
    };
    Kind kind = Kind::nothing;
    std::string failure;  // failed: "rename: {}; copy: {}" (or "lock: {}" when moves could not be serialised)
    bool operator==(const MoveOutcome&) const = default;
};

struct DataFolderChoice {
    std::filesystem::path folder;  // the folder to use
    MoveOutcome outcome;
};

// Renames a folder; an empty code on success. Injected by tests to make the
// move's rename of the old folder fail (the copy's own rename of its
// finished temporary folder is always the system's).
using FolderRename = std::function<std::error_code(const std::filesystem::path& from,
                                                   const std::filesystem::path& to)>;

// The data folder under `base` (the runner's local application data
// folder, `RunnerSetup::local_data`): base / "mirn" / "mods-data" / "kalv",
// after moving an old "tovy" folder there once. Never fails and never
// blocks long: a failed move leaves the old folder in use while the new one
// is empty or missing, and the next call tries again. The folder returned
// need not exist yet (write_state_file creates it). Safe to call from any
// thread and from several processes at once.
std::filesystem::path mods_data_folder(const std::filesystem::path& base);

// The move itself, in the "mods-data" folder `parent`: the folder to use and
// what happened. Calls that may move are serialised, within the process and
// with other processes (a lock file in `parent`), and look again under the
// lock, so a second caller finds the move done.
DataFolderChoice move_old_data_folder(const std::filesystem::path& parent);
DataFolderChoice move_old_data_folder(const std::filesystem::path& parent, const FolderRename& rename);

// True when the folder can be listed and holds at least one entry.
bool folder_has_entries(const std::filesystem::path& folder);

// Copies the tree under `from` into `to` (created with its parents). Folders
// are copied recursively, symbolic links as links (never followed), anything
// else as a file; nothing in `to` is replaced. The first error stops the copy
// and is returned as the system's text; what was copied so far stays.
Result<void> copy_folder_tree(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kalv
