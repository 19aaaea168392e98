// Where the keyboard asks the start screen to put its focus this frame: one
// of the two runner family cards, the last server's Join button, or
// nowhere. A request only; the screen consumes it and resets it to none.
#pragma once

#include <cstdint>

namespace kalv {

struct KeyboardFocus {
    enum class Target : std::uint8_t { none, card, join };
    Target target = Target::none;
    int index = 0;  // the card (0 MirnCity, 1 PELTA) when target is card

    static KeyboardFocus none() { return {}; }
    static KeyboardFocus card(int i) { return {Target::card, i}; }
    static KeyboardFocus join() { return {Target::join, 0}; }
    bool operator==(const KeyboardFocus&) const = default;
};

}  // namespace kalv
