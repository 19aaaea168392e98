// The program's entry: decides between the window and the console tool.
#include "gui/shell/run_window.hpp"
#include "entry/entry.hpp"

int main(int argc, char** argv) { return kalv::program_main(argc, argv, kalv::run_window); }
