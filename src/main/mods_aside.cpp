// Setting other mods aside and bringing them back. See mods_aside.hpp.
//
// The record of a set-aside folder is the only thing that maps a renamed
// file back to its own name, so it is read in three states: missing (no
// entries), read, or unreadable. Only the first two allow rewriting it,
// cleaning the folder up or dropping the folder from the list. The folder
// list is treated the same way: one that cannot be read is never rewritten,
// since the folders it names may hold mods set aside earlier.
#include "main/mods_aside.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "details/details.hpp"
#include "platform/json_file.hpp"
#include "main/say.hpp"
#include "platform/file_errors.hpp"
#include "platform/file_lock.hpp"
#include "platform/files.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// A record or folder list longer than this counts as unreadable (it is kept).
constexpr std::uint64_t aside_text_cap = std::uint64_t{16} << 20;
constexpr int highest_variant = 9999;
constexpr std::size_t names_looked_at = 500;

fs::path path_from_text(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// A whole text file: none when it does not exist; an error (the reason
// alone) when it exists but cannot be read or is not UTF-8.
Result<std::optional<std::string>> read_text_file(const AsideFileOps& ops, const fs::path& path) {
    auto bytes = ops.read(path, aside_text_cap);
    if (!bytes) {
        if (platform::is_not_found(bytes.error())) return std::optional<std::string>();
        return fail(platform::describe(bytes.error()));
    }
    if (!text::is_valid_utf8(*bytes)) return fail("not UTF-8 text");
    return std::optional<std::string>(std::move(*bytes));
}

Result<std::vector<AsideEntry>> read_record(const AsideFileOps& ops, const fs::path& aside_folder) {
    auto text = read_text_file(ops, aside_folder / aside_record_name);
    if (!text) return fail(text.error());
    if (!*text) return std::vector<AsideEntry>();
    return parse_aside_record(**text);
}

Result<std::vector<fs::path>> read_folder_list(const AsideFileOps& ops, const fs::path& data_folder) {
    auto text = read_text_file(ops, data_folder / aside_folder_list_name);
    if (!text) return fail(text.error());
    if (!*text) return std::vector<fs::path>();
    return parse_folder_list(**text);
}

Result<void> write_text(const AsideFileOps& ops, const fs::path& path, std::string_view bytes) {
    auto written = ops.write(path, bytes);
    if (!written) return fail(written.error());
    return {};
}

std::string folder_list_text(const std::vector<fs::path>& folders) {
    std::string text;
    for (const fs::path& folder : folders) text += path_text(folder) + "\n";
    return text;
}

Result<void> write_folder_list(const AsideFileOps& ops, const fs::path& data_folder, const std::vector<fs::path>& folders) {
    std::error_code ec;
    fs::create_directories(data_folder, ec);
    if (ec) return fail(platform::describe(ec));
    return write_text(ops, data_folder / aside_folder_list_name, folder_list_text(folders));
}

// Whether the folder reads back from the folder list as the same path: a
// path that is not UTF-8, not absolute, holds a line break or begins or
// ends with white space would come back as another folder (or none), and
// the mods set aside in it would be forgotten.
bool is_listable_folder(const fs::path& folder) {
    const std::string line = path_text(folder);
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    const std::vector<fs::path> back = parse_folder_list(line + "\n");
    return back.size() == 1 && back.front() == folder;
}

// Path equality component by component; a trailing separator does not make
// another folder.
bool same_components(fs::path a, fs::path b) {
    if (!a.has_filename() && a.has_relative_path()) a = a.parent_path();
    if (!b.has_filename() && b.has_relative_path()) b = b.parent_path();
    return a == b;
}

fs::path aside_folder_of(const fs::path& mods_folder) { return mods_folder / aside_folder_name; }

// The set-aside folder's own files: a mod never takes their name there, and
// a record entry naming one of them is no mod to bring back.
bool is_own_file_name(std::string_view name) {
    return text::equals_ascii_ci(name, aside_record_name) || text::equals_ascii_ci(name, aside_note_name);
}

enum class Presence { absent, regular_file, other, unknown };

Presence presence_at(const fs::path& path, std::error_code& error) {
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found) {
        error.clear();
        return Presence::absent;
    }
    if (error) return Presence::unknown;
    return status.type() == fs::file_type::regular ? Presence::regular_file : Presence::other;
}

// With a record that was read and has no entry (or is missing), the
// set-aside folder has nothing the launcher still owes the player: its own
// two files go, and the folder too when nothing else is in it. A record
// that cannot be read leaves everything as it is.
void clean_up(const AsideFileOps& ops, const fs::path& aside_folder) {
    auto entries = read_record(ops, aside_folder);
    if (!entries || !entries->empty()) return;
    std::error_code ignored;
    fs::remove(aside_folder / aside_record_name, ignored);
    fs::remove(aside_folder / aside_note_name, ignored);
    // Temporary files that a killed write of the record left are the
    // launcher's own, not the player's: they do not keep the folder.
    platform::remove_stale_temporaries(aside_folder);
    fs::remove(aside_folder, ignored);  // only when empty
}

