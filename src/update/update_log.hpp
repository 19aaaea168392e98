// The update log "actualizar.log" in the app folder: one line per event,
// "{unix seconds} {text}\n", with the user's folders and name masked as
// %LOCALAPPDATA%, %APPDATA%, %USERPROFILE% and %USERNAME%. The file is
// deleted before a write once it is over 64 KiB. Writing never fails the
// caller: every file error is ignored.
#pragma once

#include "util/unix_time.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

inline constexpr std::string_view update_log_name = "actualizar.log";
// A file longer than this is deleted before the next line.
inline constexpr std::uint64_t update_log_limit = 65536;

void write_update_log(const std::filesystem::path& folder, std::string_view text);

// The masking rule, over any variable lookup: LOCALAPPDATA, APPDATA and
// USERPROFILE in that order (value without trailing "\" and "/"), then
// USERNAME when at least 3 bytes long; each occurrence found with ASCII
// case ignored.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;
std::string mask_user_folders(std::string_view text, const EnvLookup& lookup);

}  // namespace kalv
