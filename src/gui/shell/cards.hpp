// The display widgets the server pages stack, painted in the theme: the
// server badge (a picture or the name's initial), section headings with
// their rule, information tiles, notice cards with their warning or
// information icon, and rows of tag chips. Each paints at the position the
// caller gives and the measuring ones return the height or bottom they used;
// none senses input or keeps state.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kalv {

// With a picture: the box with the picture inset by 8 % of its width on
// every side. Without: the name's initial in the bold face at `font_size`,
// on a dark fill when `selected`, else in a framed box.
void server_badge(ImDrawList* dl, const ImRect& rect, std::string_view name, std::optional<ImTextureID> image,
                  bool selected, float font_size);

// The left text at (left_x, top_y), the optional right one ending at
// right_x, and a rule between them. Returns the y below the heading.
float section_heading(ImDrawList* dl, float left_x, float right_x, float top_y, std::string_view left,
                      const std::optional<std::string>& right, float scale);

// A label over a wrapped value in a framed tile `width` wide. Returns its
// height.
float info_tile(ImDrawList* dl, float x, float y, float width, std::string_view label, std::string_view value);

// A card with an icon, a title and a wrapped body: gold for a warning,
// quiet for information. Returns its height.
float notice_card(ImDrawList* dl, float x, float y, float width, bool warning, std::string_view title,
                  std::string_view body, float scale);

// The tags as chips in rows between left_x and right_x. Returns the y
// below the last row (top_y + 22 * scale with no tags).
float tag_chips(ImDrawList* dl, float left_x, float right_x, float top_y, std::span<const std::string> tags,
                float scale);

}  // namespace kalv
