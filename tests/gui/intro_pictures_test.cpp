// The intro's pictures: sizes, opaque pixels, a black surround at the
// edges, and the last frame and the final picture showing the same moment.
#include "gui/intro/intro_pictures.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace kalv {
namespace {

std::array<int, 3> pixel(const RgbaImage& image, float u, float v) {
    const int x = static_cast<int>(u * image.width), y = static_cast<int>(v * image.height);
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

TEST(IntroPictures, SizesAndOpaquePixels) {
    for (IntroPicture picture : {IntroPicture{false, 0}, IntroPicture{false, 71}, IntroPicture{false, 103},
                                 IntroPicture{true, 0}}) {
        RgbaImage image = intro_picture(picture);
        const int side = picture.final ? 512 : 320;
        ASSERT_EQ(image.width, side);
        ASSERT_EQ(image.height, side);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(side) * side * 4);
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) ASSERT_EQ(image.pixels[i], 255);
        // The corners are black like the surround the window paints.
        EXPECT_EQ(pixel(image, 0, 0), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(pixel(image, 0.999f, 0.999f), (std::array<int, 3>{0, 0, 0}));
    }
}

TEST(IntroPictures, TheMarkBuildsUpAndTheLastFrameMatchesTheFinalPicture) {
    RgbaImage first = intro_picture({false, 0}), last = intro_picture({false, 102}),
              final = intro_picture({true, 0});
    // The sun's upper half: dark at the start, lit at the end.
    EXPECT_EQ(pixel(first, 0.45f, 0.27f), (std::array<int, 3>{0, 0, 0}));
    auto lit = pixel(last, 0.45f, 0.27f);
    EXPECT_GT(lit[0], 200);
    for (auto [u, v] : {std::pair{0.45f, 0.27f}, {0.5f, 0.09f}, {0.3f, 0.5f}, {0.5f, 0.5f}, {0.7f, 0.8f}}) {
        auto a = pixel(last, u, v), b = pixel(final, u, v);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 24) << u << "," << v;
    }
}

}  // namespace
}  // namespace kalv
