// The gate between the native window's input and the toolkit: each frame,
// after the platform backend has updated the toolkit's input state and
// before the toolkit reads it, the changes since the last frame become a
// list of events (keys, pointer buttons, typed text, scrolling, pointer
// motion, the pointer leaving); the application's hook may drop or append
// events, and the gate then puts back what the toolkit is to see. A pointer
// button whose press was dropped stays hidden until it is released, so a
// press held past the hook's end never reaches the screens as a click.
#pragma once

#include <imgui.h>

#include <array>

#include "gui/shell/raw_input.hpp"

namespace kalv {

class InputGate {
public:
    RawInput gather(ImGuiIO& io);
    void apply(ImGuiIO& io, const RawInput& gathered, const RawInput& kept);

private:
    std::array<bool, 512> keys_{};    // as the toolkit last saw them
    std::array<bool, 5> buttons_{};
    std::array<bool, 5> swallowed_{};  // pressed, dropped, not yet released
    ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
};

}  // namespace kalv
