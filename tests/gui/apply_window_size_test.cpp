// Keeping the native window in step with the screen, through a recording
// window control: the switch from the start screen to the list resizes once,
// makes the window resizable and keeps its centre on the monitor; a new
// height of the same mode only resizes; nothing happens while the size is
// the one applied.
#include "gui/start/window_size.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv {
namespace {

// Logs the calls it receives as text in one ordered list, so a single comparison checks which
// calls came, with what numbers and in what order. The position, size and monitor fields are the
// answers it gives back, and a test sets them before applying. Dragging, edge resizing and
// bringing to front leave no entry, so an empty list says nothing about those three.
struct RecordingControl final : WindowControl {
    std::vector<std::string> calls;
    bool rect_known = true;
    float x = 400, y = 300, w = 640, h = 266;
    bool monitor_known = true;
    float mw = 1920, mh = 1080;

    void minimise() override { calls.push_back("minimise"); }
    void set_maximised(bool) override { calls.push_back("maximise"); }
    bool maximised() const override { return false; }
    void close() override { calls.push_back("close"); }
    void begin_drag() override {}
    void begin_resize(ResizeDirection) override {}
    // Sizes and positions lose their fraction in the log: 93.7 would be written as 93, so the
    // expected texts hold whole numbers.
    void set_inner_size(float width, float height) override {
        calls.push_back("size " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
    }
    void set_resizable(bool resizable) override { calls.push_back(resizable ? "resizable" : "fixed"); }
    void set_min_inner_size(float width, float height) override {
        calls.push_back("min " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
    }
    // The numbers are filled in even when the answer is false, so code that ignored the result
    // would still compute a move and show up in the log.
    bool outer_rect(float& ox, float& oy, float& ow, float& oh) const override {
        ox = x, oy = y, ow = w, oh = h;
        return rect_known;
    }
    bool monitor_size(float& width, float& height) const override {
        width = mw, height = mh;
        return monitor_known;
    }
    void move_to(float left, float top) override {
        calls.push_back("move " + std::to_string(int(left)) + "," + std::to_string(int(top)));
    }
    void bring_to_front() override {}
};

// A state whose compact window is already applied: the mode and the start height both say 266,
// which is also the height of a start screen without saved servers. Applying it unchanged must
// therefore do nothing.
AppState on_start() {
    AppState state;
    state.screen = screen::Start{};
    state.window_mode = WindowMode{true, 640, 266};
    state.start_height = 266;
    return state;
}

TEST(ApplyWindowSize, StartToListResizesOnceAndKeepsTheCentre) {
    AppState state = on_start();
    RecordingControl control;
    apply_window_size(state, control);
    EXPECT_TRUE(control.calls.empty());

    state.screen = screen::List{};
    apply_window_size(state, control);
    // Centre (720, 433) stays: 720 - 520 = 200, 433 - 340 = 93.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"resizable", "min 820x560", "size 1040x680", "move 200,93"}));
    EXPECT_EQ(state.window_mode, (WindowMode{false, 1040, 680}));
    control.calls.clear();
    apply_window_size(state, control);
    EXPECT_TRUE(control.calls.empty());
}

// Unclamped, the first window would go to 1500,693 (centre 2020,1033 less half of 1040x680) and
// the second to -200,-207. Both are pulled back inside the monitor, with 40 points kept free at
// the bottom.
TEST(ApplyWindowSize, ThePlaceStaysOnTheMonitor) {
    AppState state = on_start();
    state.screen = screen::List{};
    RecordingControl control;
    control.x = 1700, control.y = 900;  // near the bottom right corner
    apply_window_size(state, control);
    EXPECT_EQ(control.calls.back(), "move 880,360");  // 1920 - 1040, 1080 - 680 - 40

    AppState top_left = on_start();
    top_left.screen = screen::List{};
    RecordingControl corner;
    corner.x = 0, corner.y = 0;
    apply_window_size(top_left, corner);
    EXPECT_EQ(corner.calls.back(), "move 0,0");

    // Without a known rectangle there is no centre to keep, so the resize still happens but no
    // move follows.
    AppState unknown = on_start();
    unknown.screen = screen::List{};
    RecordingControl no_rect;
    no_rect.rect_known = false;
    apply_window_size(unknown, no_rect);
    EXPECT_EQ(no_rect.calls, (std::vector<std::string>{"resizable", "min 820x560", "size 1040x680"}));
}

// The start height is not set beforehand, so the 266 at the end must have been stored by the call
// itself.
TEST(ApplyWindowSize, BackToTheCompactStartScreen) {
    AppState state;
    state.screen = screen::Start{};
    state.window_mode = WindowMode{false, 1040, 680};
    RecordingControl control;
    control.w = 1040, control.h = 680;
    apply_window_size(state, control);
    EXPECT_EQ(control.calls[0], "fixed");
    EXPECT_EQ(control.calls[1], "min 640x200");
    EXPECT_EQ(control.calls[2], "size 640x266");
    EXPECT_EQ(state.start_height, 266);
}

// One saved server makes the start screen 70 points taller, 266 to 336. The mode stays compact, so
// neither the resizable flag, the minimum size nor the position is touched.
TEST(ApplyWindowSize, ANewHeightOfTheSameModeOnlyResizes) {
    AppState state = on_start();
    state.profile.servers = {Saved{"127.0.0.1:30111", std::string(64, 'a'), "Casa", 5, false, ""}};
    RecordingControl control;
    apply_window_size(state, control);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"size 640x336"}));
    EXPECT_EQ(state.start_height, 336);
}

}  // namespace
}  // namespace kalv
