// Key presses and releases as the window reports them, handed to the
// toolkit one change a frame. The toolkit reads only whether a key is down
// when a frame starts, and tells a new press by the key having been up on
// the frame before; a key tapped within one wait (a quick tap, a loaded
// machine) or pressed again before a frame saw it up would be missed. Here
// every change a key went through is kept, and each frame shows the next
// one. The toolkit also reads a key pressed on a frame together with the
// modifiers down on that frame, so a modifier's change never joins a frame
// after another change: Ctrl let up just after A (as an input tool sends
// Ctrl+A) waits a frame, and A is seen with Ctrl. Data only: the shell
// feeds it the window's key events and lets it write the toolkit's key
// table.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace kalv {

class KeyTaps {
public:
    static constexpr std::size_t key_count = 512;

    // `modifier_keys`: the key numbers of Shift, Ctrl, Alt and Super.
    explicit KeyTaps(std::span<const int> modifier_keys = {});

    // The window reported this key going down (true) or up.
    void note_key(int key, bool down);

    // Once per frame, before the toolkit reads `down` (its key table,
    // indexed by key number): each key takes its next change, at most one
    // a frame, and no change overtakes one reported before it. True when
    // changes still wait, so one more frame must follow.
    bool before_frame(std::span<bool> down);

private:
    struct Change {
        std::size_t key;
        bool down;
    };
    std::vector<Change> waiting_;           // in the order the window reported them
    std::array<bool, key_count> shown_{};   // as the toolkit was last shown
    std::array<bool, key_count> modifier_{};
};

}  // namespace kalv
