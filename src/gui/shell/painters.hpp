// Two small painters the screens share: one line of text cut with "…" to
// a width, and the four-bar signal meter of a ping. The avatar initial is
// the pure name_initial (gui/theme/small_painters.hpp).
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string_view>

#include "gui/shell/paint.hpp"

namespace kalv {

// The text's first line (a newline ends it) in the font at the size, cut
// anywhere to end in "…" when it is wider than max(max_width, 10).
Galley one_line_text(std::string_view text, FontFamily family, float size, Colour colour, float max_width);

// The meter with its bottom-left corner at (x, y); sizes in points, not
// scaled.
void paint_signal_bars(ImDrawList* dl, float x, float y, std::uint64_t ping_ms);

}  // namespace kalv
