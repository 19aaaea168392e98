// Flags and vector icons as shapes: which codes have a flag, the flags'
// geometry on the 20 x 14 grid at a scale, the frame on light and dark
// rows, the globe, the star and the chain links.
#include "gui/theme/flag_shapes.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kalv {
namespace {

// Coordinates here reach about 140, where neighbouring floats are roughly 0.000015 apart, so this
// allows for a few rounding steps but not for a visible shift.
constexpr float eps = 1e-4f;

void expect_point(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

// Codes must match whole and in capitals: "es", "E" and "ESP" all fail. A refused code gives no
// value at all, which is different from an empty list of shapes.
TEST(FlagCodes, OnlyTheThirteenRegionsHaveAFlag) {
    for (const char* code : {"ES", "MX", "AR", "US", "GB", "BR", "PT", "FR", "DE", "IT", "NL", "PL", "TR"}) {
        EXPECT_TRUE(is_flag_code(code)) << code;
        auto shapes = flag_shapes(code, {0, 0}, 20);
        ASSERT_TRUE(shapes) << code;
        EXPECT_FALSE(shapes->empty()) << code;
    }
    for (const char* code : {"es", "XX", "ESP", "", "E", "CA", "419"}) {
        EXPECT_FALSE(is_flag_code(code)) << code;
        EXPECT_FALSE(flag_shapes(code, {0, 0}, 20)) << code;
    }
}

TEST(FlagGeometry, UsCantonAtScaleTwoEndsAtEighteenByFifteen) {
    // The grid is 20 wide, so a width of 40 doubles it, and the origin is added afterwards. The
    // canton is 9 x 7.54 on the grid, which gives 18 x 15.08 and a far corner at (118, 65.08).
    auto shapes = flag_shapes("US", {100, 50}, 40);
    ASSERT_TRUE(shapes);
    // White field, seven red stripes, the canton, ten stars.
    ASSERT_EQ(shapes->size(), 1u + 7 + 1 + 10);
    // The shapes are read by position: 0 is the field, 1 to 7 the stripes, 8 the canton and 9
    // onwards the stars. Adding or reordering shapes shifts these indices.
    const auto& canton = std::get<shape::Rect>((*shapes)[8]);
    expect_point(canton.box.min, {100, 50});
    expect_point(canton.box.max, {118, 65.08f});
    EXPECT_EQ(canton.fill, rgb(0x3C3B6E));
    const auto& last_stripe = std::get<shape::Rect>((*shapes)[7]);
    // Thirteen stripes share the height of 14, and the seventh red one begins after twelve of
    // them: 50 + 2 x 12 x 14 / 13 is about 75.85, and it ends at the flag's bottom edge, 78.
    expect_point(last_stripe.box.min, {100, 50 + 2 * 12 * 14.0f / 13});
    expect_point(last_stripe.box.max, {140, 50 + 2 * 14.0f});
    const auto& star = std::get<shape::Disc>((*shapes)[9]);
    expect_point(star.centre, {103, 52.8f});
    EXPECT_NEAR(star.radius, 1, eps);
}

TEST(FlagGeometry, TricolourBandsOverlapSoNoSeamShows) {
    auto fr = flag_shapes("FR", {0, 0}, 40);
    ASSERT_TRUE(fr);
    ASSERT_EQ(fr->size(), 3u);
    const auto& first = std::get<shape::Rect>((*fr)[0]);
    const auto& second = std::get<shape::Rect>((*fr)[1]);
    // Each band is a third of the side plus 0.05. At scale 2 the first ends at about 13.43 and the
    // second starts at 13.33, so the later band covers the join. The German bands do the same
    // downwards.
    EXPECT_NEAR(first.box.max.x, (20.0f / 3 + 0.05f) * 2, eps);
    EXPECT_NEAR(second.box.min.x, 20.0f / 3 * 2, eps);
    EXPECT_NEAR(first.box.max.y, 28, eps);
    EXPECT_EQ(second.fill, rgb(0xFFFFFF));

    auto de = flag_shapes("DE", {0, 0}, 20);
    ASSERT_TRUE(de);
    const auto& top = std::get<shape::Rect>((*de)[0]);
    EXPECT_NEAR(top.box.max.y, 14.0f / 3 + 0.05f, eps);
    EXPECT_EQ(std::get<shape::Rect>((*de)[2]).fill, rgb(0xFFCE00));
}

// At scales 1, 2 and 4 the radius comes out as exactly 0, 1 and 2, so the smallest flag has square
// corners. The emblem has to stay the last shape, since it is read with `back()`.
TEST(FlagGeometry, SpanishEmblemRoundsItsCornerRadiusToWholePoints) {
    for (auto [width, radius] : {std::pair{20.0f, 0.0f}, {40.0f, 1.0f}, {80.0f, 2.0f}}) {
        auto es = flag_shapes("ES", {0, 0}, width);
        ASSERT_TRUE(es);
        const auto& emblem = std::get<shape::Rect>(es->back());
        EXPECT_EQ(emblem.radius, radius) << width;
        EXPECT_EQ(emblem.fill, (Colour{130, 16, 19, 191}));
    }
}

TEST(FlagGeometry, TurkishCrescentAndStar) {
    auto tr = flag_shapes("TR", {0, 0}, 20);
    ASSERT_TRUE(tr);
    ASSERT_EQ(tr->size(), 4u);
    const auto& star = std::get<shape::Fan>((*tr)[3]);
    // Ten points make five tips with the inner corners between them: even indices lie 1.55 from
    // the centre and odd ones at 0.42 of that, about 0.65.
    ASSERT_EQ(star.points.size(), 10u);
    expect_point(star.centre, {12.9f, 7});
    expect_point(star.points[0], {12.9f - 1.55f, 7});  // points left
    const float inner = std::hypot(star.points[1].x - 12.9f, star.points[1].y - 7);
    EXPECT_NEAR(inner, 0.42f * 1.55f, eps);
    EXPECT_EQ(star.colour, rgb(0xFFFFFF));
}

TEST(FlagGeometry, PortugueseShieldIsFilledThenOutlined) {
    auto pt = flag_shapes("PT", {0, 0}, 40);
    ASSERT_TRUE(pt);
    ASSERT_EQ(pt->size(), 5u);
    const auto& fill = std::get<shape::Rect>((*pt)[3]);
    const auto& outline = std::get<shape::Rect>((*pt)[4]);
    EXPECT_EQ(fill.box, outline.box);
    EXPECT_TRUE(fill.bottom_only && outline.bottom_only);
    EXPECT_EQ(fill.fill, rgb(0xFFFFFF));
    // The outline comes after the fill and has the same box, so any fill of its own would cover
    // the white shield.
    EXPECT_TRUE(is_transparent(outline.fill));
    EXPECT_EQ(outline.stroke, rgb(0xDA291C));
    EXPECT_NEAR(outline.stroke_width, 1, eps);
}

// The argument says whether the row is light. A dark row gets a second, pale frame besides the
// dark one, so the flag's edge still shows.
TEST(FlagFrame, LightRowsGetOnlyTheDarkInnerFrame) {
    EXPECT_EQ(flag_frame(true), (FlagFrame{{12, 9, 17, 115}, std::nullopt}));
    EXPECT_EQ(flag_frame(false), (FlagFrame{{0, 0, 0, 77}, Colour{41, 41, 41, 41}}));
}

TEST(Globe, CircleEquatorAndMeridianInTheDimmedColour) {
    auto shapes = globe_shapes({10, 20}, 40, {200, 100, 51, 255});
    ASSERT_EQ(shapes.size(), 3u);
    // All four channels, alpha included, are multiplied by 0.9 and rounded: 200 gives 180, 51
    // gives 45.9 and so 46, and 255 gives 229.5 and so 230.
    const Colour line{180, 90, 46, 230};
    const auto& ring = std::get<shape::Ring>(shapes[0]);
    // Width 40 makes a box of 40 x 28 at (10, 20), whose centre is (30, 34).
    expect_point(ring.centre, {30, 34});
    EXPECT_NEAR(ring.radius, 12, eps);
    EXPECT_EQ(ring.colour, line);
    EXPECT_EQ(ring.width, 1.2f);
    const auto& equator = std::get<shape::Segment>(shapes[1]);
    expect_point(equator.a, {18, 34});
    expect_point(equator.b, {42, 34});
    const auto& meridian = std::get<shape::Path>(shapes[2]);
    // The meridian is an ellipse in 24 steps of 15 degrees, with the first point repeated to close
    // it. Point 6 is therefore a quarter turn on, at the bottom, where it touches the ring.
    ASSERT_EQ(meridian.points.size(), 25u);
    expect_point(meridian.points[0], {30 + 5.2f, 34});
    expect_point(meridian.points[6], {30, 34 + 12});
    expect_point(meridian.points[24], meridian.points[0]);
    EXPECT_EQ(meridian.width, 1.2f);

    // The default colour is transparent, and the line then gets width 0. The star and the chain
    // links follow the same rule.
    auto clear = globe_shapes({0, 0}, 20, {});
    EXPECT_EQ(std::get<shape::Path>(clear[2]).width, 0);
}

TEST(Star, OutlineAndFillShareTheirPointsAndColour) {
    const Colour gold = rgb(0xE0B060);
    auto filled = star_shapes({50, 50}, 32, gold, true);
    ASSERT_EQ(filled.size(), 2u);
    const auto& fan = std::get<shape::Fan>(filled[0]);
    const auto& outline = std::get<shape::Path>(filled[1]);
    // The fan's centre sits 1.2 below the requested centre, while the top tip is 12.4 above it, so
    // the star isn't measured evenly around the point passed in.
    expect_point(fan.centre, {50, 51.2f});
    EXPECT_EQ(fan.points, outline.points);
    EXPECT_EQ(fan.colour, gold);
    EXPECT_EQ(outline.stroke, gold);
    EXPECT_TRUE(outline.closed);
    EXPECT_EQ(outline.width, 1.3f);
    ASSERT_EQ(outline.points.size(), 10u);
    expect_point(outline.points[0], {50, 50 - 12.4f});
    expect_point(outline.points[4], {57.6f, 61.2f});

    // Without a fill the fan is left out, so the outline moves from index 1 to index 0 with its
    // points unchanged.
    auto hollow = star_shapes({50, 50}, 32, gold, false);
    ASSERT_EQ(hollow.size(), 1u);
    EXPECT_EQ(std::get<shape::Path>(hollow[0]).points, outline.points);
    EXPECT_EQ(std::get<shape::Path>(star_shapes({0, 0}, 16, {}, false)[0]).width, 0);
}

TEST(Link, TwoClosedCapsulesAlongTheRisingDiagonal) {
    auto shapes = link_shapes({0, 0}, 16, rgb(0xFFFFFF));
    ASSERT_EQ(shapes.size(), 2u);
    // Turns a length along the diagonal into equal x and y parts; y is negated below because it
    // grows downwards on the screen.
    const float r = 1 / std::sqrt(2.0f);
    for (int i = 0; i < 2; ++i) {
        const auto& capsule = std::get<shape::Path>(shapes[i]);
        ASSERT_EQ(capsule.points.size(), 18u);
        EXPECT_TRUE(capsule.closed);
        EXPECT_EQ(capsule.width, 1.5f);
        // Every point lies 2.1 from one of the two half-circle centres.
        const float side = i == 0 ? -1.0f : 1.0f;
        const Point link{2.6f * side * r, -2.6f * side * r};
        // Along the diagonal the first link is centred at -2.6 and its half-circles at -5 and
        // -0.2; the second has them at 0.2 and 5. With a radius of 2.1 the first reaches 1.9 and
        // the second starts at -1.9, so the two overlap in the middle like a chain.
        const Point front = link + Point{2.4f * r, -2.4f * r}, back = link - Point{2.4f * r, -2.4f * r};
        for (int k = 0; k < 18; ++k) {
            // The first nine points go round the front end and the other nine round the back;
            // closing the path draws the straight sides between them.
            const Point around = k < 9 ? front : back;
            const Point q = capsule.points[k];
            EXPECT_NEAR(std::hypot(q.x - around.x, q.y - around.y), 2.1f, eps) << i << " " << k;
        }
    }
    EXPECT_EQ(std::get<shape::Path>(link_shapes({0, 0}, 16, {})[0]).width, 0);
}

}  // namespace
}  // namespace kalv
