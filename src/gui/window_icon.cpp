#include "gui/window_icon.hpp"

#include <algorithm>
#include <cmath>

#include "gui/colour.hpp"

namespace kalv {

namespace {

// Coverage (0..1) of a pixel centre by a rounded square inset by `inset`.
float rounded_square(float x, float y, float inset, float radius) {
    float lo = inset + radius, hi = window_icon_side - inset - radius;
    float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
    return std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

// Coverage of a pixel centre by a segment of the given half width.
float segment(float x, float y, float x0, float y0, float x1, float y1, float half) {
    float vx = x1 - x0, vy = y1 - y0;
    float t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    float dx = x - (x0 + t * vx), dy = y - (y0 + t * vy);
    return std::clamp(half - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

}  // namespace

std::vector<std::uint8_t> window_icon_pixels() {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(window_icon_side) * window_icon_side * 4);
    const Colour body = palette::accent, mark = palette::on_accent;
    for (int row = 0; row < window_icon_side; ++row) {
        for (int col = 0; col < window_icon_side; ++col) {
            float x = static_cast<float>(col) + 0.5f, y = static_cast<float>(row) + 0.5f;
            float fill = rounded_square(x, y, 2, 12);
            // A "K" in the accent's text colour.
            float k = std::max({segment(x, y, 22, 16, 22, 48, 3.5f), segment(x, y, 24, 33, 43, 16, 3.5f),
                                segment(x, y, 28, 29, 44, 48, 3.5f)});
            k = std::min(k, fill);
            auto ch = [&](std::uint8_t b, std::uint8_t m) {
                return static_cast<std::uint8_t>(std::lround(b * (1 - k) + m * k));
            };
            std::size_t at = static_cast<std::size_t>(row * window_icon_side + col) * 4;
            px[at] = ch(body.r, mark.r);
            px[at + 1] = ch(body.g, mark.g);
            px[at + 2] = ch(body.b, mark.b);
            px[at + 3] = static_cast<std::uint8_t>(std::lround(255 * fill));
        }
    }
    return px;
}

}  // namespace kalv
