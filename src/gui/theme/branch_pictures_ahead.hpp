// The branch pictures made ahead on worker threads: the window asks for
// them once its first frame is shown (or before, when that frame draws
// them), and a frame that draws an ornament takes the finished picture,
// waiting only for what is still being rendered, so the ornament is there
// from its first visible frame and never pops in later. A frame the
// window's user cannot see (under the intro's opaque cover) can instead ask
// only for what is finished and wait for nothing. A picture asked for
// without being prepared is rendered on the spot. Textures are the shell's
// (ornaments.cpp).
#pragma once

#include <optional>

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

// The prepared picture's levels if its worker has finished, else nothing
// (it stays to be taken later). One that was never prepared, or was taken
// already, is rendered now as take_branch_levels does.
std::optional<std::vector<GreyImage>> take_branch_levels_if_ready(BranchPicture which);

}  // namespace kalv
