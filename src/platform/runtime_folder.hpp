// The current user's private folder for the single-instance lock and the
// local pipe, and how a system-wide name ("Local\Kalv-app",
// "\\.\pipe\Kalv-app-…") becomes an entry in it. Only this user can reach
// what is inside. It does not hold data that must survive a restart.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/files.hpp"

namespace kalv::platform {

// "kalv" in $XDG_RUNTIME_DIR when that is an absolute folder owned by this
// user, else "/tmp/kalv-<uid>". Made with mode 0700 when missing; an existing
// one must be a real folder (not a link) owned by this user and is brought
// back to 0700. Another user's folder under the name fails (permission).
IoResult<std::filesystem::path> user_runtime_folder();

// The entry of the folder for a name: its part after the last backslash plus
// the suffix. That part must be 1 to 64 ASCII letters, digits, "-", "_" or
// "."; else invalid argument.
IoResult<std::filesystem::path> runtime_entry(std::string_view name, std::string_view suffix);

}  // namespace kalv::platform
