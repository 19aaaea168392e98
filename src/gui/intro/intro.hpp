// The opening intro's two entries on the window thread: the input hook,
// called with the frame's raw input before the toolkit sees it, and
// draw_intro, called first in every frame before any screen is drawn. The
// screens are drawn beneath as usual; while the intro covers the window they
// get no user input. The timing lives in intro_state.hpp, the pictures in
// intro_pictures.hpp.
#pragma once

#include "gui/shell/raw_input.hpp"

namespace kalv {

// Takes the frame's user input while the intro shows; a press starts its
// fade-out.
void intro_input_hook(RawInput& input);

// How much of the window this frame's intro hides: nothing (done), some
// (fading, or at opacity 0 while it still takes input), or all of it
// (its opaque black surround and picture).
enum class IntroCover { None, Partly, Whole };

// Advances and paints the intro above everything.
IntroCover draw_intro();

// After every presented frame: the intro's clock starts when its first
// frame reaches the screen.
void intro_frame_presented();

}  // namespace kalv
