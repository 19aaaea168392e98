// The colours the launcher's controls take in each of their states: idle,
// hover look (hovered and the pointer button not held on it), pressed,
// disabled (every idle channel times 0.45) and on or selected. Pure; the
// widgets paint with what these return.
#pragma once

#include "gui/theme/colour.hpp"
#include "gui/theme/pill_kind.hpp"

namespace kalv {

// What a control shows this frame, from the toolkit's response.
struct ControlState {
    bool enabled = true;
    bool hovered = false;
    bool held = false;  // the pointer button is down on it
};

// Hovered and not held: a pressed control keeps its idle look unless its
// own rule gives a pressed colour.
inline bool hover_look(const ControlState& s) { return s.enabled && s.hovered && !s.held; }

// Fill, border and label of a pill button; a transparent colour is not
// painted.
struct PillColours {
    Colour fill, border, text;
    bool operator==(const PillColours&) const = default;
};
PillColours pill_colours(PillKind kind, const ControlState& state);

// The action button's body: dimmed when disabled, the pressed accent while
// held, the hover accent while hovered or while its glow is above 0.5.
Colour go_body_colour(const ControlState& state, float glow);
// Its label: dark on the accent, dimmed when disabled.
Colour go_label_colour(bool enabled);

// The drop-down trigger's border: the accent when highlighted, else the
// hover or idle border.
Colour pick_border(bool highlighted, const ControlState& state);

// The on/off chip.
struct ToggleColours {
    Colour fill, border, text;
    bool operator==(const ToggleColours&) const = default;
};
ToggleColours toggle_colours(bool on, const ControlState& state);

// A disabled label keeps its hue: red, green and blue times 0.45, alpha 115.
Colour disabled_label(Colour c);

}  // namespace kalv
