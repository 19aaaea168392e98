// Small widgets and painters the server page and the pages over the list
// draw with: the server badge, notice card, section heading, tag chips,
// info tile, progress bar, row highlight, text field, star and link icons,
// the region flag box, the signal meter, a one-line cut text and the
// avatar initial. These are this screen's own plain versions, with the
// shared widgets' names and arguments, kept in one place so the shared ones
// can replace them call for call. Drawing code: include only from
// *_view.cpp files.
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
#include "gui/shell/widgets.hpp"

namespace kalv {

// The texture of the window icon ("kalv-icon"), uploaded on first use and
// kept in `slot`.
ImTextureID icon_texture(std::uintptr_t& slot);

// A rounded square: the texture when given, else the name's initial at
// `initial_size` in "kalv-bold".
void server_badge(ImDrawList* dl, const ImRect& rect, std::string_view name, ImTextureID texture,
                  float initial_size);

// A boxed title and body at (x, y), `width` wide; the alarming one in rose.
// Returns its height.
float notice_card(float x, float y, float width, std::string_view title, std::string_view body, bool alarming,
                  float s);

// A heading with an optional count at the right and a rule under it;
// returns its bottom.
float section_heading(float x, float y, float width, std::string_view title, std::string_view right, float s);

// The texts as chips flowing over lines; returns the bottom.
float tag_chips(float x, float y, float width, const std::vector<std::string>& tags, float s);

// A label over a value in a box; returns its height.
float info_tile(float x, float y, float width, std::string_view label, std::string_view value);

// Full at `fraction` 1; sweeping when there is none (still when `still`).
void progress_bar(const ImRect& rect, std::optional<float> fraction, bool still);

void row_highlight(ImDrawList* dl, const ImRect& rect);

// A one-line text field editing `text` (at most `max_chars` characters);
// true on the frame its text changed. `focus` asks for keyboard focus.
struct FieldResponse {
    bool changed = false;
    bool active = false;
    bool deactivated_with_enter = false;
};
FieldResponse text_field(const ImRect& rect, std::string_view key, std::string& text, std::string_view hint,
                         float size, std::size_t max_chars, bool focus, bool multiline = false);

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

// An address without its "https://".
std::string display_address(std::string_view address);

// The first letter or digit, upper-cased; "?" when there is none.
std::string name_initial(std::string_view text);

}  // namespace kalv
