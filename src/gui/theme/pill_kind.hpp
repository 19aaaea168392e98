// The looks a pill button can take. Only the kinds: the button itself is
// drawn by the widget code.
#pragma once

#include <cstdint>

namespace kalv {

enum class PillKind : std::uint8_t {
    Standard,  // the usual filled pill
    Quiet,     // a lighter one for a secondary action
    Rose,      // the warning colour, for an action the player should think twice about
    Dark,      // dark glass, for a button on a light background
};

}  // namespace kalv
