// The shell's input gate on a toolkit context without a window: the
// frame's changes become events, dropped events never reach the toolkit,
// kept ones do, and a dropped press stays hidden until its button is
// released, so it cannot become a click later.
#include "gui/shell/input_gate.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>

namespace kalv {
namespace {

class Gate : public ::testing::Test {
protected:
    void SetUp() override { context_ = ImGui::CreateContext(); }
    void TearDown() override { ImGui::DestroyContext(context_); }

    ImGuiIO& io() { return ImGui::GetIO(); }

    // One frame: gather, let the hook change the events, apply.
    template <typename Hook>
    RawInput frame(Hook hook) {
        RawInput gathered = gate_.gather(io());
        RawInput kept = gathered;
        hook(kept);
        gate_.apply(io(), gathered, kept);
        return gathered;
    }
    RawInput drop_all() {
        return frame([](RawInput& in) { in.remove_user_input(); });
    }
    RawInput keep_all() {
        return frame([](RawInput&) {});
    }

    ImGuiContext* context_ = nullptr;
    InputGate gate_;
};

TEST_F(Gate, ChangesBecomeEvents) {
    io().MousePos = ImVec2(10, 20);
    io().MouseDown[0] = true;
    io().KeysDown[65] = true;
    io().AddInputCharacter('a');
    io().MouseWheel = 1;
    RawInput first = keep_all();
    EXPECT_EQ(first.events, (std::vector<InputEvent>{{InputKind::Key, true, 65},
                                                     {InputKind::PointerButton, true, 0},
                                                     {InputKind::Text, false, 'a'},
                                                     {InputKind::Scroll},
                                                     {InputKind::PointerMove}}));
    // Kept: the toolkit sees all of it.
    EXPECT_TRUE(io().MouseDown[0]);
    EXPECT_TRUE(io().KeysDown[65]);
    EXPECT_EQ(io().InputQueueCharacters.Size, 1);
    EXPECT_EQ(io().MouseWheel, 1);

    // Nothing changed: no events.
    io().InputQueueCharacters.resize(0);
    io().MouseWheel = 0;
    EXPECT_TRUE(keep_all().events.empty());

    io().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io().MouseDown[0] = false;
    EXPECT_EQ(keep_all().events, (std::vector<InputEvent>{{InputKind::PointerButton, false, 0}, {InputKind::PointerGone}}));
}

TEST_F(Gate, DroppedInputNeverReachesTheToolkit) {
    io().MousePos = ImVec2(10, 20);
    io().MouseDown[1] = true;
    io().KeysDown[341] = true;  // left control
    io().KeyCtrl = true;
    io().AddInputCharacter('x');
    io().MouseWheel = -2;
    drop_all();
    EXPECT_FALSE(io().MouseDown[1]);
    EXPECT_FALSE(io().KeysDown[341]);
    EXPECT_FALSE(io().KeyCtrl);
    EXPECT_EQ(io().InputQueueCharacters.Size, 0);
    EXPECT_EQ(io().MouseWheel, 0);
    EXPECT_LE(io().MousePos.x, -FLT_MAX);  // the pointer stays unknown
}

TEST_F(Gate, ADroppedPressStaysHiddenUntilItsButtonIsReleased) {
    io().MousePos = ImVec2(5, 5);
    io().MouseDown[0] = true;
    drop_all();
    EXPECT_FALSE(io().MouseDown[0]);

    // The hook lets everything through now, but the button is still the one
    // whose press was dropped: no press, no event.
    for (int i = 0; i < 3; ++i) {
        io().MouseDown[0] = true;  // the backend reads the held button again
        EXPECT_TRUE(keep_all().events.empty());
        EXPECT_FALSE(io().MouseDown[0]);
    }
    io().MouseDown[0] = false;
    EXPECT_TRUE(keep_all().events.empty());
    // A new press is an ordinary press.
    io().MouseDown[0] = true;
    EXPECT_EQ(keep_all().events, (std::vector<InputEvent>{{InputKind::PointerButton, true, 0}}));
    EXPECT_TRUE(io().MouseDown[0]);
}

TEST_F(Gate, AnAppendedPointerGoneHidesThePointer) {
    io().MousePos = ImVec2(50, 60);
    frame([](RawInput& in) {
        in.remove_user_input();
        in.events.push_back({InputKind::PointerGone});
    });
    EXPECT_LE(io().MousePos.x, -FLT_MAX);
    // Only some events dropped: the kept ones still arrive.
    io().MousePos = ImVec2(50, 60);
    io().KeysDown[65] = true;
    io().AddInputCharacter('q');
    frame([](RawInput& in) { std::erase_if(in.events, [](const InputEvent& e) { return e.kind == InputKind::Text; }); });
    EXPECT_TRUE(io().KeysDown[65]);
    EXPECT_EQ(io().InputQueueCharacters.Size, 0);
    EXPECT_EQ(io().MousePos.x, 50);
    // Appended events with codes the toolkit has no slot for are passed over.
    frame([](RawInput& in) {
        in.events.push_back({InputKind::Key, true, 9999});
        in.events.push_back({InputKind::PointerButton, true, -1});
    });
    EXPECT_TRUE(io().KeysDown[65]);
}

}  // namespace
}  // namespace kalv
