// The server page and the pages over the list as the window paints them,
// under a virtual display with software GL: the page gallery draws one
// scene from a fixed state on a black ground and writes the frame as a
// picture, checked by colours in chosen places, never against a stored
// picture. Skipped where no virtual display can be started.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/colour.hpp"
#include "support/picture.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;

using test::Picture;

class PageGallery : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto display = test::VirtualDisplay::start();
        if (display) display_ = new test::VirtualDisplay(std::move(*display));
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
    }

    Picture shoot(const std::string& scene) {
        test::TempDir home;
        fs::create_directories(home.path() / "run");
        test::RunOptions options;
        test::use_virtual_display(options, *display_, home.path() / "run");
        const fs::path shot = home.path() / (scene + ".png");
        auto r = test::run_program(PAGE_GALLERY_BINARY, {scene, shot.string()}, options);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        Picture picture = test::read_picture(shot);
        if (picture.rgb.empty()) {
            ADD_FAILURE() << "no picture written: " << r.err;
            return picture;
        }
        EXPECT_EQ(picture.width, 1000);
        EXPECT_EQ(picture.height, 600);
        return picture;
    }

    static test::VirtualDisplay* display_;
};

test::VirtualDisplay* PageGallery::display_ = nullptr;

TEST_F(PageGallery, JoinCardOverTheVeil) {
    const Picture p = shoot("join");
    if (p.rgb.empty()) return;
    // The veil over the black ground, outside the card.
    EXPECT_EQ(p.count(Colour{9, 4, 13, 255}, 5, 295, 15, 305, 2), 100);
    // The card (580 wide, centred) starts at x 210: its first step, the
    // current one, is a filled pink circle left in the step row; the
    // progress bar lies lower, out of this box.
    EXPECT_GT(p.count(palette::accent, 226, 235, 254, 300, 12), 150);
    // The second step waits: no pink right of the first label.
    EXPECT_EQ(p.count(palette::accent, 330, 235, 420, 300, 12), 0);
}

TEST_F(PageGallery, ReportFormWithAChosenReason) {
    const Picture p = shoot("report");
    if (p.rgb.empty()) return;
    // The card is 520 wide from x 240; the chosen row's ring and dot are
    // pink 18 points in from the row's left edge (x 280), the other rings
    // light. Only one row holds pink in that column.
    const int pink = p.count(palette::accent, 272, 0, 289, 600, 40);
    EXPECT_GT(pink, 30);
    EXPECT_LT(pink, 200);
    // Send, a pink action button, at the card's bottom right.
    EXPECT_GT(p.count(palette::accent, 600, 300, 738, 600, 12), 1000);
}

TEST_F(PageGallery, ServerPageOfASavedLine) {
    const Picture p = shoot("server");
    if (p.rgb.empty()) return;
    // The Join button (230s wide from the text column) in pink.
    EXPECT_GT(p.count(palette::accent, 190, 280, 230, 420, 12), 500);
    // Above the header band nothing is drawn: the black ground.
    EXPECT_EQ(p.count(Colour{0, 0, 0, 255}, 100, 60, 110, 70, 1), 100);
}

TEST_F(PageGallery, NamePopupAtTheTopRight) {
    const Picture p = shoot("name");
    if (p.rgb.empty()) return;
    // 360 wide ending 16 inside the right edge, from 62 down: lit by its
    // gradient; left of it the black ground.
    EXPECT_GT(p.at(700, 100).r, 30);
    EXPECT_EQ(p.count(Colour{0, 0, 0, 255}, 600, 90, 615, 110, 1), 300);
}

// The pages over the list drawn by the whole list screen frame, with its
// top bar, its status bar and a listed server's page behind them: each page
// lies in front of all of them, in its own colours, while the list around
// it shows through the veil (or, for the name pop-up, unveiled).
TEST_F(PageGallery, PagesOverTheListLieInFrontOfTheListAndItsServerPage) {
    struct Case {
        const char* scene;
        Colour own;          // a colour the page itself paints
        int x0, y0, x1, y1;  // where it lies
        int at_least;        // pixels of that colour there
        bool veiled;         // the list around it is under the veil
    };
    // Cards 580 (join) and 520 (report) wide centred on the 1000 × 600
    // window; the join card's first step is a pink circle 9 points right of
    // its inner edge, a failed one a rose ring; the report's Send button is
    // pink at the card's bottom right; the name pop-up (360 wide, 16 in from
    // the right, from 62 down) starts its gradient at #55365F.
    const std::vector<Case> cases{
        {"join-over", palette::accent, 226, 150, 256, 320, 150, true},
        {"failed-over", palette::rose_text, 226, 150, 340, 320, 40, true},
        {"report-over", palette::accent, 600, 440, 740, 560, 1500, true},
        {"name-over", rgb(0x55365F), 626, 64, 680, 76, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const Picture p = shoot(c.scene);
        if (p.rgb.empty()) continue;
        EXPECT_GE(p.count(c.own, c.x0, c.y0, c.x1, c.y1, 12), c.at_least);
        // The list frame is behind: the app icon's pink tile at the top
        // left and the status bar's fill along the bottom, veiled or not.
        const Colour icon = c.veiled ? test::over(palette::veil, palette::accent) : palette::accent;
        EXPECT_GT(p.count(icon, 20, 8, 60, 48, 14), 200);
        const Colour status = c.veiled ? test::over(palette::veil, rgb(0x170F22)) : rgb(0x170F22);
        EXPECT_GT(p.count(status, 300, 575, 500, 598, 6), 3000);
    }
}

}  // namespace
}  // namespace kalv
