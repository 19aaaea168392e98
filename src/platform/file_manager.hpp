// Showing a folder in the desktop's file manager (the stand-in for
// Windows' Explorer). The folder always goes to the opener as its one
// argument, through an argument vector, never a shell line. Only the start
// is checked: whether a window really opens is the file manager's business,
// and the call does not wait for it.
//
// Not here: which folder to show, or the texts the launcher shows when the
// folder cannot be opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/process_start.hpp"
#include "util/result.hpp"

namespace kalv::platform {

// The desktop's own opener on this platform, looked up in PATH.
inline constexpr std::string_view default_folder_opener = "xdg-open";

// The program that shows folders. With the Windows folder (the caller's
// "SystemRoot", set and absolute) it is "explorer.exe" there, as on Windows,
// so a prepared stand-in in such a folder is used. Without one, the
// desktop's opener when an executable file of that name is in one of the
// PATH folders (`search_path`, ":"-separated; unset: none). None when
// neither gives a program.
std::optional<std::filesystem::path> folder_opener(const std::optional<std::filesystem::path>& system_root,
                                                   const std::optional<std::string>& search_path);

// folder_opener with the launcher's own PATH.
std::optional<std::filesystem::path> folder_opener(const std::optional<std::filesystem::path>& system_root);

// Starts `opener` with the folder as its one argument; a relative folder is
// first made absolute, so it can never be read as an option. A failed start
// gives the system's text. The returned handle may be waited for or simply
// dropped (the opener is then let go and still reaped).
Result<Process> open_folder(const std::filesystem::path& folder, const std::filesystem::path& opener);

}  // namespace kalv::platform
