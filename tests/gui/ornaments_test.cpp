// The shared painted pieces as geometry: the backdrop mesh and its colour
// stops, where the corner and header branches go, the header band's
// gradient, the glow's colours, and the branch pictures themselves.
#include "gui/theme/ornaments.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "gui/theme/branch_pictures.hpp"
#include "gui/theme/branch_pictures_ahead.hpp"

namespace kalv {
namespace {

constexpr float eps = 1e-3f;

TEST(Backdrop, ColourStops) {
    EXPECT_EQ(backdrop_stop_colour(0), rgb(0x513363));
    EXPECT_EQ(backdrop_stop_colour(0.45f), rgb(0x38264F));
    EXPECT_EQ(backdrop_stop_colour(1), rgb(0x221833));
    EXPECT_EQ(backdrop_stop_colour(-2), rgb(0x513363));
    EXPECT_EQ(backdrop_stop_colour(3), rgb(0x221833));
    // Half way along the second pair: (56 + 34) / 2, (38 + 24) / 2, (79 + 51) / 2.
    EXPECT_EQ(backdrop_stop_colour(0.725f), (Colour{45, 31, 65, 255}));
}

TEST(Backdrop, MeshOf561VerticesAnd1024Triangles) {
    const Box window{{10, 20}, {1050, 700}};
    ColourMesh mesh = backdrop_mesh(window);
    ASSERT_EQ(mesh.points.size(), 561u);
    ASSERT_EQ(mesh.colours.size(), 561u);
    ASSERT_EQ(mesh.indices.size(), 1024u * 3);
    EXPECT_EQ(mesh.points.front(), window.min);
    EXPECT_EQ(mesh.points.back(), window.max);
    EXPECT_NEAR(mesh.points[1].x, 10 + 1040.0f / 32, eps);
    EXPECT_NEAR(mesh.points[33].y, 20 + 680.0f / 16, eps);
    // The far corners sit at the two ends of the gradient.
    EXPECT_EQ(mesh.colours.front(), rgb(0x513363));
    EXPECT_EQ(mesh.colours.back(), rgb(0x221833));
    // The first cell's two triangles.
    EXPECT_EQ(std::vector<std::uint16_t>(mesh.indices.begin(), mesh.indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 1, 34, 0, 34, 33}));
    EXPECT_EQ(*std::max_element(mesh.indices.begin(), mesh.indices.end()), 560);
    EXPECT_EQ(mesh.indices.back(), 15 * 33 + 31 + 33);
}

struct CornerCase {
    float width;
    bool clamped;
    float top, bottom;
};

TEST(CornerBranches, WidthsByWindowWidth) {
    const PictureSize top{820, 1210}, bottom{957, 776};
    const CornerCase cases[] = {
        {400, true, 229, 267},  {436, true, 229, 267},           {800, true, 420, 489.6f},
        {1027, true, 538, 628}, {1600, true, 538, 628},          {400, false, 215.2f, 251.2f},
        {1600, false, 860.8f, 1004.8f},
    };
    for (const CornerCase& c : cases) {
        const Box window{{0, 0}, {c.width, 600}};
        CornerBranches b = corner_branches(window, c.clamped, top, bottom);
        EXPECT_NEAR(b.top.rect.width(), c.top, eps) << c.width;
        EXPECT_NEAR(b.bottom.rect.width(), c.bottom, eps) << c.width;
        EXPECT_NEAR(b.top.rect.height(), 1210 * c.top / 820, eps) << c.width;
        EXPECT_NEAR(b.bottom.rect.height(), 776 * c.bottom / 957, eps) << c.width;
        // Two points outside the top-right and bottom-left corners.
        EXPECT_NEAR(b.top.rect.max.x, c.width + 2, eps);
        EXPECT_NEAR(b.top.rect.min.y, -2, eps);
        EXPECT_NEAR(b.bottom.rect.min.x, -2, eps);
        EXPECT_NEAR(b.bottom.rect.max.y, 602, eps);
        EXPECT_EQ(b.top.uv_min, (Point{0, 0}));
        EXPECT_EQ(b.top.uv_max, (Point{1, 1}));
    }
}

TEST(HeaderStripe, GradientFromBlueToOrange) {
    ColourMesh mesh = header_stripe_mesh({{0, 100}, {300, 200}});
    ASSERT_EQ(mesh.points.size(), 8u);
    EXPECT_EQ(mesh.points[2], (Point{0, 146}));
    EXPECT_EQ(mesh.points[5], (Point{300, 172}));
    EXPECT_EQ(mesh.colours[0], rgb(0x4067D7));
    EXPECT_EQ(mesh.colours[3], rgb(0xD52DCA));
    EXPECT_EQ(mesh.colours[7], rgb(0xF5AD4D));
    EXPECT_EQ(mesh.indices, (std::vector<std::uint16_t>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6}));
}

TEST(HeaderStripe, BranchesAtBothEndsTheLeftOneMirrored) {
    const Box band{{0, 0}, {200, 100}};
    auto [right, left] = header_branches(band, {600, 260});
    const float h = 119, w = 600 * 119.0f / 260;
    EXPECT_NEAR(right.rect.min.x, 200 - w, eps);
    EXPECT_NEAR(right.rect.max.y, h, eps);
    EXPECT_EQ(right.uv_min, (Point{0, 0}));
    EXPECT_EQ(right.uv_max, (Point{1, 1}));
    EXPECT_NEAR(left.rect.max.x, w, eps);
    EXPECT_EQ(left.uv_min, (Point{1, 0}));
    EXPECT_EQ(left.uv_max, (Point{0, 1}));
    // A band narrower than both copies: they overlap.
    EXPECT_LT(right.rect.min.x, left.rect.max.x);
}

