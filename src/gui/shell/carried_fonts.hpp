// The four font files the program carries (embedded at build time), by the
// family they serve. Their bytes live for the whole run.
#pragma once

#include <cstdint>
#include <span>

namespace kalv {

enum class FontFamily : std::uint8_t {
    Text,    // "kalv-text": Instrument Sans 400, also the proportional family
    Strong,  // "kalv-strong": Instrument Sans 600, button and row labels
    Bold,    // "kalv-bold": Instrument Sans 700, badge initials
    Disp,    // "kalv-disp": Big Shoulders Display 700, buttons, tabs, headings
};

std::span<const unsigned char> carried_font(FontFamily family);

}  // namespace kalv
