// Control colours by state; see widget_looks.hpp.
#include "gui/theme/widget_looks.hpp"

namespace kalv {

namespace {

struct PillLook {
    Colour fill, fill_hover, border, border_hover, text, text_hover;
};

PillLook pill_look(PillKind kind) {
    switch (kind) {
        case PillKind::Quiet:
            return {{}, white_alpha(28), {}, {}, palette::secondary, palette::text};
        case PillKind::Rose:
            return {{28, 6, 11, 120}, {42, 8, 16, 120}, {140, 97, 99, 140}, {204, 141, 145, 204},
                    palette::rose_text, palette::rose_text_hover};
        case PillKind::Dark:
            return {{2, 2, 3, 20}, {5, 4, 7, 46}, {16, 12, 23, 153}, {16, 12, 23, 153}, palette::dark_text,
                    palette::dark_text};
        case PillKind::Standard:
            break;
    }
    return {white_alpha(15), white_alpha(28), white_alpha(51), white_alpha(87), palette::text, palette::text};
}

}  // namespace

Colour disabled_label(Colour c) {
    Colour d = scaled(c, 0.45f);
    d.a = 115;
    return d;
}

PillColours pill_colours(PillKind kind, const ControlState& state) {
    const PillLook look = pill_look(kind);
    if (!state.enabled) return {dimmed(look.fill), dimmed(look.border), disabled_label(look.text)};
    if (hover_look(state)) return {look.fill_hover, look.border_hover, look.text_hover};
    return {look.fill, look.border, look.text};
}

Colour go_body_colour(const ControlState& state, float glow) {
    if (!state.enabled) return dimmed(palette::accent);
    if (state.held) return palette::accent_pressed;
    if (state.hovered || glow > 0.5f) return palette::accent_hover;
    return palette::accent;
}

// #1D0A16 dimmed; written out because 10 * 0.45 lands on a rounding edge.
Colour go_label_colour(bool enabled) { return enabled ? palette::on_accent : Colour{13, 5, 10, 115}; }

Colour pick_border(bool highlighted, const ControlState& state) {
    if (highlighted) return palette::accent;
    return hover_look(state) ? palette::hover_border : palette::idle_border;
}

ToggleColours toggle_colours(bool on, const ControlState& state) {
    const bool hot = hover_look(state);
    return {hot ? palette::hover_fill : palette::idle_fill,
            on ? palette::accent : hot ? palette::hover_border : palette::idle_border,
            on ? palette::accent_text : hot ? palette::text : palette::secondary};
}

}  // namespace kalv
