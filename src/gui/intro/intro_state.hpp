// The opening intro as a pure model: its state (frozen moment, start,
// press fade, still mode, done), how the environment and the system's
// animation setting start it, what a press does, and what one frame shows
// (which picture, at what opacity, or that the intro has just ended), plus
// the picture square and the black surround around it. No drawing and no
// textures here; intro_view.cpp paints what this decides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/geometry.hpp"
#include "gui/instant.hpp"
#include "gui/raw_input.hpp"

namespace kalv {

namespace intro {
inline constexpr int frame_count = 104;   // pictures in the animation table
inline constexpr int played_frames = 103; // the last one is never shown
inline constexpr int frame_side = 320;    // pixels
inline constexpr int final_side = 512;    // pixels
inline constexpr double animation_length = 2.15;
inline constexpr double tail_fade_from = 2.4;
inline constexpr double natural_end = 2.7;
inline constexpr double still_end = 0.45;
inline constexpr double press_fade = 0.16;
}  // namespace intro

struct IntroState {
    std::optional<double> frozen_at;    // seconds: shown instead of the elapsed time
    std::optional<Instant> start;       // the intro's clock: first drawn, then moved to first presented
    bool presented = false;             // its first frame has reached the screen
    std::optional<Instant> fade_start;  // the press that began the fade-out
    double time_at_fade = 0;            // intro time at that press
    bool still = false;                 // final picture only (animations off)
    bool done = false;                  // over or switched off
};

// The state from its inputs: whether the system reports animations turned
// off (`animations` holds the setting when the system answered), the
// KALV_SHOW text (nullopt when unset or not valid Unicode) and whether
// KALV_FROZEN is set.
IntroState intro_state_from(std::optional<bool> animations, const std::optional<std::string>& show, bool frozen_set);

// The state from this process's environment and system setting.
IntroState intro_state_new();

// The input hook's rule: while the intro is not done every user-input event
// is taken out of the frame, and a key or pointer press begins the fade-out
// (not when frozen, and only once).
void intro_take_input(IntroState& state, RawInput& input, Instant now);

// The animation frame at intro time t (seconds): floor(max(t, 0) * 2 / 4.3
// * 103); 103 and above mean the final picture.
int intro_frame_index(double t);

struct IntroPicture {
    bool final = true;  // the final picture; else the animation frame `index`
    int index = 0;
    bool operator==(const IntroPicture&) const = default;
};

enum class IntroStep {
    Off,    // done before this frame: nothing drawn, nothing covered
    Ended,  // ended on this frame: free the picture, repaint, cover nothing
    Hidden, // covers the window but at opacity 0: draw nothing, repaint
    Shown,  // draw `picture` at `opacity`, repaint
};

struct IntroFrame {
    IntroStep step = IntroStep::Off;
    IntroPicture picture;
    std::uint8_t opacity = 0;
};

// Advances the state to `now` and tells what this frame shows.
IntroFrame intro_advance(IntroState& state, Instant now);

// The frame just drawn has reached the screen at `now`. The first time,
// the intro's clock restarts there: the first frame of a program can take
// long to draw (textures, fonts), and counting that time would skip the
// animation's opening before anyone saw it. Later calls change nothing.
void intro_presented(IntroState& state, Instant now);

// Where the picture goes on a screen of this size: a square of side
// min(0.46 * height, 240) / 0.62 centred on the screen, and the four
// rectangles around it (the full-width bands above and below, then the parts
// left and right of it) that are filled black.
struct IntroLayout {
    Box square;
    std::array<Box, 4> surround;
};
IntroLayout intro_layout(float width, float height);

}  // namespace kalv
