// The small vector pictures painted each frame so they stay sharp at every
// scale: the 13 language flags with their frame, the globe that stands in
// for a missing flag, the favourite star and the link symbol. Painting
// only; the shapes come from gui/flag_shapes.hpp.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <string_view>
#include <vector>

#include "gui/theme/colour.hpp"
#include "gui/theme/flag_shapes.hpp"

namespace kalv {

// The flag of a two-letter region (a language label's `flag_region`) in a
// 20:14 rectangle, clipped to it, then its frame; the globe in the
// fallback colour, unframed, for any other code. `on_light`: the flag sits
// on a light (selected) row.
void region_flag(ImDrawList* dl, const ImRect& rect, std::string_view code, bool on_light, Colour fallback_colour);
void globe_icon(ImDrawList* dl, const ImRect& rect, Colour colour);
void star_icon(ImDrawList* dl, ImVec2 centre, float size, Colour colour, bool filled);
void link_icon(ImDrawList* dl, ImVec2 centre, float size, Colour colour);

void paint_shapes(ImDrawList* dl, const std::vector<Shape>& shapes);

}  // namespace kalv
