// The strip along the bottom of the list screen, as values: the version
// text, the key hints, and where each piece goes for a strip of a given
// width (the caller measures the texts). Pure; status_bar_view.cpp paints.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "build_version.hpp"
#include "util/bilingual.hpp"

namespace kalv {

inline constexpr std::uint32_t launcher_build = build::build_number;

// "Kalv v0.2.2 · build 194".
std::string status_version_text();

struct KeyHint {
    Bilingual key;  // the arrows key ("↑↓") is drawn as two arrows, never as glyphs
    Bilingual label;
};

inline constexpr std::string_view arrows_key = "↑↓";

// From right to left: Esc, Enter, the arrows.
std::span<const KeyHint> status_key_hints();

// Measured widths of one hint: its label (12.5 points) and its key text
// ("kalv-bold" 11 points).
struct HintWidths {
    float label = 0, key = 0;
};

struct PlacedHint {
    float label_left = 0;          // the label ends where the previous piece began
    float cap_left = 0, cap_right = 0;
};

struct StatusBarLayout {
    float version_left = 0;
    std::vector<PlacedHint> hints;  // in status_key_hints order; empty when the strip is too narrow
    float notice_left = 0;
    float notice_wrap = 0;          // wrap width of the notice
};

// The strip from `left` to `right`; hints only when it is wider than 600.
StatusBarLayout lay_out_status_bar(float left, float right, float version_width, std::span<const HintWidths> hints);

}  // namespace kalv
