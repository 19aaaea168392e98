// Layout arithmetic of the display widgets; see card_layout.hpp.
#include "gui/theme/card_layout.hpp"

#include <algorithm>
#include <cmath>

namespace kalv {

std::optional<Span> progress_fill(float left, float width, std::optional<float> fraction, bool still,
                                  double seconds) {
    if (!(width > 0)) return std::nullopt;
    if (fraction) {
        // A fraction that is not a number paints nothing, like one below 0.
        const float f = std::isnan(*fraction) ? 0.0f : std::clamp(*fraction, 0.0f, 1.0f);
        if (!(f > 0)) return std::nullopt;
        return Span{left, left + f * width};
    }
    const double f = still ? 0.3 : seconds / 1.4;
    double g = std::fmod(f, 2.0);
    if (g < 0) g += 2;
    if (g > 1) g = 2 - g;
    const float w = 0.4f * width;
    const float start = left + w * static_cast<float>(2.7 * g * g * (3 - 2 * g) - 0.6);
    const float from = std::max(start, left), to = std::min(start + w, left + width);
    if (!(to > from)) return std::nullopt;
    return Span{from, to};
}

ChipRows chip_rows(float left_x, float right_x, float top_y, std::span<const float> text_widths, float scale) {
    ChipRows rows;
    const float height = 22 * scale;
    float x = left_x, y = top_y;
    bool first_in_row = true;
    for (float text_width : text_widths) {
        const float w = text_width + 16 * scale;
        if (x + w > right_x && !first_in_row) {
            x = left_x;
            y += height + 5;
        }
        rows.chips.push_back({{x, y}, {x + w, y + height}});
        x += w + 5;
        first_in_row = false;
    }
    rows.bottom = y + height;
    return rows;
}

std::optional<Span> heading_rule(float left_x, float right_x, float left_width, std::optional<float> right_width) {
    const float from = left_x + left_width + 10;
    const float to = right_width ? right_x - *right_width - 10 : right_x;
    if (!(to > from)) return std::nullopt;
    return Span{from, to};
}

}  // namespace kalv
