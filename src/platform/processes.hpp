// The list of running processes, by their program's file name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv::platform {

// The file name of each running process's program, as the system reports it
// (not lower-cased). Fails when the list cannot be read at all.
Result<std::vector<std::string>> running_program_names();

// Whether a process whose "/proc/<pid>/stat" line this is still runs its
// program: not when it has ended and waits to be collected (state Z or X),
// nor while it is exiting (the kernel's "exiting" flag, 0x4, in the flags
// field). An exiting process has already let go of its program, so its
// name can only be read from its comm, which still names what it ran.
// A line that cannot be read counts as running.
bool stat_shows_running(std::string_view stat);

}  // namespace kalv::platform
