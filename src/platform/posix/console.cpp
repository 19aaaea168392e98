// POSIX console: a child shares its parent's terminal already, so attaching
// is nothing; standard input is interactive when it is a terminal.
#include <unistd.h>

#include "platform/console.hpp"

namespace kalv::platform {

void attach_parent_console() {}

bool stdin_is_interactive() { return isatty(STDIN_FILENO) == 1; }

}  // namespace kalv::platform