// Keeps the listed folders whose record has an entry or cannot be read; a
// folder list that cannot be read is not touched.
Result<void> prune_folder_list(const AsideFileOps& ops, const fs::path& data_folder) {
    auto folders = read_folder_list(ops, data_folder);
    if (!folders) return fail(folders.error());
    std::vector<fs::path> kept;
    for (const fs::path& folder : *folders) {
        auto entries = read_record(ops, aside_folder_of(folder));
        if (!entries || !entries->empty()) kept.push_back(folder);
    }
    if (kept.size() == folders->size()) return {};
    if (!kept.empty()) return write_folder_list(ops, data_folder, kept);
    std::error_code ec;
    fs::remove(data_folder / aside_folder_list_name, ec);
    if (ec) return fail(platform::describe(ec));
    return {};
}

bool is_product_module(std::string_view lower_name) {
    for (std::string_view own : {"kalv.dll", "tovy.dll", "kalv_host.dll", "tovy_host.dll"})
        if (lower_name == own) return true;
    return false;
}

bool has_mod_suffix(std::string_view lower_name) {
    return lower_name.ends_with(".dll") || lower_name.ends_with(".asi");
}

bool is_valid_record_part(std::string_view part) {
    return !part.empty() && part != "." && part != ".." && part.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::string name_taken_text(const std::string& own) {
    return pick_text("ya hay otro " + own + " en la carpeta de mods", "there is another " + own + " in the mods folder");
}

std::string join(const std::vector<std::string>& names, std::string_view separator) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

// Held while a set-aside or a bring-back changes the set-aside folders, their
// records and the folder list of one data folder: the threads of this
// process queue on the mutex, other processes on the lock file (an flock is
// per open file, so the mutex also keeps two threads from sharing it).
class AsideLock {
public:
    static Result<AsideLock> take(const fs::path& data_folder) {
        std::unique_lock hold(changing());
        auto lock = platform::FileLock::acquire(data_folder / aside_lock_name);
        if (!lock) return fail(path_text(data_folder / aside_lock_name) + ": " + platform::describe(lock.error()));
        return AsideLock(std::move(hold), std::move(*lock));
    }

private:
    AsideLock(std::unique_lock<std::mutex> hold, platform::FileLock lock)
        : hold_(std::move(hold)), lock_(std::move(lock)) {}
    static std::mutex& changing() {
        static std::mutex m;
        return m;
    }
    std::unique_lock<std::mutex> hold_;
    platform::FileLock lock_;
};

}  // namespace

std::vector<AsideEntry> parse_aside_record(std::string_view text) {
    std::vector<AsideEntry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string_view aside = line.substr(0, tab), own = line.substr(tab + 1);
        if (is_valid_record_part(aside) && is_valid_record_part(own))
            entries.push_back({std::string(aside), std::string(own)});
    }
    return entries;
}

std::string aside_record_text(const std::vector<AsideEntry>& entries) {
    std::string text;
    for (const auto& entry : entries) text += entry.aside + "\t" + entry.own + "\n";
    return text;
}

bool is_recordable_name(std::string_view name) {
    return is_valid_record_part(name) && text::is_valid_utf8(name) &&
           name.find_first_of("\t\r\n") == std::string_view::npos;
}

std::optional<std::string> free_aside_name(std::string_view own, const std::function<bool(std::string_view)>& taken) {
    if (!taken(own)) return std::string(own);
    std::string_view stem = own, extension;
    if (const std::size_t dot = own.rfind('.'); dot != std::string_view::npos) {
        stem = own.substr(0, dot);
        extension = own.substr(dot + 1);
    }
    for (int n = 2; n <= highest_variant; ++n) {
        std::string name = std::string(stem) + " (" + std::to_string(n) + ")";
        if (!extension.empty()) name += "." + std::string(extension);
        if (!taken(name)) return name;
    }
    return std::nullopt;
}

std::vector<fs::path> parse_folder_list(std::string_view text) {
    std::vector<fs::path> folders;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text::trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty()) continue;
        fs::path folder = path_from_text(line);
        if (folder.is_absolute()) folders.push_back(std::move(folder));
    }
    return folders;
}

std::string move_failure_reason(const std::error_code& error) {
    if (platform::is_in_use(error)) return pick_text("en uso", "in use");
    if (platform::is_permission_refusal(error)) return pick_text("sin permiso para moverlo", "no permission to move it");
    return platform::describe(error);
}

