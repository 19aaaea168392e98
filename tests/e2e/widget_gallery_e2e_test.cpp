// The shared widgets as the window paints them, under a virtual display
// with software GL: the widget gallery draws each once on a black ground
// and writes the frame as a picture, which is checked by colours at chosen
// points, never against a stored picture. Skipped where no virtual display
// can be started.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/theme/colour.hpp"
#include "support/picture.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

using test::distance;
using test::over;
using test::Picture;
using test::show;

const Colour black = rgb(0x000000);

class WidgetGallery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto display = test::VirtualDisplay::start();
        if (!display) return;
        test::TempDir home;
        fs::create_directories(home.path() / "run");
        test::RunOptions options;
        test::use_virtual_display(options, *display, home.path() / "run");
        const fs::path shot = home.path() / "gallery.png";
        auto r = test::run_program(WIDGET_GALLERY_BINARY, {shot.string()}, options);
        picture_ = new Picture(test::read_picture(shot));
        failure_ = new std::string(r.exit_code == 0 ? "" : "gallery failed: " + r.err);
        if (picture_->rgb.empty()) *failure_ += " no picture written: " + r.err;
    }
    static void TearDownTestSuite() {
        delete picture_;
        delete failure_;
        picture_ = nullptr;
        failure_ = nullptr;
    }
    void SetUp() override {
        if (!picture_) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
        ASSERT_EQ(*failure_, "");
        ASSERT_EQ(picture_->width, 480);
        ASSERT_EQ(picture_->height, 420);
    }
    const Picture& p() const { return *picture_; }

    static Picture* picture_;
    static std::string* failure_;
};

Picture* WidgetGallery::picture_ = nullptr;
std::string* WidgetGallery::failure_ = nullptr;

TEST_F(WidgetGallery, ProgressBars) {
    // Half done: accent on the left half, the faint track on the right.
    EXPECT_NEAR_COLOUR(p().at(60, 24), palette::accent, 2);
    EXPECT_NEAR_COLOUR(p().at(180, 24), over(white_alpha(41), black), 2);
    // More than done fills the whole bar; below nothing shows no accent.
    EXPECT_NEAR_COLOUR(p().at(215, 44), palette::accent, 2);
    EXPECT_NEAR_COLOUR(p().at(30, 54), over(white_alpha(41), black), 2);
    EXPECT_NEAR_COLOUR(p().at(20, 54), over(black_alpha(77), over(white_alpha(41), black)), 2);
}

TEST_F(WidgetGallery, TagChips) {
    // The first chip's fill at its left end, clear of its text.
    EXPECT_NEAR_COLOUR(p().at(22, 71), over(white_alpha(28), black), 2);
    // The third chip is too wide for the row and wraps under the first.
    EXPECT_NEAR_COLOUR(p().at(22, 98), over(white_alpha(28), black), 2);
    // Between the rows: the ground.
    EXPECT_NEAR_COLOUR(p().at(22, 84), black, 1);
}

TEST_F(WidgetGallery, WarningCard) {
    const Colour fill = over(Colour{18, 14, 8, 20}, black);
    EXPECT_NEAR_COLOUR(p().at(440, 40), fill, 2);
    EXPECT_NEAR_COLOUR(p().at(250, 40), over(Colour{112, 88, 48, 128}, fill), 8);
    // The warning triangle in gold left of the title.
    int gold = 0;
    for (int x = 260; x < 280; ++x)
        for (int y = 30; y < 48; ++y) gold += distance(p().at(x, y), palette::gold) < 60;
    EXPECT_GT(gold, 10);
}

TEST_F(WidgetGallery, Badges) {
    EXPECT_NEAR_COLOUR(p().at(25, 172), palette::dark_text, 2);
    const Colour box = over(palette::box_fill, black);
    EXPECT_NEAR_COLOUR(p().at(85, 172), box, 2);
    EXPECT_NEAR_COLOUR(p().at(80, 172), over(white_alpha(33), box), 6);
    // The selected badge's initial is white.
    int white = 0;
    for (int x = 30; x < 55; ++x)
        for (int y = 160; y < 185; ++y) white += p().at(x, y).r > 220;
    EXPECT_GT(white, 10);
}

