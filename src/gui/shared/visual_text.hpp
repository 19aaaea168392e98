// A text put into the form it is drawn in, left to right: composed
// characters (NFC), Arabic letters in their joined contextual forms, and
// right-to-left runs (Arabic, Hebrew) in visual order by the bidirectional
// algorithm, with mirrored brackets. Also the whole characters (graphemes)
// of a text, and the cut of a text to a width and its wrapping, which work
// on the logical text so a cut never splits a joined letter or turns a run
// around. Pure: widths come from the caller; no fonts, no drawing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv {

enum class TextDirection { Auto, LeftToRight, RightToLeft };

// Whether the text needs the visual step at all: false for texts of
// left-to-right characters that are already composed (all ASCII ones).
bool needs_visual_step(std::string_view text);

// The paragraph's direction: right to left when its first strongly
// directional character is; left to right otherwise.
TextDirection paragraph_direction(std::string_view text);

// One line in drawing order. Invalid UTF-8 becomes U+FFFD; bidi controls
// and the joiner fillers left by ligatures are dropped.
std::string visual_line(std::string_view logical, TextDirection base = TextDirection::Auto);

// The text with its characters composed (NFC); invalid UTF-8 becomes U+FFFD.
std::string composed_text(std::string_view text);

// The byte offsets where the text's whole characters (grapheme clusters)
// end, in order; the last is the text's size.
std::vector<std::size_t> grapheme_ends(std::string_view text);

// Measures a text already in drawing order.
using VisualWidth = std::function<float(std::string_view visual)>;

// The visual line of the text when it fits `max_width`; otherwise that of
// its longest start of whole characters followed by "…" that fits (only
// "…" when none does).
std::string cut_to_width(std::string_view logical, float max_width, const VisualWidth& width);

// The text broken into lines of at most `wrap_width` (at spaces, or inside a
// word longer than a line between whole characters), each in drawing order,
// joined by line feeds. Line feeds in the text start a new paragraph.
std::string wrap_visual(std::string_view logical, float wrap_width, const VisualWidth& width);

}  // namespace kalv
