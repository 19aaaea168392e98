// Test helper: what a window on the virtual display shows right now, read
// back from the X server (XGetImage of the window), for checks of a window
// that keeps running: the frame it last presented, as RGB. It drives no
// input and starts no program.
#pragma once

#include <string>

#include "support/picture.hpp"

namespace kalv::test {

// The window whose title is exactly `title` on `display`; 0 when there is none.
unsigned long find_window(const std::string& display, const std::string& title);

// The window's content; an empty picture when it cannot be read.
Picture grab_window(const std::string& display, unsigned long window);

}  // namespace kalv::test