TEST(Glow, NothingAtZeroAndNeverFullyOpaque) {
    EXPECT_FALSE(glow_colours(0));
    EXPECT_FALSE(glow_colours(-1));
    auto full = glow_colours(1);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->shadow, (Colour{104, 50, 74, 107}));
    EXPECT_EQ(full->ring, (Colour{115, 70, 90, 115}));
    auto half = glow_colours(0.5f);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->shadow.a, 53);
    EXPECT_EQ(half->ring.a, 57);
}

TEST(BranchPictures, SizesAndWhereTheFrondsAre) {
    struct Case {
        BranchPicture which;
        const char* name;
        int width, height;
        int covered_x, covered_y;  // a 16 x 16 block by the fronds' base
        int empty_x, empty_y;      // far from them
    };
    const Case cases[] = {
        {BranchPicture::Stripe, "kalv-ramas-franja", 600, 260, 584, 40, 5, 255},
        {BranchPicture::Top, "kalv-ramas-arriba", 820, 1210, 804, 0, 5, 1205},
        {BranchPicture::Bottom, "kalv-ramas-abajo", 957, 776, 0, 760, 950, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(branch_picture_name(c.which), c.name);
        GreyImage image = branch_picture(c.which);
        ASSERT_EQ(image.width, c.width) << c.name;
        ASSERT_EQ(image.height, c.height) << c.name;
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.width) * c.height) << c.name;
        int densest = 0;
        for (int y = c.covered_y; y < c.covered_y + 16; ++y)
            for (int x = c.covered_x; x < c.covered_x + 16; ++x)
                densest = std::max<int>(densest, image.pixels[static_cast<std::size_t>(y) * c.width + x]);
        EXPECT_GT(densest, 240) << c.name;
        EXPECT_EQ(image.pixels[static_cast<std::size_t>(c.empty_y) * c.width + c.empty_x], 0) << c.name;
        // A silhouette with gaps between leaflets, not a solid block.
        std::size_t covered = 0;
        for (std::uint8_t g : image.pixels) covered += g > 127;
        EXPECT_GT(covered, image.pixels.size() / 8) << c.name;
        EXPECT_LT(covered, image.pixels.size() * 3 / 4) << c.name;
    }
}

TEST(BranchPictures, SmallerCopiesHalveDownToOnePixel) {
    // 5 x 3 halves to 2 x 1, rounded down: the fifth column and the third
    // row are left out; a side of one pixel stays one.
    GreyImage small{5, 3, {0, 4, 8, 12, 255,   //
                           4, 8, 12, 16, 255,  //
                           100, 100, 0, 0, 1}};
    const std::vector<GreyImage> levels = coverage_levels(small);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].pixels, small.pixels);
    EXPECT_EQ(levels[1].width, 2);
    EXPECT_EQ(levels[1].height, 1);
    EXPECT_EQ(levels[1].pixels, (std::vector<std::uint8_t>{4, 12}));  // (0+4+4+8)/4, (8+12+12+16)/4
    EXPECT_EQ(levels[2].width, 1);
    EXPECT_EQ(levels[2].height, 1);
    EXPECT_EQ(levels[2].pixels, (std::vector<std::uint8_t>{8}));

    // The real pictures: sizes as a GL mipmap chain has them.
    const std::vector<GreyImage> top = coverage_levels(branch_picture(BranchPicture::Top));
    std::vector<std::pair<int, int>> sizes;
    for (const GreyImage& level : top) {
        sizes.emplace_back(level.width, level.height);
        EXPECT_EQ(level.pixels.size(), static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height));
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{820, 1210}, {410, 605}, {205, 302}, {102, 151}, {51, 75},
                                                        {25, 37}, {12, 18}, {6, 9}, {3, 4}, {1, 2}, {1, 1}}));
    // Coverage is kept on the whole: the mean hardly moves from level to level.
    auto mean = [](const GreyImage& g) {
        double sum = 0;
        for (std::uint8_t v : g.pixels) sum += v;
        return sum / static_cast<double>(g.pixels.size());
    };
    EXPECT_NEAR(mean(top[3]), mean(top[0]), 2.0);
}

TEST(BranchPictures, MadeAheadTheyAreTheSamePicturesAndCanBeTakenAgain) {
    // Taken before being prepared: rendered on the spot.
    const std::vector<GreyImage> stripe_now = take_branch_levels(BranchPicture::Stripe);
    prepare_branch_pictures();
    prepare_branch_pictures();  // once per process: this does nothing
    for (BranchPicture which : {BranchPicture::Top, BranchPicture::Bottom, BranchPicture::Stripe}) {
        SCOPED_TRACE(std::string(branch_picture_name(which)));
        const std::vector<GreyImage> expected = coverage_levels(branch_picture(which));
        for (int take = 0; take < 2; ++take) {
            // The top picture's first take waits for nothing: asked again
            // until its worker is done, it is then the same picture.
            std::optional<std::vector<GreyImage>> ready;
            if (which == BranchPicture::Top && take == 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (!(ready = take_branch_levels_if_ready(which)) && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                ASSERT_TRUE(ready.has_value());
            }
            const std::vector<GreyImage> levels = ready ? std::move(*ready) : take_branch_levels(which);
            ASSERT_EQ(levels.size(), expected.size());
            for (std::size_t l = 0; l < levels.size(); ++l) {
                EXPECT_EQ(levels[l].width, expected[l].width);
                EXPECT_EQ(levels[l].height, expected[l].height);
                EXPECT_TRUE(levels[l].pixels == expected[l].pixels) << "level " << l;
            }
        }
    }
    EXPECT_TRUE(stripe_now.front().pixels == coverage_levels(branch_picture(BranchPicture::Stripe)).front().pixels);
}

}  // namespace
}  // namespace kalv