TEST_F(WidgetGallery, RowHighlightFadesToTheRight) {
    EXPECT_NEAR_COLOUR(p().at(151, 165), over(white_alpha(247), black), 3);
    EXPECT_NEAR_COLOUR(p().at(315, 165), over(white_alpha(240), black), 3);
    EXPECT_NEAR_COLOUR(p().at(449, 165), over(white_alpha(153), black), 4);
}

TEST_F(WidgetGallery, TextField) {
    const Colour box = over(palette::box_fill, black);
    EXPECT_NEAR_COLOUR(p().at(235, 238), box, 2);
    // Idle border, no focus ring outside it.
    EXPECT_NEAR_COLOUR(p().at(20, 238), over(palette::idle_border, box), 6);
    EXPECT_NEAR_COLOUR(p().at(17, 238), black, 1);
    // The hint in its own colour from 11 points in.
    int hint = 0;
    for (int x = 31; x < 140; ++x)
        for (int y = 226; y < 250; ++y) hint += distance(p().at(x, y), palette::hint) < 40;
    EXPECT_GT(hint, 10);
}

TEST_F(WidgetGallery, LanguageMenu) {
    // Accent border outside the box; the highlighted second row lit; the
    // first row on the panel colour.
    EXPECT_NEAR_COLOUR(p().at(259, 230), palette::accent, 8);
    EXPECT_NEAR_COLOUR(p().at(266, 219), palette::panel, 2);
    EXPECT_GT(p().at(266, 249).r, 230) << show(p().at(266, 249));
}

TEST_F(WidgetGallery, NoticeDialog) {
    EXPECT_NEAR_COLOUR(p().at(24, 294), palette::panel, 2);
    EXPECT_NEAR_COLOUR(p().at(20, 310), palette::gold, 12);
    // The download button in the accent somewhere in the dialog's lower part.
    int accent = 0;
    for (int x = 30; x < 200; ++x)
        for (int y = 300; y < 355; ++y) accent += distance(p().at(x, y), palette::accent) < 10;
    EXPECT_GT(accent, 50);
}

TEST_F(WidgetGallery, Buttons) {
    // Pill: its idle fill, and its border on the edge pixel itself.
    const Colour pill = over(white_alpha(15), black);
    EXPECT_NEAR_COLOUR(p().at(23, 385), pill, 2);
    EXPECT_NEAR_COLOUR(p().at(20, 385), over(white_alpha(51), pill), 3);
    EXPECT_NEAR_COLOUR(p().at(19, 385), black, 1);  // no focus ring
    // Action button: the accent body, no glow around it while idle.
    EXPECT_NEAR_COLOUR(p().at(113, 385), palette::accent, 2);
    EXPECT_NEAR_COLOUR(p().at(106, 385), black, 1);
    // Drop-down trigger: the box, and its chevron light near the right end.
    EXPECT_NEAR_COLOUR(p().at(215, 385), over(palette::box_fill, black), 2);
    int chevron = 0;
    for (int x = 269; x < 279; ++x)
        for (int y = 380; y < 390; ++y) chevron += p().at(x, y).r > 120;
    EXPECT_GT(chevron, 3);
    // Chip that is on: the accent border.
    EXPECT_NEAR_COLOUR(p().at(300, 385), palette::accent, 3);
    // Selected tab: white inside its slanted shape, ground outside its slant.
    EXPECT_NEAR_COLOUR(p().at(400, 398), rgb(0xFFFFFF), 3);
    EXPECT_NEAR_COLOUR(p().at(391, 372), black, 3);
}

}  // namespace
}  // namespace kalv
