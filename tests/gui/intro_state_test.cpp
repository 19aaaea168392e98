// The intro's timing as a model: how the environment and the animation
// setting start it, which picture shows at which moment and at what
// opacity, what a press does (and that the screens beneath get none of the
// frame's user input), the frozen moments, and the picture square.
#include "gui/intro/intro_state.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace kalv {
namespace {

using namespace std::chrono_literals;

// The clock's own zero, so a start equal to t0 is a set value and not an empty one; the optional
// tells the two apart.
const Instant t0{};
// Rounds to the nearest clock tick instead of cutting off, because a moment such as 5.4 has no
// exact double. Equal arguments give equal Instants, which the exact comparisons of start and
// fade_start below rely on.
Instant at(double seconds) {
    return t0 + std::chrono::round<Instant::duration>(std::chrono::duration<double>(seconds));
}

// An empty animations value means the setting was not given and behaves like on. An empty show
// means no scene was asked for, and an empty frozen_at means the intro runs by the clock.
struct StartCase {
    const char* what;
    std::optional<bool> animations;
    std::optional<std::string> show;
    bool frozen;
    bool done, still;
    std::optional<double> frozen_at;
};

// The show text is looked at first: with the "intro-" prefix it freezes a moment in milliseconds,
// so "intro-1500" gives 1.5 s, and with any other text there is no intro. The frozen switch and
// the animation setting matter only when no moment is given. A number that is missing, unreadable
// or followed by other text gives moment 0 instead of switching the intro off.
TEST(IntroStart, FromTheEnvironmentAndTheAnimationSetting) {
    const StartCase cases[] = {
        {"plain start", std::nullopt, std::nullopt, false, false, false, std::nullopt},
        {"animations on", true, std::nullopt, false, false, false, std::nullopt},
        {"animations off", false, std::nullopt, false, false, true, std::nullopt},
        {"frozen demo", std::nullopt, std::nullopt, true, true, false, std::nullopt},
        {"still moment", std::nullopt, "intro-quieta", false, false, true, 0.0},
        {"frozen moment", std::nullopt, "intro-1500", false, false, false, 1.5},
        {"frozen moment with animations off", false, "intro-1500", false, false, false, 1.5},
        {"fractional milliseconds", std::nullopt, "intro-12.5", false, false, false, 0.0125},
        {"unparsable moment", std::nullopt, "intro-abc", false, false, false, 0.0},
        {"moment with trailing text", std::nullopt, "intro-15x", false, false, false, 0.0},
        {"empty moment", std::nullopt, "intro-", false, false, false, 0.0},
        {"a scene: no intro", std::nullopt, "inicio", false, true, false, std::nullopt},
        {"a scene with frozen set", std::nullopt, "lista-ficha", true, true, false, std::nullopt},
        {"frozen is not read with a moment", std::nullopt, "intro-100", true, false, false, 0.1},
        {"no prefix, no intro", std::nullopt, "intro", false, true, false, std::nullopt},
    };
    for (const StartCase& c : cases) {
        IntroState s = intro_state_from(c.animations, c.show, c.frozen);
        EXPECT_EQ(s.done, c.done) << c.what;
        EXPECT_EQ(s.still, c.still) << c.what;
        // Must stop the test on a mismatch, since the next check reads the value inside the
        // optional.
        ASSERT_EQ(s.frozen_at.has_value(), c.frozen_at.has_value()) << c.what;
        if (c.frozen_at) {
            EXPECT_DOUBLE_EQ(*s.frozen_at, *c.frozen_at) << c.what;
        }
        // Neither clock runs yet: start is filled in by the first advance and fade_start by a
        // press.
        EXPECT_FALSE(s.start || s.fade_start) << c.what;
    }
}

// The values fit 103 steps spread evenly over 2.15 s and rounded down: 0.02 s gives 0.96, so 0,
// and 0.021 s gives 1.01, so 1. Times outside the range are held at its ends, -1 at 0 and 9 at
// 103.
TEST(IntroTiming, FrameIndexByTime) {
    const std::pair<double, int> cases[] = {{-1, 0}, {0, 0},     {0.02, 0},   {0.021, 1},  {1.0, 47},
                                            {1.5, 71}, {2.14, 102}, {2.149, 102}, {2.15, 103}, {9, 103}};
    for (auto [t, index] : cases) EXPECT_EQ(intro_frame_index(t), index) << t;
}

IntroFrame shown(IntroPicture picture, std::uint8_t opacity) { return {IntroStep::Shown, picture, opacity}; }
IntroFrame only(IntroStep step) { return {step, {}, 0}; }

// Picture and opacity are compared only for a shown frame; for the other steps the expected values
// are mere placeholders.
void expect_frame(const IntroFrame& got, const IntroFrame& want, double when) {
    EXPECT_EQ(got.step, want.step) << "at " << when;
    if (want.step != IntroStep::Shown) return;
    EXPECT_EQ(got.picture, want.picture) << "at " << when;
    EXPECT_EQ(got.opacity, want.opacity) << "at " << when;
}

// The tail fades evenly from 2.4 s to 2.7 s: at 2.52 s, 0.12 of 0.3 s has gone, so 60 percent of
// 255, or 153, is left, and at 2.64 s it is 51. The moments must stay in ascending order because
// one state is carried through them all. Ended is reported by the call that finishes the intro,
// and Off by the one after it.
TEST(IntroTiming, PlaysTheFramesThenTheFinalPictureAndFadesItsTail) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    const std::pair<double, IntroFrame> timeline[] = {
        {0, shown({false, 0}, 255)},    {1.0, shown({false, 47}, 255)}, {2.149, shown({false, 102}, 255)},
        {2.15, shown({true, 0}, 255)},  {2.4, shown({true, 0}, 255)},   {2.52, shown({true, 0}, 153)},
        {2.64, shown({true, 0}, 51)},    {2.7, only(IntroStep::Ended)},      {3.0, only(IntroStep::Off)},
    };
    for (const auto& [when, want] : timeline) expect_frame(intro_advance(s, at(when)), want, when);
    EXPECT_TRUE(s.done);
    EXPECT_EQ(s.start, t0);
}