std::vector<fs::path> foreign_mods_in(const std::vector<fs::path>& folders) {
    std::vector<fs::path> found;
    std::vector<std::string> seen;
    for (const fs::path& folder : folders) {
        std::string key = folder_key(folder);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));

        std::vector<fs::path> here;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code status_error;
            if (it->symlink_status(status_error).type() != fs::file_type::regular || status_error) continue;
            const std::u8string name8 = it->path().filename().u8string();
            const std::string_view name(reinterpret_cast<const char*>(name8.data()), name8.size());
            if (!text::is_valid_utf8(name)) continue;
            const std::string lower = text::ascii_lower(name);
            if (!has_mod_suffix(lower) || lower == "mirn_freemode.dll" || is_product_module(lower)) continue;
            here.push_back(it->path());
        }
        std::sort(here.begin(), here.end());
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

namespace {

// A path with a folder and a file name; anything else names no mod file and
// is passed over.
bool names_a_file(const fs::path& file) { return !file.parent_path().empty() && !file.filename().empty(); }

// Whether the file's name and folder read back the same from the records:
// a name or folder the launcher's files cannot hold faithfully would leave
// the file aside with no way back to where it was.
std::optional<std::string> unrecordable_reason(const fs::path& file) {
    const std::string own = path_text(file.filename());
    if (!is_recordable_name(own) || path_from_text(own) != file.filename())
        return pick_text("su nombre no se puede anotar", "its name cannot be recorded");
    if (!is_listable_folder(file.parent_path()))
        return pick_text("la ruta de su carpeta no se puede anotar", "the path of its folder cannot be recorded");
    return std::nullopt;
}

}  // namespace

AsideResult set_mods_aside(const std::vector<fs::path>& files, const fs::path& data_folder, const AsideFileOps& ops) {
    AsideResult result;
    const bool any_to_move = std::any_of(files.begin(), files.end(), [](const fs::path& file) {
        return names_a_file(file) && !unrecordable_reason(file);
    });
    if (!any_to_move) {
        for (const fs::path& file : files)
            if (names_a_file(file)) result.failed.emplace_back(path_text(file.filename()), *unrecordable_reason(file));
        return result;
    }
    // Everything below reads the folder list and the records again under
    // the lock, so a bring-back in another process cannot rewrite a record
    // over an entry added here, nor the other way round.
    std::error_code made;
    fs::create_directories(data_folder, made);
    auto lock = made ? Result<AsideLock>(fail(path_text(data_folder) + ": " + platform::describe(made)))
                     : AsideLock::take(data_folder);
    if (!lock) {
        for (const fs::path& file : files)
            if (names_a_file(file)) result.failed.emplace_back(path_text(file.filename()), lock.error());
        return result;
    }
    for (const fs::path& file : files) {
        if (!names_a_file(file)) continue;
        const fs::path mods_folder = file.parent_path();
        const fs::path file_name = file.filename();
        const std::string own = path_text(file_name);
        const fs::path aside_folder = aside_folder_of(mods_folder);
        auto report = [&](std::string reason) {
            result.failed.emplace_back(own, std::move(reason));
            clean_up(ops, aside_folder);
        };

        if (auto reason = unrecordable_reason(file)) {
            report(std::move(*reason));
            continue;
        }

        std::error_code ec;
        fs::create_directories(aside_folder, ec);
        if (ec) {
            report(move_failure_reason(ec));
            continue;
        }

        // A folder list that cannot be read is not rewritten: the folders
        // it names may still hold mods set aside earlier.
        auto listed = read_folder_list(ops, data_folder);
        if (!listed) {
            report(path_text(data_folder / aside_folder_list_name) + ": " + listed.error());
            continue;
        }
        const bool known = std::any_of(listed->begin(), listed->end(),
                                       [&](const fs::path& folder) { return same_components(folder, mods_folder); });
        if (!known) {
            listed->push_back(mods_folder);
            if (auto written = write_folder_list(ops, data_folder, *listed); !written) {
                report(written.error());
                continue;
            }
        }

        // Nor is a record that cannot be read: it may be the only place
        // that knows the own name of a renamed mod.
        auto entries = read_record(ops, aside_folder);
        if (!entries) {
            report(path_text(aside_folder / aside_record_name) + ": " + entries.error());
            continue;
        }

        std::unordered_set<std::string> recorded;
        for (const auto& entry : *entries) recorded.insert(text::ascii_lower(entry.aside));
        auto aside = free_aside_name(own, [&](std::string_view name) {
            if (is_own_file_name(name) || recorded.contains(text::ascii_lower(name))) return true;
            std::error_code error;
            // A name that cannot be looked at counts as taken.
            return presence_at(aside_folder / path_from_text(name), error) != Presence::absent;
        });
        if (!aside) {
            report(pick_text("no queda ningún nombre libre en " + std::string(aside_folder_name),
                             "no free name is left in " + std::string(aside_folder_name)));
            continue;
        }

        // The record comes first: a file is never aside without it.
        entries->push_back({*aside, own});
        if (auto written = write_text(ops, aside_folder / aside_record_name, aside_record_text(*entries)); !written) {
            report(written.error());
            continue;
        }

        auto moved = ops.move(file, aside_folder / path_from_text(*aside));
        if (!moved) {
            entries->pop_back();
            (void)write_text(ops, aside_folder / aside_record_name, aside_record_text(*entries));
            report(move_failure_reason(moved.error()));
            continue;
        }
        (void)write_text(ops, aside_folder / aside_note_name, aside_note_text);
        result.moved.push_back(own);
    }
    (void)prune_folder_list(ops, data_folder);
    return result;
}

