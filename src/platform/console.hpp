// The console the program runs in: attaching to the parent's console (a
// no-op where processes share their terminal already) and whether standard
// input is a person at a terminal.
#pragma once

namespace kalv::platform {

void attach_parent_console();
bool stdin_is_interactive();

}  // namespace kalv::platform
