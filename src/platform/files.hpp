// File services the launcher needs from the operating system: a bounded
// read, safe whole-file replacement, and a move that never replaces. Errors
// keep the system's code so callers can tell "not found" from everything
// else; `describe` gives the system's text for a code.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kalv::platform {

template <class T>
using IoResult = std::expected<T, std::error_code>;

// The invalid-data error of a file longer than a caller's limit.
std::error_code file_too_large();

// The system's text for an error code ("file exceeds size limit" for
// file_too_large()).
std::string describe(const std::error_code& code);

bool is_not_found(const std::error_code& code);

// Reads at most limit + 1 bytes; a file longer than limit fails with
// file_too_large(). The descriptor is always closed before returning.
IoResult<std::string> read_file_limited(const std::filesystem::path& path, std::uint64_t limit);

// Whether the file holds exactly these bytes. A file of another size is
// answered from its size alone; otherwise it is read in pieces and each is
// compared as it arrives, so the file is never held whole in memory. Fails
// as read_file_limited does (not found, a folder, a read error).
IoResult<bool> file_holds(const std::filesystem::path& path, std::string_view bytes);

// Writes the bytes to a temporary ".tmpXXXXXX" file in the destination's own
// folder, flushes them to the disk, then renames it over the destination, so
// a reader sees either the old or the new content. The temporary file never
// outlives a failure. A path without a parent folder fails with
// "missing destination folder". The folder is not created here.
std::expected<void, std::string> write_file_replacing(const std::filesystem::path& path,
                                                      std::string_view bytes);

// Moves from -> to, failing (EEXIST) when something already exists at `to`.
IoResult<void> rename_noreplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether a regular file (a link is followed) or a folder exists at the
// path; any error counts as no.
bool is_file(const std::filesystem::path& path);
bool is_folder(const std::filesystem::path& path);

// Whether two paths name the same folder or file as this platform's file
// system sees it: the same existing object (so letter case counts only
// where the file system makes it count), or, when either does not exist,
// the same path after "." and ".." and trailing separators are resolved.
bool same_folder(const std::filesystem::path& a, const std::filesystem::path& b);

// The program's own file.
IoResult<std::filesystem::path> own_program_path();

}  // namespace kalv::platform