AsideResult bring_mods_back(const fs::path& data_folder, const AsideFileOps& ops) {
    AsideResult result;
    // Without a data folder there is no folder list, so nothing is aside.
    if (!platform::is_folder(data_folder)) return result;
    auto lock = AsideLock::take(data_folder);
    if (!lock) {
        result.failed.emplace_back(path_text(data_folder / aside_folder_list_name), lock.error());
        return result;
    }
    auto folders = read_folder_list(ops, data_folder);
    if (!folders) {
        result.failed.emplace_back(path_text(data_folder / aside_folder_list_name), folders.error());
        return result;
    }
    for (const fs::path& mods_folder : *folders) {
        const fs::path aside_folder = aside_folder_of(mods_folder);
        auto entries = read_record(ops, aside_folder);
        if (!entries) {
            result.failed.emplace_back(path_text(aside_folder / aside_record_name), entries.error());
            continue;
        }
        std::vector<AsideEntry> kept;
        for (const AsideEntry& entry : *entries) {
            // The record and the note are never a set-aside mod.
            if (is_own_file_name(entry.aside)) continue;
            const fs::path from = aside_folder / path_from_text(entry.aside);
            const fs::path to = mods_folder / path_from_text(entry.own);
            std::error_code error;
            const Presence aside_file = presence_at(from, error);
            if (aside_file == Presence::unknown) {
                result.failed.emplace_back(entry.own, move_failure_reason(error));
                kept.push_back(entry);
                continue;
            }
            // The player moved or removed it: nothing left to bring back.
            if (aside_file != Presence::regular_file) continue;

            const Presence target = presence_at(to, error);
            if (target != Presence::absent) {
                result.failed.emplace_back(entry.own,
                                           target == Presence::unknown ? move_failure_reason(error) : name_taken_text(entry.own));
                kept.push_back(entry);
                continue;
            }
            auto moved = ops.move(from, to);
            if (!moved) {
                result.failed.emplace_back(entry.own, platform::is_already_there(moved.error())
                                                          ? name_taken_text(entry.own)
                                                          : move_failure_reason(moved.error()));
                kept.push_back(entry);
                continue;
            }
            result.moved.push_back(entry.own);
        }
        if (platform::is_folder(aside_folder)) {
            (void)write_text(ops, aside_folder / aside_record_name, aside_record_text(kept));
            clean_up(ops, aside_folder);
        }
    }
    (void)prune_folder_list(ops, data_folder);
    return result;
}

bool mods_are_aside(const fs::path& data_folder, const AsideFileOps& ops) {
    auto folders = read_folder_list(ops, data_folder);
    if (!folders) return true;
    for (const fs::path& folder : *folders) {
        auto entries = read_record(ops, aside_folder_of(folder));
        if (!entries || !entries->empty()) return true;
    }
    return false;
}

AsideGuard::AsideGuard(fs::path data_folder) : data_folder_(std::move(data_folder)) {}

AsideGuard::AsideGuard(AsideGuard&& other) noexcept
    : data_folder_(std::move(other.data_folder_)), armed_(std::exchange(other.armed_, false)) {}

AsideGuard::~AsideGuard() {
    if (!armed_) return;
    try {
        const AsideResult back = bring_mods_back(data_folder_);
        say("The join did not start: put back " + join(back.moved, ", "));
    } catch (...) {
        // A destructor reports nothing more; the next start brings the mods back.
    }
}

std::vector<std::string> foreign_mod_names(const std::vector<fs::path>& folders) {
    std::vector<std::string> names;
    for (const fs::path& folder : folders) {
        std::size_t looked_at = 0;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end && looked_at < names_looked_at;
             it.increment(ec)) {
            std::error_code status_error;
            const fs::file_type type = it->symlink_status(status_error).type();
            if (status_error) continue;
            ++looked_at;
            if (type != fs::file_type::regular) continue;
            std::string name = path_text(it->path().filename());
            const std::string lower = text::ascii_lower(name);
            if (!has_mod_suffix(lower) || is_product_module(lower)) continue;
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
    }
    return names;
}

}  // namespace kalv
