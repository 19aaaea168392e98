// The rules behind two small painters the screens share: the four-bar
// signal meter of a ping (how many bars are lit, in which colour, and
// where each bar stands) and the initial shown in a name's avatar. Pure;
// the shell's painters.cpp paints the bars.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gui/colour.hpp"
#include "gui/geometry.hpp"

namespace kalv {

struct SignalBar {
    Box box;
    Colour colour;
    bool operator==(const SignalBar&) const = default;
};

// Bars lit: 4 under 80 ms, 3 under 150, 2 under 250, else 1.
int signal_bars_lit(std::uint64_t ping_ms);

// The four bars of the meter whose bottom-left corner is (x, y): each 2.5
// wide, 4 apart, 3, 6, 9 and 12 high; lit ones green under 150 ms, amber
// from there, the rest dark.
std::array<SignalBar, 4> signal_bars(float x, float y, std::uint64_t ping_ms);

// The upper-case form of the first letter or digit of the text (any
// script; it may be more than one character, as "SS" for "ß"), with the
// marks that belong to it (the whole character, composed), or "?".
std::string name_initial(std::string_view text);

}  // namespace kalv
