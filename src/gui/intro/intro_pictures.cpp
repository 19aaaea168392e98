// The intro's mark rendered per pixel; see intro_pictures.hpp.
#include "gui/intro/intro_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kalv {

namespace {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

constexpr Rgb hex(std::uint32_t v) {
    return {static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255), static_cast<float>(v & 255)};
}

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases in and out over 0..1.
float ease(float v) {
    v = clamp01(v);
    return v * v * (3 - 2 * v);
}

// Distance from p to the segment a-b.
float segment_distance(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax, vy = by - ay;
    float t = clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

constexpr Rgb ring_colour = hex(0xF976B0);
constexpr Rgb glow_colour = hex(0xD52DCA);
constexpr Rgb sun_top = hex(0xF5AD4D), sun_middle = hex(0xF34EAE), sun_bottom = hex(0xD52DCA);
constexpr Rgb letter_colour = hex(0x1D0A16);

constexpr float ring_radius = 0.41f, ring_half_width = 0.013f;
constexpr float sun_radius = 0.27f;

// The K, in unit coordinates around the picture's centre: a stem and two
// arms, each drawn in from its first point.
struct Stroke {
    float ax, ay, bx, by;
};
constexpr Stroke letter[3] = {
    {-0.12f, -0.19f, -0.12f, 0.19f},
    {-0.10f, 0.02f, 0.14f, -0.19f},
    {-0.05f, -0.02f, 0.15f, 0.19f},
};
constexpr float letter_half_width = 0.036f;

// The colour at (x, y) in unit coordinates (0..1, y down) at animation
// progress p (0..1); `pixel` is one pixel's size in those units.
Rgb mark_colour(float x, float y, float p, float pixel) {
    const float dx = x - 0.5f, dy = y - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy);

    // The sun rises from below the ring and fades in.
    const float rise = ease((p - 0.12f) / 0.45f);
    const float sun_cy = 0.5f + 0.55f * (1 - rise);
    const float sx = x - 0.5f, sy = y - sun_cy;
    const float sun_r = std::sqrt(sx * sx + sy * sy);

    // Glow round the sun: grows with it, swells once near the end and settles.
    const float glow =
        ease((p - 0.35f) / 0.4f) * (1 + 0.5f * std::sin(std::numbers::pi_v<float> * clamp01((p - 0.72f) / 0.28f)));
    Rgb colour;
    if (glow > 0) {
        const float away = std::max(sun_r - sun_radius, 0.0f);
        if (away < 0.5f) colour = mix(Rgb{}, glow_colour, clamp01(0.42f * glow * std::exp(-away / 0.07f)));
    }

    // The sun, clipped to the ring's inside, with the sunset's stripes
    // widening towards its bottom.
    float inside = clamp01((ring_radius - ring_half_width - r) / pixel + 0.5f);
    const float disc = clamp01((sun_radius - sun_r) / pixel + 0.5f) * inside * ease(rise * 1.6f);
    float sun = disc;
    if (sun > 0) {
        const float v = clamp01((sy + sun_radius) / (2 * sun_radius));
        Rgb body = v < 0.55f ? mix(sun_top, sun_middle, v / 0.55f) : mix(sun_middle, sun_bottom, (v - 0.55f) / 0.45f);
        if (v > 0.52f) {
            const float period = 0.06f, depth = (v - 0.52f) / 0.48f;
            const float gap = period * (0.12f + 0.45f * depth);
            float phase = std::fmod(sy + 0.02f * (1 - rise) + 10 * period, period);
            // 1 inside the gap, which is centred on the period's middle.
            float cut = clamp01((gap / 2 - std::fabs(phase - period / 2)) / pixel + 0.5f);
            sun *= 1 - cut;
        }
        colour = mix(colour, body, sun);
    }

    // The ring sweeps round from the top, clockwise.
    const float sweep = 2 * std::numbers::pi_v<float> * ease(p / 0.38f);
    const float band = clamp01((ring_half_width - std::fabs(r - ring_radius)) / pixel + 0.5f);
    if (sweep > 0 && band > 0) {
        float angle = std::atan2(dx, -dy);
        if (angle < 0) angle += 2 * std::numbers::pi_v<float>;
        float along = clamp01((sweep - angle) * ring_radius / pixel + 0.5f);
        colour = mix(colour, ring_colour, band * along);
    }

    // The K, stroke after stroke, over the sun.
    for (int i = 0; i < 3 && disc > 0; ++i) {
        const float grow = ease((p - 0.48f - 0.09f * static_cast<float>(i)) / 0.2f);
        if (grow <= 0) continue;
        const Stroke& s = letter[i];
        const float bx = s.ax + (s.bx - s.ax) * grow, by = s.ay + (s.by - s.ay) * grow;
        const float d = segment_distance(dx, dy, s.ax, s.ay, bx, by);
        colour = mix(colour, letter_colour, clamp01((letter_half_width - d) / pixel + 0.5f) * disc);
    }
    return colour;
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

RgbaImage intro_picture(const IntroPicture& picture) {
    RgbaImage image;
    const int side = picture.final ? intro::final_side : intro::frame_side;
    const float progress =
        picture.final ? 1.0f
                      : static_cast<float>(std::clamp(picture.index, 0, intro::played_frames - 1)) /
                            (intro::played_frames - 1);
    image.width = image.height = side;
    image.pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    const float pixel = 1.0f / static_cast<float>(side);
    std::size_t at = 0;
    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
            Rgb c = mark_colour((static_cast<float>(col) + 0.5f) * pixel, (static_cast<float>(row) + 0.5f) * pixel, progress, pixel);
            image.pixels[at++] = byte(c.r);
            image.pixels[at++] = byte(c.g);
            image.pixels[at++] = byte(c.b);
            image.pixels[at++] = 255;
        }
    }
    return image;
}

}  // namespace kalv
