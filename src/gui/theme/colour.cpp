#include "gui/theme/colour.hpp"

#include <algorithm>
#include <cmath>

namespace kalv {

namespace {
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Colour with_alpha(Colour opaque, std::uint8_t a) {
    auto ch = [a](std::uint8_t c) { return byte(static_cast<float>(c) * a / 255.0f); };
    return {ch(opaque.r), ch(opaque.g), ch(opaque.b), a};
}

Colour scaled(Colour c, float f) { return {byte(c.r * f), byte(c.g * f), byte(c.b * f), byte(c.a * f)}; }

Colour dimmed(Colour c) { return scaled(c, 0.45f); }

Colour mixed(Colour c, Colour tint, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    auto ch = [amount](std::uint8_t x, std::uint8_t y) { return byte(x * (1 - amount) + y * amount); };
    return {ch(c.r, tint.r), ch(c.g, tint.g), ch(c.b, tint.b), ch(c.a, tint.a)};
}

Straight unpremultiplied(Colour c) {
    if (c.a == 0) return {0, 0, 0, 0};
    auto ch = [&c](std::uint8_t x) { return byte(static_cast<float>(x) * 255.0f / c.a); };
    return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

float backdrop_position(float x, float y, float cx, float cy, float width, float height) {
    constexpr float sin25 = 0.42261833f, cos25 = 0.90630776f;
    float span = std::fabs(height) * cos25 + std::fabs(width) * sin25;
    if (!(span > 0)) return 0.5f;
    return std::clamp(((x - cx) * sin25 + (y - cy) * cos25) / span + 0.5f, 0.0f, 1.0f);
}

Colour backdrop_colour(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {byte(85 - 43 * t), byte(54 - 25 * t), byte(95 - 31 * t), 255};
}

}  // namespace kalv
