// Setting the player's other mods aside for a server that does not allow
// them, and bringing them back. Each mods folder M gets a set-aside folder
// M/kalv-apartados holding the moved files (under their own name or a free
// numbered variant), "registro.txt" (one "aside name<TAB>own name" line per
// moved file) and a note for the player, "LEEME.txt". The launcher's data
// folder lists the mods folders that may have one in "mods-apartados.txt".
//
// Nothing here ever replaces or deletes a mod: every move refuses to land on
// an existing name, a record is written before its file moves and rolled
// back when the move fails, and a record or folder list that exists but
// cannot be read is left exactly as it is (its folder is neither cleaned up
// nor forgotten). Failures are per file, reported as (name, reason), and
// never stop the rest. Deciding when to set mods aside and which folders to
// look at is the game launch's; deciding when to bring them back is the
// window's. Every change is serialised per data folder, across threads and
// processes, by a lock file in the data folder; the records and the folder
// list are read again under it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.hpp"

namespace kalv {

inline constexpr std::string_view aside_folder_name = "kalv-apartados";
inline constexpr std::string_view aside_record_name = "registro.txt";
inline constexpr std::string_view aside_note_name = "LEEME.txt";
inline constexpr std::string_view aside_folder_list_name = "mods-apartados.txt";
// The lock file in the data folder that serialises set-asides and bring-backs.
inline constexpr std::string_view aside_lock_name = ".kalv-aside.lock";

// The note left in every set-aside folder (CR LF line ends, Spanish first).
inline constexpr std::string_view aside_note_text =
    "Kalv ha apartado aqui tus otros mods para entrar en un servidor que no los admite.\r\n"
    "Vuelven solos al cerrar la partida, al abrir kalv.exe o con \"Devolver mis mods\".\r\n"
    "Tambien puedes moverlos tu a la carpeta de mods: no se ha borrado nada.\r\n"
    "\r\n"
    "Kalv set your other mods aside here to join a server that does not allow them.\r\n"
    "They come back by themselves when the game closes, when kalv.exe opens, or with\r\n"
    "\"Bring my mods back\". You can also move them back yourself: nothing was deleted.\r\n";

// What a set-aside or a bring-back did. `moved` holds own names (the names
// in the mods folder) in order; `failed` pairs a name with the reason text
// in the current language.
struct AsideResult {
    std::vector<std::string> moved;
    std::vector<std::pair<std::string, std::string>> failed;
    bool operator==(const AsideResult&) const = default;
};

// One line of "registro.txt".
struct AsideEntry {
    std::string aside;  // the file's name in the set-aside folder
    std::string own;    // its name in the mods folder
    bool operator==(const AsideEntry&) const = default;
};

// The file operations a set-aside or a bring-back goes through: reading a
// record or the folder list, writing one of the launcher's files, and the
// move that never replaces. Tests swap them to make one of them fail.
struct AsideFileOps {
    std::function<platform::IoResult<std::string>(const std::filesystem::path&, std::uint64_t)> read =
        platform::read_file_limited;
    std::function<std::expected<void, std::string>(const std::filesystem::path&, std::string_view)> write =
        platform::write_file_replacing;
    std::function<platform::IoResult<void>(const std::filesystem::path&, const std::filesystem::path&)> move =
        platform::rename_noreplace;
};

// The regular files (not links, not folders) directly in the folders whose
// UTF-8 names end with ".dll" or ".asi" (ASCII case ignored) and are not
// "mirn_freemode.dll" or one of this product's modules. Folders equal by
// folder_key are looked at once; unreadable folders are skipped; each
// folder's files are sorted by path, the folders keep their order.
std::vector<std::filesystem::path> foreign_mods_in(const std::vector<std::filesystem::path>& folders);

// Moves each file into the set-aside folder beside it, recording it first
// and listing its mods folder in data_folder/mods-apartados.txt. A file is
// refused (and stays) when its name or its folder's path would not read back
// the same from those files, when the record or the folder list cannot be
// read, or when no free aside name is left.
AsideResult set_mods_aside(const std::vector<std::filesystem::path>& files, const std::filesystem::path& data_folder,
                           const AsideFileOps& ops = {});

// Moves every recorded file of every listed folder back under its own name,
// unless that name is taken in the mods folder (the file then stays aside
// with its record and is reported). Empty set-aside folders are removed and
// the folder list pruned. A folder whose record cannot be read is left as it
// is and reported under the record's path.
AsideResult bring_mods_back(const std::filesystem::path& data_folder, const AsideFileOps& ops = {});

// Whether a listed folder's record has an entry, or a record or the folder
// list exists but cannot be read (mods may be aside).
bool mods_are_aside(const std::filesystem::path& data_folder, const AsideFileOps& ops = {});

// Brings the mods back when dropped while armed, and says "The join did not
// start: put back {names}". Made armed; a successful launch disarms it.
class AsideGuard {
public:
    explicit AsideGuard(std::filesystem::path data_folder);
    ~AsideGuard();
    AsideGuard(AsideGuard&& other) noexcept;  // the moved-from guard is disarmed
    AsideGuard(const AsideGuard&) = delete;
    AsideGuard& operator=(const AsideGuard&) = delete;
    AsideGuard& operator=(AsideGuard&&) = delete;

    void disarm() { armed_ = false; }
    bool armed() const { return armed_; }

private:
    std::filesystem::path data_folder_;
    bool armed_ = true;
};

// The names the window shows for the foreign mods of a runner: regular
// files ending with ".dll" or ".asi" other than this product's modules,
// looking at no more than 500 entries per folder, in the order met, each
// name once. Unlike foreign_mods_in it neither merges folders nor leaves
// out "mirn_freemode.dll", and it does not sort.
std::vector<std::string> foreign_mod_names(const std::vector<std::filesystem::path>& folders);

// The reason shown for a move that failed: "in use" for a file another
// program holds, "no permission to move it" for a refusal, otherwise the
// system's own text.
std::string move_failure_reason(const std::error_code& error);

// The pure rules behind the files, for tests and for the window.

// The valid entries of a record's text: lines (a final CR dropped) that
// split at their first tab into two non-empty names that are not "." or
// ".." and hold none of "/", "\", ":" or NUL. Other lines are ignored.
std::vector<AsideEntry> parse_aside_record(std::string_view text);
std::string aside_record_text(const std::vector<AsideEntry>& entries);

// Whether a file name survives a trip through the record unchanged; only
// such files are set aside.
bool is_recordable_name(std::string_view name);

// The aside name for a file: its own name when free, else "stem (n).ext"
// (or "name (n)" without extension) for the first free n from 2 to 9,999;
// none when all are taken.
std::optional<std::string> free_aside_name(std::string_view own, const std::function<bool(std::string_view)>& taken);

// The folders of a folder list's text: each line trimmed, kept when it is a
// non-empty absolute path.
std::vector<std::filesystem::path> parse_folder_list(std::string_view text);

}  // namespace kalv
