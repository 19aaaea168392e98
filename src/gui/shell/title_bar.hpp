// The window's own caption buttons (minimise, maximise or restore, close) at
// the right end of a title bar, and the eight invisible zones along the
// window's edges that resize it. Both act through the window control; they
// keep no state.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>

#include "gui/theme/colour.hpp"

namespace kalv {

struct Tint {
    Colour colour;        // opaque
    std::uint8_t amount;  // 0..255, the mix is amount / 255
};

inline constexpr float caption_button_width = 46;

void title_bar_buttons(const ImRect& bar, bool maximized, std::optional<Tint> tint = {});

void resize_edges(const ImRect& window);

}  // namespace kalv
