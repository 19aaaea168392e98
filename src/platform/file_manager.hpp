// Showing a folder in the desktop's file manager. On Linux the folder goes
// to xdg-open as its one argument (an argument vector, never a shell line).
// Only the start is checked: whether a window really opens is the file
// manager's business, and the call does not wait for it.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/process_start.hpp"
#include "util/result.hpp"

namespace kalv::platform {

// The program that opens a folder: a name looked up in PATH, or a path.
inline constexpr std::string_view default_folder_opener = "xdg-open";

// Starts `opener` with the folder as its one argument; a relative folder is
// first made absolute, so it can never be read as an option. A failed start
// gives the system's text. The returned handle may be waited for or simply
// dropped (the opener is then let go and still reaped).
Result<Process> open_folder(const std::filesystem::path& folder,
                            const std::filesystem::path& opener = std::filesystem::path(default_folder_opener));

}  // namespace kalv::platform
