// One-line text and the signal meter; see painters.hpp.
#include "gui/shell/painters.hpp"

#include <algorithm>

#include "gui/theme/small_painters.hpp"

namespace kalv {

// Hands lay_out the text up to its first newline as a single unwrapped line, and fills each signal
// bar as a square-cornered rectangle. Without a newline, find returns npos and substr keeps the
// whole text.
Galley one_line_text(std::string_view text, FontFamily family, float size, Colour colour, float max_width) {
    const std::string_view first = text.substr(0, text.find('\n'));
    return lay_out(first, family, size, colour, 0, -1, galley_wrap_width(max_width));
}

void paint_signal_bars(ImDrawList* dl, float x, float y, std::uint64_t ping_ms) {
    for (const SignalBar& bar : signal_bars(x, y, ping_ms))
        fill_rect(dl, ImRect(bar.box.min.x, bar.box.min.y, bar.box.max.x, bar.box.max.y), bar.colour, 0);
}

}  // namespace kalv
