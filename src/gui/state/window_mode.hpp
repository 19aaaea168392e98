// The size the window has for a screen: compact (the start screen, fixed
// size) or full (resizable), with its inner width and height in points. A
// value only; applying it to the native window is the shell's.
#pragma once

namespace kalv {

struct WindowMode {
    bool compact = false;
    float width = 0;
    float height = 0;
    bool operator==(const WindowMode&) const = default;
};

}  // namespace kalv
