// Small pieces the server page and the pages over the list draw with
// beside the shared widgets: the window icon's texture, the multi-line text
// box of the report form, and plain versions of the star and link icons,
// the region flag, the signal meter and the one-line cut text, kept in one
// place with the shared painters' names so those can replace them call for
// call when they land. Drawing code: include only from *_view.cpp files.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/colour.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/cards.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/popups.hpp"
#include "gui/shell/widgets.hpp"
#include "gui/display_address.hpp"

namespace kalv {

// The texture of the window icon ("kalv-icon"), uploaded on first use and
// kept in `slot`.
ImTextureID icon_texture(std::uintptr_t& slot);

// A multi-line edit of `text` inside `rect` under the id ("kalv-field",
// key), at most `char_limit` characters, in the text face at `font_size`.
// Returns whether the text changed this frame.
bool text_box(const ImRect& rect, std::string_view key, std::string& text, std::size_t char_limit, float font_size);

void star_icon(ImDrawList* dl, ImVec2 centre, float size, bool filled, Colour colour);
void link_icon(ImDrawList* dl, ImVec2 centre, float size, Colour colour);
// The flag of a region as a small box with its two letters.
void region_flag(ImDrawList* dl, const ImRect& rect, std::string_view region);
// Four bars standing on y with their bottom-left corner at x.
void paint_signal_bars(ImDrawList* dl, float x, float y, std::uint32_t ping_ms);

// The text on one line in the family, cut with "…" to the width (never
// narrower than 10).
Galley one_line_text(std::string_view text, FontFamily family, float size, Colour colour, float max_width);
// The monospace family at the size, cut like one_line_text when max_width
// is not negative.
Galley mono_text(std::string_view text, float size, Colour colour, float max_width = -1);

}  // namespace kalv