// Time counts from the first advance, not from when the state was made: 5 s on the clock is moment
// 0, and 6 s is moment 1.0, which is frame 47.
TEST(IntroTiming, StartsOnTheFirstFrameItIsDrawn) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    expect_frame(intro_advance(s, at(5)), shown({false, 0}, 255), 5);
    expect_frame(intro_advance(s, at(6)), shown({false, 47}, 255), 6);
}

TEST(IntroTiming, TheClockRestartsWhenTheFirstFrameReachesTheScreen) {
    // The first frame is drawn at 5 s and takes 0.4 s to reach the screen:
    // the animation still opens on its first picture there, and a second
    // later it is where one second of it belongs.
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    expect_frame(intro_advance(s, at(5)), shown({false, 0}, 255), 5);
    intro_presented(s, at(5.4));
    EXPECT_EQ(s.start, at(5.4));
    // Only 0.01 s after the restart, so still frame 0. Counted from the first drawing it would be
    // 0.41 s in, already at frame 19.
    expect_frame(intro_advance(s, at(5.41)), shown({false, 0}, 255), 5.41);
    // Only the first presentation counts.
    intro_presented(s, at(5.6));
    EXPECT_EQ(s.start, at(5.4));
    expect_frame(intro_advance(s, at(6.4)), shown({false, 47}, 255), 6.4);
    // 2.8 s after the restart, past the end at 2.7 s. Had the second presentation moved the start
    // to 5.6 s, only 2.6 s would have gone and the picture would still be fading.
    expect_frame(intro_advance(s, at(8.2)), only(IntroStep::Ended), 8.2);
}

// Without a start there is nothing to move. The call must not mark the intro as presented either,
// or the real first presentation would no longer restart the clock.
TEST(IntroTiming, APresentationBeforeTheIntroIsDrawnOrAfterItIsOffChangesNothing) {
    IntroState fresh = intro_state_from(std::nullopt, std::nullopt, false);
    intro_presented(fresh, at(1));
    EXPECT_FALSE(fresh.start);
    EXPECT_FALSE(fresh.presented);

    // This text lacks the "intro-" prefix, so the intro is done from the beginning.
    IntroState off = intro_state_from(std::nullopt, std::string("sin-intro"), false);
    intro_presented(off, at(1));
    EXPECT_FALSE(off.start);
    expect_frame(intro_advance(off, at(2)), only(IntroStep::Off), 2);
}

