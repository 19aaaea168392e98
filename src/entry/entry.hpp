// The program's entry: with no argument, or one that is a link or a server
// code, the window; otherwise the console tool.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kalv {

// The window face: given the first argument (or none), gives the exit code.
using WindowRunner = std::function<int(const std::optional<std::string>&)>;

// Without a window runner (a build without the window), the window path
// says it is not available.
int program_main(int argc, char** argv, const WindowRunner& window = {});

}  // namespace kalv
