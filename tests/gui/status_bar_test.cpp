// The list status bar's texts and layout: the version, the hints only on a
// strip wider than 600 points, the key caps' widths and the notice's wrap.
#include "gui/lista/table/status_bar.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

const std::vector<HintWidths> widths = {{30, 20}, {30, 4}, {40, 8}};

TEST(StatusBar, Texts) {
    EXPECT_EQ(status_version_text(), "Kalv v0.2.2 · build 194");
    const auto hints = status_key_hints();
    ASSERT_EQ(hints.size(), 3u);
    EXPECT_EQ(hints[0].key.en, "Esc");
    EXPECT_EQ(hints[1].key.es, "Intro");
    EXPECT_EQ(hints[1].key.en, "Enter");
    EXPECT_EQ(hints[2].label.en, "Choose");
}

TEST(StatusBar, NoHintsAt600AndTheNoticeGetsTheRoom) {
    const StatusBarLayout l = lay_out_status_bar(0, 600, 100, widths);
    EXPECT_TRUE(l.hints.empty());
    EXPECT_FLOAT_EQ(l.version_left, 484);
    EXPECT_FLOAT_EQ(l.notice_left, 16);
    EXPECT_FLOAT_EQ(l.notice_wrap, 484 - 16 - 32);
}

TEST(StatusBar, HintsFromTheRightAndTheNoticeStopsBeforeThem) {
    const StatusBarLayout l = lay_out_status_bar(0, 601, 100, widths);
    ASSERT_EQ(l.hints.size(), 3u);
    float x = 601 - 16 - 100 - 16;
    EXPECT_FLOAT_EQ(l.hints[0].label_left, x - 30);
    EXPECT_FLOAT_EQ(l.hints[0].cap_right, x - 36);
    EXPECT_FLOAT_EQ(l.hints[0].cap_left, x - 36 - 30);  // 20 + 10
    x = l.hints[0].cap_left - 14;
    EXPECT_FLOAT_EQ(l.hints[1].cap_left, x - 30 - 6 - 18);  // at least 18 wide
    x = l.hints[2].cap_left - 14;
    EXPECT_FLOAT_EQ(l.notice_wrap, x - 32);
    EXPECT_LT(l.notice_left + l.notice_wrap, l.hints[2].cap_left);
    // A cramped strip still gives the notice 40 points.
    EXPECT_FLOAT_EQ(lay_out_status_bar(0, 610, 500, widths).notice_wrap, 40);
}

}  // namespace
}  // namespace kalv
