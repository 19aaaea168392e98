// Layout of the display widgets: the progress bar's filled span, fixed and
// sweeping; rows of tag chips; the heading rule; tile and card heights.
#include "gui/theme/card_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kalv {
namespace {

TEST(ProgressFill, Determinate) {
    struct Case {
        float fraction;
        std::optional<Span> expected;
    };
    for (const Case& c : std::vector<Case>{
             {0.25f, Span{10, 60}},
             {1.0f, Span{10, 210}},
             {1.5f, Span{10, 210}},  // more than done fills, never overflows
             {0.0f, std::nullopt},
             {-1.0f, std::nullopt},  // background only
             {std::numeric_limits<float>::quiet_NaN(), std::nullopt},
         })
        EXPECT_EQ(progress_fill(10, 200, c.fraction, false, 0), c.expected) << c.fraction;
}

TEST(ProgressFill, SweepFollowsTheClockAndFolds) {
    // 0.4 of the width, eased from 0.6 widths before the bar to 2.1 widths
    // into it, clipped to the bar.
    auto at = [](double seconds) { return progress_fill(0, 100, std::nullopt, false, seconds); };
    EXPECT_EQ(at(0), (Span{0, 16}));
    auto top = at(1.4);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->from, 84, 1e-3);
    EXPECT_EQ(top->to, 100);
    auto middle = at(2.1);  // on its way back
    ASSERT_TRUE(middle);
    EXPECT_NEAR(middle->from, 30, 1e-3);
    EXPECT_NEAR(middle->to, 70, 1e-3);
    EXPECT_EQ(at(2.8), at(0));  // one period is 2.8 s
}

TEST(ProgressFill, StillSweepStaysAtOnePlace) {
    auto first = progress_fill(0, 100, std::nullopt, true, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->from, 0);
    EXPECT_NEAR(first->to, 40 * (1 + 2.7 * 0.216 - 0.6), 1e-3);
    EXPECT_EQ(progress_fill(0, 100, std::nullopt, true, 123.4), first);
}

TEST(ProgressFill, NothingWithoutWidth) {
    EXPECT_EQ(progress_fill(5, 0, 0.5f, false, 0), std::nullopt);
    EXPECT_EQ(progress_fill(5, 0, std::nullopt, false, 1), std::nullopt);
}

TEST(ChipRows, WrapToNewRows) {
    const std::vector<float> widths{30, 30, 30};
    // Chips 46 wide with a 5-point gap: two fit in 100 points, the third
    // starts a new row 22 + 5 lower.
    ChipRows rows = chip_rows(0, 100, 10, widths, 1);
    ASSERT_EQ(rows.chips.size(), 3u);
    EXPECT_EQ(rows.chips[0], (Box{{0, 10}, {46, 32}}));
    EXPECT_EQ(rows.chips[1], (Box{{51, 10}, {97, 32}}));
    EXPECT_EQ(rows.chips[2], (Box{{0, 37}, {46, 59}}));
    EXPECT_EQ(rows.bottom, 59);
}

TEST(ChipRows, ScaleAndEdges) {
    // A chip wider than the whole row stays on the first row.
    ChipRows wide = chip_rows(0, 50, 0, std::vector<float>{200}, 1);
    EXPECT_EQ(wide.chips.at(0), (Box{{0, 0}, {216, 22}}));
    EXPECT_EQ(wide.bottom, 22);
    // ...and the one after it goes to the next row.
    ChipRows after = chip_rows(0, 50, 0, std::vector<float>{200, 1}, 1);
    EXPECT_EQ(after.chips.at(1).min.y, 27);
    // No tags: the bottom is one row below the top anyway.
    EXPECT_EQ(chip_rows(0, 100, 40, {}, 2).bottom, 84);
    // The scale grows the chips but not the gaps.
    ChipRows scaled = chip_rows(0, 1000, 0, std::vector<float>{10, 10}, 2);
    EXPECT_EQ(scaled.chips.at(1), (Box{{47, 0}, {89, 44}}));
    // A chip ending exactly at the right edge fits.
    EXPECT_EQ(chip_rows(0, 97, 0, std::vector<float>{30, 30}, 1).chips.at(1).min.y, 0);
}

TEST(HeadingRule, BetweenTheTexts) {
    EXPECT_EQ(heading_rule(10, 300, 50, std::nullopt), (Span{70, 300}));
    EXPECT_EQ(heading_rule(10, 300, 50, 40.0f), (Span{70, 250}));
    // Texts that meet leave no rule through them.
    EXPECT_EQ(heading_rule(0, 100, 60, 30.0f), std::nullopt);
    EXPECT_EQ(heading_bottom(100, 17, 1.07f), 100 + 17 + 10 * 1.07f);
}

TEST(TileAndCard, HeightsFromTheirTexts) {
    EXPECT_EQ(info_tile_wrap(300), 272);
    EXPECT_EQ(info_tile_height(12.5f, 28), 68.5f);
    EXPECT_FLOAT_EQ(notice_card_wrap(400, 1.07f), 400 - 53.5f);
    EXPECT_FLOAT_EQ(notice_card_height(14, 27, 1.07f), 41 + 21.4f);
}

}  // namespace
}  // namespace kalv
