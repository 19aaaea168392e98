// Handing a web address or a path to the desktop, which opens it in the
// browser or the file manager. On Linux the text goes to xdg-open as its one
// argument (an argument vector, never a shell line); the call does not wait.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/process_start.hpp"
#include "util/result.hpp"

namespace kalv::platform {

inline constexpr std::string_view default_desktop_opener = "xdg-open";

// Starts the opener with the text as its only argument.
Result<Process> open_on_desktop(std::string_view text,
                                const std::filesystem::path& opener = std::filesystem::path(default_desktop_opener));

}  // namespace kalv::platform
