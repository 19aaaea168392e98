// The note banner's layout at the edge between buttons beside and under the
// text, its least height, and the actions its buttons may queue.
#include "gui/lista/page/note_banner.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Checks note_layout, which divides a banner's width between text and buttons and derives its
// height, and note_button_action, which narrows what a banner button may queue.
TEST(NoteBanner, BesideOrStacked) {
    const NoteLayout beside = note_layout(560, 1, 200, true, 18, 18);
    EXPECT_FLOAT_EQ(beside.text_width, 328);
    EXPECT_FALSE(beside.stacked);
    EXPECT_FLOAT_EQ(beside.content, 38);
    EXPECT_FLOAT_EQ(beside.height, 82);

    // At 560 the text beside the buttons gets 560 - 200 - 32 = 328. At 550 it would get 318, less
    // than the 320 expected here, so the buttons go below and content adds a gap of 12 and 34 for
    // the buttons.
    const NoteLayout stacked = note_layout(550, 1, 200, true, 18, 18);
    EXPECT_FLOAT_EQ(stacked.text_width, 320);
    EXPECT_TRUE(stacked.stacked);
    EXPECT_FLOAT_EQ(stacked.content, 38 + 12 + 34);
}

TEST(NoteBanner, ScaledEdge) {
    const float s = 1.07f;
    EXPECT_FALSE(note_layout(560 * s, s, 200 * s, true, 10, 10).stacked);
    EXPECT_TRUE(note_layout(550 * s, s, 200 * s, true, 10, 10).stacked);
}

TEST(NoteBanner, NeverShorterThan78WithoutButtons) {
    const NoteLayout l = note_layout(800, 1, 0, false, 5, 5);
    EXPECT_FLOAT_EQ(l.height, 78);
    EXPECT_FLOAT_EQ(l.text_width, 780);
    EXPECT_FLOAT_EQ(l.text_top, 22);
}

TEST(NoteBanner, ShortTextCentredBesideButtons) {
    // The text takes 10 + 2 + 10 = 22 and is centred in 34, so it starts 6 lower, at 28.
    EXPECT_FLOAT_EQ(note_layout(800, 1, 100, true, 10, 10).text_top, 22 + (34 - 22) / 2.0f);
}

TEST(NoteBanner, ButtonActions) {
    using namespace page_action;
    EXPECT_EQ(note_button_action(SortByName{}), PageAction(ClearSearch{}));
    EXPECT_EQ(note_button_action(Join{"x"}), PageAction(ClearSearch{}));
    for (PageAction kept : {PageAction(Refresh{}), PageAction(ShowFavourites{}), PageAction(ClearSearch{}),
                            PageAction(SearchLocal{}), PageAction(OpenCreateServerPage{})})
        EXPECT_EQ(note_button_action(kept), kept);
}

}  // namespace
}  // namespace kalv
