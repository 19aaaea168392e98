// Key taps held for one frame; see key_taps.hpp.
#include "gui/key_taps.hpp"

#include <algorithm>

namespace kalv {

void KeyTaps::note_press(int key) {
    if (key >= 0 && static_cast<std::size_t>(key) < key_count) pressed_[static_cast<std::size_t>(key)] = true;
}

bool KeyTaps::before_frame(std::span<bool> down) {
    const std::size_t n = std::min(down.size(), key_count);
    bool holding = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (held_[k]) {
            held_[k] = false;
            // Pressed again and still down: the new press stands.
            if (!(pressed_[k] && down[k])) down[k] = false;
            // Pressed again and already up: a second tap, seen on the
            // next frame after the key was up for this one.
            if (pressed_[k] && !down[k]) {
                holding = true;
                continue;
            }
        }
        if (pressed_[k] && !down[k]) {
            down[k] = true;
            held_[k] = true;
            holding = true;
        }
        pressed_[k] = false;
    }
    return holding;
}

}  // namespace kalv
