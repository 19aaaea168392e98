// The intro's timing and state; see intro_state.hpp.
#include "gui/intro/intro_state.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/animation.hpp"
#include "platform/env.hpp"

namespace kalv {

namespace {

double seconds_between(Instant from, Instant to) { return std::chrono::duration<double>(to - from).count(); }

// A decimal number of milliseconds as seconds; 0 when it does not parse as
// a whole.
double show_moment(std::string_view text) {
    double ms = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, ms, std::chars_format::general);
    // The general format also reads "inf" and "nan", so those are turned away along with leftover
    // text: "1500" gives 1.5 seconds, while "1500ms" and "inf" give 0.
    if (error != std::errc() || at != end || !std::isfinite(ms)) return 0;
    return ms / 1000;
}

}  // namespace

IntroState intro_state_from(std::optional<bool> animations, const std::optional<std::string>& show, bool frozen_set) {
    IntroState state;
    // A system that gave no answer counts as animations on; only a definite false selects still
    // mode.
    state.still = animations.has_value() && !*animations;
    if (!show) {
        state.done = frozen_set;
    } else if (*show == "intro-quieta") {
        // Tested before the general "intro-" prefix, which would also match and read "quieta" as a
        // moment that does not parse, showing animation frame 0 instead of the final picture.
        // Being frozen, it neither times out nor reacts to a press.
        state.still = true;
        state.frozen_at = 0;
    } else if (show->starts_with("intro-")) {
        state.still = false;
        state.frozen_at = show_moment(std::string_view(*show).substr(6));
    } else {
        state.done = true;
    }
    return state;
}

IntroState intro_state_new() {
    return intro_state_from(platform::client_area_animation(), platform::get_env_text("KALV_SHOW"),
                            platform::get_env("KALV_FROZEN").has_value());
}

void intro_take_input(IntroState& state, RawInput& input, Instant now) {
    if (state.done) return;
    // Read before the removal below, which takes the press out of the input.
    const bool pressed = input.has_press();
    input.remove_user_input();
    if (pressed && !state.frozen_at && !state.fade_start) {
        state.fade_start = now;
        // A press can arrive before the first frame is drawn; with no clock yet, the fade holds
        // the intro at time 0.
        state.time_at_fade = state.start ? seconds_between(*state.start, now) : 0;
    }
}

int intro_frame_index(double t) {
    const double index = std::floor(std::max(t, 0.0) * 2 / 4.3 * intro::played_frames);
    // Compared as a double before the cast, so a huge t cannot overflow the int. At t = 1 the
    // value is about 47.9, giving frame 47; at 2.15 it reaches 103, the final picture.
    return index >= intro::played_frames ? intro::played_frames : static_cast<int>(index);
}

IntroFrame intro_advance(IntroState& state, Instant now) {
    if (state.done) return {};
    if (!state.start) state.start = now;
    double t = state.frozen_at ? *state.frozen_at : seconds_between(*state.start, now);

    double fade = 1;
    bool finished = false;
    if (state.fade_start) {
        const double e = seconds_between(*state.fade_start, now);
        // Still mode has no fade: a press ends it on the next advance, and the zero length is kept
        // out of the division below.
        const double d = state.still ? 0 : intro::press_fade;
        finished = e >= d;
        fade = d > 0 ? 1 - e / d : 0;
        // The picture and the tail fade stay at the moment of the press while only the press fade
        // moves on.
        t = state.time_at_fade;
    }

    if (!state.frozen_at && t >= (state.still ? intro::still_end : intro::natural_end)) {
        state.done = true;
        return {IntroStep::Ended, {}, 0};
    }
    state.done = finished;
    if (finished) return {IntroStep::Ended, {}, 0};

    IntroFrame frame;
    double tail = 1;
    if (!state.still) {
        const int index = intro_frame_index(t);
        if (index < intro::played_frames) frame.picture = {false, index};
        // At t = 2.475 a quarter of the tail has passed, so it is 0.75 and the opacity 191 without
        // a press.
        tail = 1 - std::clamp((t - intro::tail_fade_from) / (intro::natural_end - intro::tail_fade_from), 0.0, 1.0);
    }
    frame.opacity = static_cast<std::uint8_t>(std::lround(std::clamp(std::clamp(fade, 0.0, 1.0) * tail, 0.0, 1.0) * 255));
    frame.step = frame.opacity == 0 ? IntroStep::Hidden : IntroStep::Shown;
    return frame;
}

void intro_presented(IntroState& state, Instant now) {
    if (state.done || !state.start || state.presented) return;
    state.presented = true;
    // A press during the first frame keeps its place in the intro's time.
    if (!state.fade_start) state.start = now;
}

IntroLayout intro_layout(float width, float height) {
    const float side = std::min(0.46f * height, 240.0f) / 0.62f;
    const Point centre{width / 2, height / 2};
    const Box square{{centre.x - side / 2, centre.y - side / 2}, {centre.x + side / 2, centre.y + side / 2}};
    // The side pieces span only the square's height, so no two bands overlap; overlapping ones
    // would look darker while the black is translucent.
    return {square,
            {Box{{0, 0}, {width, square.min.y}}, Box{{0, square.max.y}, {width, height}},
             Box{{0, square.min.y}, {square.min.x, square.max.y}},
             Box{{square.max.x, square.min.y}, {width, square.max.y}}}};
}

}  // namespace kalv
