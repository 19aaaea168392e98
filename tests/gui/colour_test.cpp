// The theme's colour arithmetic: dimming, mixing, the straight form the
// blender takes, the backdrop gradient, and the window icon's picture.
#include "gui/theme/colour.hpp"

#include <gtest/gtest.h>

#include "gui/theme/window_icon.hpp"

namespace kalv {
namespace {

TEST(Colour, DisabledDimmingOfEveryChannel) {
    EXPECT_EQ(dimmed(palette::accent), (Colour{112, 53, 79, 115}));
    EXPECT_EQ(dimmed(palette::text).a, 115);
    EXPECT_EQ(dimmed(white_alpha(51)), (Colour{23, 23, 23, 23}));
    EXPECT_EQ(dimmed(Colour{}), Colour{});
}

TEST(Colour, PremultipliedForms) {
    EXPECT_EQ(with_alpha(palette::accent, 107), (Colour{104, 50, 74, 107}));
    EXPECT_EQ(with_alpha(rgb(0xFFB0B5), 140), (Colour{140, 97, 99, 140}));
    EXPECT_EQ(with_alpha(rgb(0xE0B060), 128), (Colour{112, 88, 48, 128}));
    // The tab count: the label colour with every channel times 0.8.
    EXPECT_EQ(scaled(palette::dark_text, 0.8f), (Colour{22, 16, 30, 204}));
    EXPECT_EQ(scaled(palette::text, 0.8f), (Colour{186, 186, 191, 204}));
}

TEST(Colour, UnpremultipliedForTheBlender) {
    EXPECT_EQ(unpremultiplied(white_alpha(28)), (Straight{255, 255, 255, 28}));
    EXPECT_EQ(unpremultiplied(black_alpha(130)), (Straight{0, 0, 0, 130}));
    EXPECT_EQ(unpremultiplied(palette::accent), (Straight{0xF9, 0x76, 0xB0, 255}));
    EXPECT_EQ(unpremultiplied(Colour{}), (Straight{0, 0, 0, 0}));
    EXPECT_EQ(unpremultiplied(Colour{5, 3, 7, 115}), (Straight{11, 7, 16, 115}));
}

TEST(Colour, TintMix) {
    EXPECT_EQ(mixed(palette::secondary, rgb(0x000000), 0), palette::secondary);
    EXPECT_EQ(mixed(palette::secondary, rgb(0x000000), 1), (Colour{0, 0, 0, 255}));
    EXPECT_EQ(mixed(rgb(0xCDC6DA), rgb(0x1B1426), 128 / 255.0f), (Colour{116, 109, 128, 255}));
}

TEST(Colour, BackdropGradientRunsTopLeftToBottomRight) {
    EXPECT_EQ(backdrop_colour(0), palette::backdrop_top);
    EXPECT_EQ(backdrop_colour(1), palette::backdrop_bottom);
    EXPECT_EQ(backdrop_colour(-3), palette::backdrop_top);
    EXPECT_EQ(backdrop_colour(0.5f), (Colour{64, 42, 80, 255}));
    const float w = 1040, h = 680, cx = w / 2, cy = h / 2;
    EXPECT_FLOAT_EQ(backdrop_position(0, 0, cx, cy, w, h), 0);
    EXPECT_FLOAT_EQ(backdrop_position(w, h, cx, cy, w, h), 1);
    EXPECT_FLOAT_EQ(backdrop_position(cx, cy, cx, cy, w, h), 0.5f);
    // 25 degrees off the vertical: the top-right corner is nearer the top
    // colour than the bottom-left one.
    EXPECT_LT(backdrop_position(w, 0, cx, cy, w, h), backdrop_position(0, h, cx, cy, w, h));
    EXPECT_FLOAT_EQ(backdrop_position(0, 0, 0, 0, 0, 0), 0.5f);
}

TEST(WindowIcon, SixtyFourSquareRgba) {
    auto px = window_icon_pixels();
    ASSERT_EQ(px.size(), 16384u);
    auto at = [&](int x, int y) { return &px[static_cast<std::size_t>(y * 64 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0);         // corner outside the rounded square
    EXPECT_EQ(at(54, 10)[3], 255);     // body
    EXPECT_EQ(at(54, 10)[0], 0xF9);    // in the accent
    EXPECT_EQ(at(22, 30)[0], 0x1D);    // the letter's stem
}

}  // namespace
}  // namespace kalv
