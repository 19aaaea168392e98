// Key taps that begin and end between two frames are shown down for one
// frame and let up on the next; keys held across frames are left as they
// are.
#include "gui/key_taps.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kalv {
namespace {

constexpr int enter = 257;

// One frame: what the window reported since the last one (presses, and
// whether the key is down now), and what the toolkit then sees.
struct Step {
    int presses = 0;       // times the window reported the key going down
    bool down_now = false; // the key as the window has it when the frame starts
    bool seen = false;     // down for the toolkit on this frame
    bool more = false;     // another frame must follow
};

void run(const char* name, const std::vector<Step>& steps) {
    KeyTaps taps;
    std::array<bool, KeyTaps::key_count> down{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        for (int p = 0; p < s.presses; ++p) taps.note_press(enter);
        down[enter] = s.down_now;
        const bool more = taps.before_frame(down);
        EXPECT_EQ(down[enter], s.seen) << name << ", frame " << i;
        EXPECT_EQ(more, s.more) << name << ", frame " << i;
        // The window's own state is what the backend writes each time; the
        // toolkit's copy is rewritten before the next frame.
    }
}

TEST(KeyTaps, TapsBetweenFramesShowForOneFrame) {
    run("a tap within one wait", {{1, false, true, true}, {0, false, false, false}});
    run("a key held over frames", {{1, true, true, false}, {0, true, true, false}, {0, false, false, false}});
    run("two taps within one wait show as one", {{2, false, true, true}, {0, false, false, false}});
    run("a tap, then another tap before the first is let up",
        {{1, false, true, true}, {1, false, false, true}, {0, false, true, true}, {0, false, false, false}});
    run("a tap, then the key pressed and held",
        {{1, false, true, true}, {1, true, true, false}, {0, true, true, false}});
    run("nothing pressed", {{0, false, false, false}, {0, false, false, false}});
}

TEST(KeyTaps, KeysOutsideTheTableAreIgnored) {
    KeyTaps taps;
    taps.note_press(-1);
    taps.note_press(static_cast<int>(KeyTaps::key_count));
    std::array<bool, KeyTaps::key_count> down{};
    EXPECT_FALSE(taps.before_frame(down));
    for (bool d : down) EXPECT_FALSE(d);
}

}  // namespace
}  // namespace kalv
