// The controls' colours by state: the hover look only while not held, the
// disabled dimming, quiet pills painting nothing but text, and the action
// button keeping its hover colour while its glow is still high.
#include "gui/theme/widget_looks.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kalv {
namespace {

constexpr ControlState idle{true, false, false}, hovered{true, true, false}, held{true, true, true};
constexpr ControlState disabled{false, false, false}, disabled_hovered{false, true, false};

TEST(PillColours, Kinds) {
    struct Case {
        PillKind kind;
        ControlState state;
        PillColours expected;
    };
    for (const Case& c : std::vector<Case>{
             {PillKind::Standard, idle, {white_alpha(15), white_alpha(51), palette::text}},
             {PillKind::Standard, hovered, {white_alpha(28), white_alpha(87), palette::text}},
             // Pressed and held: the idle colours, not the hover ones.
             {PillKind::Standard, held, {white_alpha(15), white_alpha(51), palette::text}},
             // Quiet and idle: no fill, no border, only its text.
             {PillKind::Quiet, idle, {Colour{}, Colour{}, palette::secondary}},
             {PillKind::Quiet, hovered, {white_alpha(28), Colour{}, palette::text}},
             {PillKind::Rose, idle, {{28, 6, 11, 120}, {140, 97, 99, 140}, rgb(0xFFB0B5)}},
             {PillKind::Rose, hovered, {{42, 8, 16, 120}, {204, 141, 145, 204}, rgb(0xFFD0D3)}},
             {PillKind::Dark, hovered, {{5, 4, 7, 46}, {16, 12, 23, 153}, rgb(0x1B1426)}},
             // Disabled: the idle colours dimmed, the label keeping its hue
             // at alpha 115, and hovering changes nothing.
             {PillKind::Standard, disabled, {{7, 7, 7, 7}, {23, 23, 23, 23}, {105, 105, 108, 115}}},
             {PillKind::Standard, disabled_hovered, {{7, 7, 7, 7}, {23, 23, 23, 23}, {105, 105, 108, 115}}},
         })
        EXPECT_EQ(pill_colours(c.kind, c.state), c.expected) << static_cast<int>(c.kind);
}

TEST(GoBody, StatesAndGlow) {
    EXPECT_EQ(go_body_colour(idle, 0), rgb(0xF976B0));
    EXPECT_EQ(go_body_colour(hovered, 0), rgb(0xFF8CBF));
    EXPECT_EQ(go_body_colour(held, 1), rgb(0xE5639F));
    // The pointer left but the glow is still above 0.5: still the hover
    // colour, until it falls below.
    EXPECT_EQ(go_body_colour(idle, 0.6f), rgb(0xFF8CBF));
    EXPECT_EQ(go_body_colour(idle, 0.5f), rgb(0xF976B0));
    EXPECT_EQ(go_body_colour(disabled_hovered, 1), (Colour{112, 53, 79, 115}));
    EXPECT_EQ(go_label_colour(true), rgb(0x1D0A16));
    EXPECT_EQ(go_label_colour(false), (Colour{13, 5, 10, 115}));
}

TEST(PickAndToggle, Borders) {
    EXPECT_EQ(pick_border(true, idle), palette::accent);
    EXPECT_EQ(pick_border(false, hovered), white_alpha(87));
    EXPECT_EQ(pick_border(false, held), white_alpha(51));
    EXPECT_EQ(toggle_colours(true, idle), (ToggleColours{white_alpha(15), palette::accent, rgb(0xFFC2DD)}));
    EXPECT_EQ(toggle_colours(true, hovered), (ToggleColours{white_alpha(28), palette::accent, rgb(0xFFC2DD)}));
    EXPECT_EQ(toggle_colours(false, hovered), (ToggleColours{white_alpha(28), white_alpha(87), palette::text}));
    EXPECT_EQ(toggle_colours(false, idle), (ToggleColours{white_alpha(15), white_alpha(51), palette::secondary}));
}

}  // namespace
}  // namespace kalv