// Once a fade has begun, the presentation must leave the start alone; moved to 0.5 s, it would lie
// after the press at 0.3 s. By 0.5 s the fade has run for 0.2 s, longer than its 0.16 s, so the
// intro ends.
TEST(IntroTiming, APressDuringTheFirstFrameKeepsItsMoment) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    intro_advance(s, at(0));
    RawInput press{{{InputKind::Key, true, 65}}};
    intro_take_input(s, press, at(0.3));
    intro_presented(s, at(0.5));
    EXPECT_EQ(s.start, at(0));
    EXPECT_EQ(s.fade_start, at(0.3));
    expect_frame(intro_advance(s, at(0.5)), only(IntroStep::Ended), 0.5);
}

// Mixes a button going down with releases, moves and the window's own events. It is built anew on
// each call, so a list that has been through the intro can be compared with an untouched one.
RawInput frame_input() {
    return {{{InputKind::PointerMove},
             {InputKind::PointerButton, true, 0},
             {InputKind::Text, false, 'a'},
             {InputKind::Scroll},
             {InputKind::Key, false, 65},
             {InputKind::Gamepad},
             {InputKind::PointerGone},
             {InputKind::WindowFocus}}};
}

// The press fixes the animation at its current moment, and from then on only the opacity changes,
// over 0.16 s.
TEST(IntroInput, APressFreezesThePictureAndFadesItOut) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    intro_advance(s, at(0));
    RawInput input = frame_input();
    intro_take_input(s, input, at(1.0));
    // Nothing a person did reaches the screens; the window's own events do.
    EXPECT_EQ(input.events, (std::vector<InputEvent>{{InputKind::PointerGone}, {InputKind::WindowFocus}}));
    ASSERT_TRUE(s.fade_start);
    EXPECT_DOUBLE_EQ(s.time_at_fade, 1.0);

    // 0.04 of 0.16 s has gone, which leaves three quarters of 255, rounded to 191. The picture is
    // still frame 47, that of the press.
    expect_frame(intro_advance(s, at(1.04)), shown({false, 47}, 191), 1.04);
    // A second press changes nothing.
    RawInput again{{{InputKind::Key, true, 32}}};
    // Swallowed like the first press, but the fade keeps its start at 1.0 s, so it is over at 1.16
    // s and not at 1.26 s.
    intro_take_input(s, again, at(1.1));
    EXPECT_TRUE(again.events.empty());
    EXPECT_EQ(s.fade_start, at(1.0));
    expect_frame(intro_advance(s, at(1.16)), only(IntroStep::Ended), 1.16);
    EXPECT_TRUE(s.done);

    // Once done, input passes untouched.
    RawInput after = frame_input();
    intro_take_input(s, after, at(1.2));
    EXPECT_EQ(after.events, frame_input().events);
    expect_frame(intro_advance(s, at(1.2)), only(IntroStep::Off), 1.2);
}

// Taking input away and starting a fade are separate decisions: these events are removed, yet the
// intro plays on.
TEST(IntroInput, ReleasesMovesAndTextAreTakenButStartNoFade) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    intro_advance(s, at(0));
    RawInput input{{{InputKind::Key, false, 65},
                    {InputKind::PointerButton, false, 1},
                    {InputKind::PointerMove},
                    {InputKind::Text, false, 'x'}}};
    intro_take_input(s, input, at(0.5));
    EXPECT_TRUE(input.events.empty());
    EXPECT_FALSE(s.fade_start);
}

// There is no start to measure from yet, so the fade holds moment 0. The advance at the very
// moment of the press finds no fade time gone and shows full opacity.
TEST(IntroInput, APressBeforeTheFirstFrameFadesFromTheStart) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, false);
    RawInput input{{{InputKind::Key, true, 65}}};
    intro_take_input(s, input, at(0));
    EXPECT_DOUBLE_EQ(s.time_at_fade, 0);
    expect_frame(intro_advance(s, at(0)), shown({false, 0}, 255), 0);
}

