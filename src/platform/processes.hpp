// The list of running processes, by their program's file name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace kalv::platform {

// The file name of each running process's program, as the system reports it
// (not lower-cased). Fails when the list cannot be read at all.
Result<std::vector<std::string>> running_program_names();

}  // namespace kalv::platform
