// Layout arithmetic of the display widgets the list screens stack: the
// progress bar's filled span (fixed or sweeping), the rows of tag chips,
// the rule of a section heading, and the heights of information tiles and
// notice cards from the heights of their laid-out texts. Pure numbers in
// points; measuring and painting the texts is the window's.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "gui/theme/geometry.hpp"

namespace kalv {

// A horizontal run [from, to).
struct Span {
    float from = 0, to = 0;
    bool operator==(const Span&) const = default;
};

// The part of a progress bar of the given left edge and width painted in
// the accent. With a fraction: from the left edge over clamp(fraction, 0, 1)
// of the width. Without one, the sweeping segment (0.4 of the width) at
// `seconds` of the toolkit's clock, or at a fixed moment when `still`,
// clipped to the bar. None when nothing is to be painted.
std::optional<Span> progress_fill(float left, float width, std::optional<float> fraction, bool still,
                                  double seconds);

// Tag chips of the given text widths laid out from (left_x, top_y): each
// chip is its text width + 16 * scale wide and 22 * scale tall, 5 points
// after the one before; a chip that would end beyond right_x starts a new
// row 22 * scale + 5 lower, unless it is the first of its row.
struct ChipRows {
    std::vector<Box> chips;
    float bottom = 0;  // top of the last row + 22 * scale
};
ChipRows chip_rows(float left_x, float right_x, float top_y, std::span<const float> text_widths, float scale);

// The rule of a section heading between the left text (of the given
// width) and the right one, 10 points clear of each; to right_x when there
// is no right text. None when the texts leave no room for it.
std::optional<Span> heading_rule(float left_x, float right_x, float left_width, std::optional<float> right_width);

// The y below a heading whose left text is `left_height` tall.
inline float heading_bottom(float top_y, float left_height, float scale) { return top_y + left_height + 10 * scale; }

// An information tile: label and value wrap at width - 28; the tile is the
// two texts plus 12 above, 4 between and 12 below.
inline float info_tile_wrap(float width) { return width - 28; }
inline float info_tile_height(float label_height, float value_height) {
    return value_height + label_height + 12 + 4 + 12;
}

// A notice card: title and body wrap at width - 50 * scale; the card is the
// two texts plus 20 * scale.
inline float notice_card_wrap(float width, float scale) { return width - 50 * scale; }
inline float notice_card_height(float title_height, float body_height, float scale) {
    return title_height + body_height + 20 * scale;
}

}  // namespace kalv