// The still intro stays at full opacity until 0.45 s and then ends without a fade. A press also
// skips the fade: the advance at the same moment already reports the end.
TEST(IntroStill, ShowsTheFinalPictureBrieflyAndAPressEndsItAtOnce) {
    IntroState s = intro_state_from(false, std::nullopt, false);
    expect_frame(intro_advance(s, at(0)), shown({true, 0}, 255), 0);
    expect_frame(intro_advance(s, at(0.44)), shown({true, 0}, 255), 0.44);
    expect_frame(intro_advance(s, at(0.45)), only(IntroStep::Ended), 0.45);

    IntroState pressed = intro_state_from(false, std::nullopt, false);
    intro_advance(pressed, at(0));
    RawInput input{{{InputKind::PointerButton, true, 0}}};
    intro_take_input(pressed, input, at(0.1));
    expect_frame(intro_advance(pressed, at(0.1)), only(IntroStep::Ended), 0.1);
}

// The moment comes from frozen_at, not from the clock, so 1.5 s gives frame 71 at any time.
// Presses are still taken from the screens beneath, but start no fade.
TEST(IntroFrozen, HoldsItsMomentForeverAndIgnoresPresses) {
    IntroState s = intro_state_from(false, "intro-1500", false);
    expect_frame(intro_advance(s, at(0)), shown({false, 71}, 255), 0);
    RawInput input{{{InputKind::Key, true, 65}}};
    intro_take_input(s, input, at(1));
    EXPECT_TRUE(input.events.empty());
    EXPECT_FALSE(s.fade_start);
    expect_frame(intro_advance(s, at(600)), shown({false, 71}, 255), 600);

    // The frozen still picture also outlasts the 0.45 s after which an ordinary still intro ends.
    IntroState still = intro_state_from(std::nullopt, "intro-quieta", false);
    expect_frame(intro_advance(still, at(60)), shown({true, 0}, 255), 60);

    // Frozen past the tail: it covers the window at opacity 0.
    IntroState faded = intro_state_from(std::nullopt, "intro-2700", false);
    // At 2.7 s a running intro would end, but a frozen one reports Hidden and is not done, so it
    // stays in place.
    EXPECT_EQ(intro_advance(faded, at(1)).step, IntroStep::Hidden);
    EXPECT_FALSE(faded.done);
}

// A finished intro must hand on the whole input, presses included, and an advance must not give it
// a start.
TEST(IntroOff, SwitchedOffTakesNoInputAndDrawsNothing) {
    IntroState s = intro_state_from(std::nullopt, std::nullopt, true);
    RawInput input = frame_input();
    intro_take_input(s, input, at(0));
    EXPECT_EQ(input.events, frame_input().events);
    expect_frame(intro_advance(s, at(0)), only(IntroStep::Off), 0);
    EXPECT_FALSE(s.start);
}

// The side is the smaller of 240 and 0.46 of the window height, divided by 0.62. At height 600 the
// share would be 276, so 240 holds and the side is about 387; at height 400 it is 184, and the
// side about 297.
TEST(IntroLayout, SquareByWindowHeightAndTheSurround) {
    IntroLayout tall = intro_layout(1040, 600);
    EXPECT_NEAR(tall.square.width(), 240 / 0.62, 1e-3);
    IntroLayout low = intro_layout(640, 400);
    EXPECT_NEAR(low.square.width(), 0.46 * 400 / 0.62, 1e-3);
    EXPECT_NEAR(low.square.height(), low.square.width(), 1e-4);
    EXPECT_NEAR(low.square.centre().x, 320, 1e-4);
    EXPECT_NEAR(low.square.centre().y, 200, 1e-4);
    // The surround and the square tile the screen.
    float area = low.square.width() * low.square.height();
    // Both sides of each box are checked before its area is added, because two negative sides
    // would multiply to a positive area and hide the mistake in the sum.
    for (const Box& b : low.surround) {
        EXPECT_GE(b.width(), 0);
        EXPECT_GE(b.height(), 0);
        area += b.width() * b.height();
    }
    // The tolerance of 1 in 256000 leaves room for float rounding in the sum.
    EXPECT_NEAR(area, 640 * 400, 1);
    EXPECT_EQ(low.surround[0].min, (Point{0, 0}));
    EXPECT_EQ(low.surround[1].max, (Point{640, 400}));
}

}  // namespace
}  // namespace kalv
