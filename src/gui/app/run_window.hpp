// The window face of the program: which process owns the window, the
// background services it starts, the one Application state, and the native
// window until it closes.
#pragma once

#include <optional>
#include <string>

namespace kalv {

// The first argument (a link or a server code) or none; the process's exit
// status: 0 after the window closed, or after the argument was handed to
// this user's running window; 1 when LOCALAPPDATA is unset or relative, or
// the window could not be made.
int run_window(const std::optional<std::string>& argument);

}  // namespace kalv
