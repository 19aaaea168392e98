// The window's colours as the painter takes them: premultiplied bytes
// (white at alpha N is N, N, N, N), the theme's palette, the disabled
// dimming, the tint mix of the title bar and the backdrop gradient's colour
// rule. Values and arithmetic only; nothing here draws.
#pragma once

#include <cstdint>

namespace kalv {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;  // premultiplied by a
    bool operator==(const Colour&) const = default;
};

// #RRGGBB, opaque.
constexpr Colour rgb(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex),
            255};
}
constexpr Colour white_alpha(std::uint8_t n) { return {n, n, n, n}; }
constexpr Colour black_alpha(std::uint8_t n) { return {0, 0, 0, n}; }
constexpr bool is_transparent(Colour c) { return c.a == 0 && c.r == 0 && c.g == 0 && c.b == 0; }

// An opaque colour at alpha a, premultiplied (each channel round(c * a / 255)).
Colour with_alpha(Colour opaque, std::uint8_t a);

// Every channel, alpha included, times 0.45, rounded: an opaque colour ends
// with alpha 115.
Colour dimmed(Colour c);

// Each channel times a factor, rounded and kept within a byte.
Colour scaled(Colour c, float factor);

// Each channel c * (1 - amount) + tint * amount, rounded; amount in 0..1.
Colour mixed(Colour c, Colour tint, float amount);

// The straight (not premultiplied) bytes a blender with source alpha takes:
// red, green, blue, alpha.
struct Straight {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Straight&) const = default;
};
Straight unpremultiplied(Colour c);

// The backdrop gradient: the position 0..1 of a corner (x, y) of a
// rectangle of centre (cx, cy) along the direction 25 degrees off the
// vertical, and the opaque colour there (#55365F at 0 to #2A1D40 at 1).
float backdrop_position(float x, float y, float cx, float cy, float width, float height);
Colour backdrop_colour(float t);

namespace palette {
inline constexpr Colour text = rgb(0xE9E9EF);         // main text; hover text of quiet controls
inline constexpr Colour secondary = rgb(0xCDC6DA);    // secondary text, idle glyphs, headings
inline constexpr Colour hint = rgb(0xC2BAD1);         // hints, tile labels, counts
inline constexpr Colour dark_text = rgb(0x1B1426);    // on light or selected backgrounds
inline constexpr Colour on_accent = rgb(0x1D0A16);    // text on the pink accent
inline constexpr Colour accent = rgb(0xF976B0);
inline constexpr Colour accent_hover = rgb(0xFF8CBF);
inline constexpr Colour accent_pressed = rgb(0xE5639F);
inline constexpr Colour accent_text = rgb(0xFFC2DD);
inline constexpr Colour rose_text = rgb(0xFFB0B5);
inline constexpr Colour rose_text_hover = rgb(0xFFD0D3);
inline constexpr Colour panel = rgb(0x1D142B);        // pop-up panel and dialog fill
inline constexpr Colour gold = rgb(0xE0B060);
inline constexpr Colour close_hover = rgb(0xC4314B);
inline constexpr Colour backdrop_top = rgb(0x55365F);
inline constexpr Colour backdrop_bottom = rgb(0x2A1D40);
inline constexpr Colour box_fill{5, 3, 7, 115};       // fields, pickers, badges
inline constexpr Colour idle_fill = white_alpha(15);
inline constexpr Colour hover_fill = white_alpha(28);
inline constexpr Colour idle_border = white_alpha(51);
inline constexpr Colour hover_border = white_alpha(87);
inline constexpr Colour white = rgb(0xFFFFFF);
inline constexpr Colour glow_ring = rgb(0xFF9CC8);
inline constexpr Colour window_border{0x21, 0x21, 0x21, 0x21};  // white at 13 %
inline constexpr Colour veil{0x09, 0x04, 0x0D, 0xB8};           // over the window under a page shown over the list
}  // namespace palette

}  // namespace kalv
