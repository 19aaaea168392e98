// Key taps that come and go between two frames. The native window reports
// a key going down and up again within one wait (a quick tap, or a loaded
// machine); the toolkit reads only whether a key is down when the frame
// starts, so such a tap would never be seen. Here a key that went down
// since the last frame and is already up again is shown down for one frame
// and let up on the next. Data only: the shell feeds it the window's key
// presses and the toolkit's key table.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace kalv {

class KeyTaps {
public:
    static constexpr std::size_t key_count = 512;

    // The window reported this key going down.
    void note_press(int key);

    // Once per frame, after the window's events were taken and before the
    // toolkit reads `down` (its key table, indexed by key number): keys let
    // up one frame ago go up unless pressed again, and taps that already
    // ended show down for this frame. True when a key is held down for this
    // frame only, so one more frame must follow to let it up.
    bool before_frame(std::span<bool> down);

private:
    std::array<bool, key_count> pressed_{};  // went down since the last frame
    std::array<bool, key_count> held_{};     // shown down for one frame after its tap ended
};

}  // namespace kalv
