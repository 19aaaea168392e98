// Key changes reach the toolkit one a frame, none lost: a tap within one
// wait shows down for a frame and up on the next, a key pressed again
// before a frame saw it up shows up for a frame in between, and a key held
// over frames is left as it is.
#include "gui/shell/key_taps.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kalv {
namespace {

constexpr int down_arrow = 264;

// One frame: the changes the window reported since the last one, and what
// the toolkit then sees.
struct Step {
    std::vector<bool> changes;  // true: went down
    bool seen = false;          // down for the toolkit on this frame
    bool more = false;          // another frame must follow
};

void run(const char* name, const std::vector<Step>& steps) {
    KeyTaps taps;
    std::array<bool, KeyTaps::key_count> down{};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (bool change : steps[i].changes) taps.note_key(down_arrow, change);
        // The backend writes its own idea of the key; the gate's is what
        // the toolkit sees.
        down[down_arrow] = !steps[i].changes.empty() && steps[i].changes.back();
        const bool more = taps.before_frame(down);
        EXPECT_EQ(down[down_arrow], steps[i].seen) << name << ", frame " << i;
        EXPECT_EQ(more, steps[i].more) << name << ", frame " << i;
    }
}

TEST(KeyTaps, EveryChangeShowsForAFrame) {
    run("a tap within one wait", {{{true, false}, true, true}, {{}, false, false}});
    run("a key held over frames", {{{true}, true, false}, {{}, true, false}, {{false}, false, false}});
    run("a key let up and pressed again within one wait",
        {{{true}, true, false}, {{false, true}, false, true}, {{}, true, false}});
    run("two taps within one wait",
        {{{true, false, true, false}, true, true}, {{}, false, true}, {{}, true, true}, {{}, false, false}});
    run("a release of a key never seen down", {{{false}, false, false}});
    run("nothing pressed", {{{}, false, false}, {{}, false, false}});
}

TEST(KeyTaps, KeysApartAndOutsideTheTable) {
    KeyTaps taps;
    taps.note_key(-1, true);
    taps.note_key(static_cast<int>(KeyTaps::key_count), true);
    // Two keys tapped together each show on the same frame.
    taps.note_key(10, true);
    taps.note_key(11, true);
    taps.note_key(10, false);
    taps.note_key(11, false);
    std::array<bool, KeyTaps::key_count> down{};
    EXPECT_TRUE(taps.before_frame(down));
    EXPECT_TRUE(down[10]);
    EXPECT_TRUE(down[11]);
    EXPECT_FALSE(taps.before_frame(down));
    EXPECT_FALSE(down[10]);
    EXPECT_FALSE(down[11]);
}

// Down tapped twice and then Enter, all within one wait: Enter comes down
// only after both Downs were seen, so the list moves twice before it opens.
TEST(KeyTaps, KeysTappedOneAfterTheOtherKeepTheirOrder) {
    constexpr std::size_t down_key = 264, enter = 257;
    KeyTaps taps;
    for (int i = 0; i < 2; ++i) {
        taps.note_key(static_cast<int>(down_key), true);
        taps.note_key(static_cast<int>(down_key), false);
    }
    taps.note_key(static_cast<int>(enter), true);
    taps.note_key(static_cast<int>(enter), false);
    std::array<bool, KeyTaps::key_count> down{};
    std::vector<std::pair<bool, bool>> frames;  // (Down, Enter) as each frame shows them
    bool more = true;
    for (int f = 0; f < 10 && more; ++f) {
        more = taps.before_frame(down);
        frames.emplace_back(down[down_key], down[enter]);
    }
    const std::vector<std::pair<bool, bool>> want{{true, false}, {false, false}, {true, false}, {false, true},
                                                  {false, false}};
    EXPECT_EQ(frames, want);
}

// Ctrl+A as an input tool sends it (Ctrl down, A down, Ctrl up, A up),
// however its changes fall between frames: A comes down on a frame that
// shows Ctrl down, so the toolkit sees the shortcut; a key pressed before
// Ctrl is never seen pressed with it.
TEST(KeyTaps, AKeyIsSeenWithTheModifiersItCameWith) {
    constexpr int ctrl = 341, a = 65;
    constexpr std::array modifiers{340, 341, 342, 343, 344, 345, 346, 347};
    struct Case {
        const char* name;
        std::vector<std::vector<std::pair<int, bool>>> waits;  // the changes reported before each frame
        std::vector<std::pair<bool, bool>> frames;             // (Ctrl, A) as each frame shows them
    };
    const std::vector<Case> cases = {
        {"all four within one wait", {{{ctrl, true}, {a, true}, {ctrl, false}, {a, false}}}, {{true, true}, {false, false}}},
        {"Ctrl alone, then the rest",
         {{{ctrl, true}}, {{a, true}, {ctrl, false}, {a, false}}},
         {{true, false}, {true, true}, {false, false}}},
        {"Ctrl and A, then both up", {{{ctrl, true}, {a, true}}, {{ctrl, false}, {a, false}}}, {{true, true}, {false, false}}},
        {"A before Ctrl", {{{a, true}, {ctrl, true}}}, {{false, true}, {true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyTaps taps(modifiers);
        std::array<bool, KeyTaps::key_count> down{};
        std::vector<std::pair<bool, bool>> frames;
        bool more = true;
        for (std::size_t f = 0; f < 10 && (more || f < c.waits.size()); ++f) {
            if (f < c.waits.size())
                for (auto [key, pressed] : c.waits[f]) taps.note_key(key, pressed);
            more = taps.before_frame(down);
            frames.emplace_back(down[ctrl], down[a]);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

}  // namespace
}  // namespace kalv
