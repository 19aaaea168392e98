// Small pieces the server page and the pages over the list draw with
// beside the shared widgets, icons and painters (included here): the window
// icon's texture, the multi-line text box of the report form, and codes in
// the monospace family. Drawing code: include only from *_view.cpp files.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/theme/colour.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/cards.hpp"
#include "gui/shell/fields.hpp"
#include "gui/shell/icons.hpp"
#include "gui/shell/ornaments.hpp"
#include "gui/shell/painters.hpp"
#include "gui/shell/widgets.hpp"
#include "gui/shared/display_address.hpp"

namespace kalv {

// The texture of the window icon ("kalv-icon"), uploaded on first use and
// kept in `slot`.
ImTextureID icon_texture(std::uintptr_t& slot);

// A multi-line edit of `text` inside `rect` under the id ("kalv-field",
// key), at most `char_limit` characters, in the text face at `font_size`.
// Returns whether the text changed this frame.
bool text_box(const ImRect& rect, std::string_view key, std::string& text, std::size_t char_limit, float font_size);

// The monospace family at the size, cut like one_line_text when max_width
// is not negative.
Galley mono_text(std::string_view text, float size, Colour colour, float max_width = -1);

}  // namespace kalv
