// The links log "enlaces.log" in the app folder: one line per event of the
// link hand-over and the URL-scheme registration ("<unix seconds> <text>").
// It keeps itself small by starting over once it has grown past 64 KiB. It
// never fails and never reports: a log that cannot be written is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace kalv {

inline constexpr std::string_view links_log_name = "enlaces.log";
// A log larger than this is deleted before the next line is written.
inline constexpr std::uint64_t links_log_cap = 65536;

// Appends "<unix seconds> <message>\n" to "enlaces.log" in the folder,
// creating the folder with its parents. Safe to call from several threads at
// once.
void log_link(const std::filesystem::path& app_folder, std::string_view message);

// The line as written, for a given time (seconds before 1970 count as 0).
std::string links_log_line(std::int64_t unix_seconds, std::string_view message);

}  // namespace kalv
