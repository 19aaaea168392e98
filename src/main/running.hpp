// Whether any of a set of programs is running: the guard the install and the
// launch check right before they change a runner's files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace kalv {

// Lists the program file names of running processes; injectable for tests.
using ProcessLister = std::function<Result<std::vector<std::string>>()>;

// The lister of the running system.
ProcessLister system_process_lister();

// True when a running process's program name, with ASCII letters
// lower-cased, equals one of the given (lower-case) names byte for byte.
Result<bool> any_process_running(const std::vector<std::string>& lower_names,
                                 const ProcessLister& lister = system_process_lister());

}  // namespace kalv
