// The program's entry: decides between the window and the console tool.
#include "main/entry.hpp"

int main(int argc, char** argv) { return kalv::program_main(argc, argv); }
