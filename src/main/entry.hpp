// The program's entry: with no argument, or one that is a link or a server
// code, the window; otherwise the console tool.
#pragma once

namespace kalv {

int program_main(int argc, char** argv);

}  // namespace kalv
