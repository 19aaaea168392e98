// The data folder move. A first call checks without locking, since every
// state it can stop at (no old folder, a marked one, a filled new folder)
// is final; only a call that may have to move takes the process's mutex
// and then the lock file in "mods-data", and checks again under them. The
// copy fallback fills a fresh temporary sibling that is renamed to the new
// name only when complete, so the new folder is never partly written and a
// failed copy removes nothing but its own temporary folder.
#include "main/data_folder.hpp"

#include <mutex>
#include <optional>
#include <random>

#include "platform/file_lock.hpp"
#include "platform/files.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

std::error_code plain_rename(const fs::path& from, const fs::path& to) {
    // A folder only ever replaces an empty folder, so this cannot drop data.
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
}

std::string random_letters() {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof alphabet - 2);
    std::string s;
    for (int i = 0; i < 6; ++i) s.push_back(alphabet[pick(gen)]);
    return s;
}

// A new empty folder beside `target`, made by this call (never one that
// already existed).
Result<fs::path> make_temporary_sibling(const fs::path& target) {
    std::error_code ec;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate =
            target.parent_path() / std::string(".").append(target.filename().string()).append("-copy-").append(random_letters());
        if (fs::create_directory(candidate, ec)) return candidate;
        if (ec) return fail(platform::describe(ec));
    }
    return fail(platform::describe(std::make_error_code(std::errc::file_exists)));
}

bool is_real_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

bool exists_at_all(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Copies `from` into a temporary sibling of `to` and renames it to `to`.
// On failure the temporary folder is removed (only it: it was made by this
// call), and `to` is never touched, so a partial copy that cannot be removed
// is never taken for the new folder.
Result<void> copy_into_place(const fs::path& from, const fs::path& to) {
    auto temporary = make_temporary_sibling(to);
    if (!temporary) return fail(temporary.error());
    auto copied = copy_folder_tree(from, *temporary);
    if (copied) {
        // Replaces `to` only when it is an empty folder; a filled one makes
        // the rename fail and stays as it is.
        if (std::error_code ec = plain_rename(*temporary, to); ec) copied = fail(platform::describe(ec));
    }
    if (!copied) {
        std::error_code ignored;
        fs::remove_all(*temporary, ignored);
    }
    return copied;
}

DataFolderChoice failed(const fs::path& old_folder, const fs::path& new_folder, std::string failure) {
    return {folder_has_entries(new_folder) ? new_folder : old_folder, {MoveOutcome::Kind::failed, std::move(failure)}};
}

// Steps that end without moving; nullopt when a move is needed.
std::optional<DataFolderChoice> no_move_needed(const fs::path& old_folder, const fs::path& new_folder) {
    if (!platform::is_folder(old_folder)) return DataFolderChoice{new_folder, {MoveOutcome::Kind::nothing, {}}};
    if (exists_at_all(old_folder / moved_marker_name))
        return DataFolderChoice{new_folder, {MoveOutcome::Kind::nothing, {}}};
    if (folder_has_entries(new_folder)) return DataFolderChoice{new_folder, {MoveOutcome::Kind::both_exist, {}}};
    return std::nullopt;
}

}  // namespace

bool folder_has_entries(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    return !ec && it != fs::directory_iterator();
}

Result<void> copy_folder_tree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return fail(platform::describe(ec));
    fs::directory_iterator it(from, ec);
    if (ec) return fail(platform::describe(ec));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& source = it->path();
        fs::path target = to / source.filename();
        fs::file_status status = it->symlink_status(ec);
        if (ec) return fail(platform::describe(ec));
        if (fs::is_directory(status)) {
            if (auto r = copy_folder_tree(source, target); !r) return r;
            continue;
        }
        if (fs::is_symlink(status))
            fs::copy_symlink(source, target, ec);
        else
            fs::copy_file(source, target, fs::copy_options::none, ec);
        if (ec) return fail(platform::describe(ec));
    }
    if (ec) return fail(platform::describe(ec));
    return {};
}

DataFolderChoice move_old_data_folder(const fs::path& parent) { return move_old_data_folder(parent, plain_rename); }

DataFolderChoice move_old_data_folder(const fs::path& parent, const FolderRename& rename) {
    const fs::path old_folder = parent / "tovy";
    const fs::path new_folder = parent / "kalv";
    if (auto done = no_move_needed(old_folder, new_folder)) return *done;

    // Threads of this process first (an flock is per open file, but a
    // mutex makes that independent of the platform), then other processes.
    static std::mutex moving;
    std::lock_guard hold(moving);
    auto lock = platform::FileLock::acquire(parent / move_lock_name);
    if (!lock) return failed(old_folder, new_folder, "lock: " + platform::describe(lock.error()));
    if (auto done = no_move_needed(old_folder, new_folder)) return *done;

    std::error_code ignored;
    if (is_real_folder(new_folder)) fs::remove(new_folder, ignored);  // only succeeds when empty

    MoveOutcome outcome{MoveOutcome::Kind::moved, {}};
    if (std::error_code renamed = rename(old_folder, new_folder); renamed) {
        auto copied = copy_into_place(old_folder, new_folder);
        if (!copied)
            return failed(old_folder, new_folder,
                          "rename: " + platform::describe(renamed) + "; copy: " + copied.error());
        outcome.kind = MoveOutcome::Kind::copied;
    }
    fs::create_directories(old_folder, ignored);
    (void)platform::write_file_replacing(old_folder / moved_marker_name, moved_marker_text);
    return {new_folder, outcome};
}

fs::path mods_data_folder(const fs::path& base) {
    return move_old_data_folder(base / "mirn" / "mods-data").folder;
}

}  // namespace kalv
