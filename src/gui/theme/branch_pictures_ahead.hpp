// The branch pictures made ahead of the first frame: the program asks for
// them as it starts, worker threads render them and their smaller copies
// (coverage_levels) while the window, its context and its fonts are being
// made, and the first frame that draws an
// ornament takes the finished picture, waiting only for what is still being
// rendered, so the ornament is there from its first frame and never pops in
// later. A picture asked for without being prepared is rendered on the spot.
// Textures are the shell's (ornaments.cpp).
#pragma once

#include "gui/theme/branch_pictures.hpp"

namespace kalv {

// Starts rendering all three pictures on worker threads. Once per process;
// later calls do nothing. Where no thread can be started they are left to
// be rendered when taken.
void prepare_branch_pictures();

// The picture's levels: the prepared ones (waiting for them if needed), or
// rendered now. Each prepared picture is handed out once; a second take
// renders it again.
std::vector<GreyImage> take_branch_levels(BranchPicture which);

}  // namespace kalv
