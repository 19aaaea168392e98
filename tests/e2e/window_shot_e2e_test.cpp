// The built program's window under a virtual display with software GL: the
// frame it draws (KALV_SHOT writes it as a picture and closes the window),
// checked by its size and by colours at chosen points, never against a
// stored picture. Skipped where no virtual display can be started.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "gui/colour.hpp"
#include "gui/intro/intro_pictures.hpp"
#include "gui/intro/intro_state.hpp"
#include "gui/theme/branch_pictures.hpp"
#include "gui/theme/ornaments.hpp"
#include "support/picture.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::distance;
using test::Picture;
using test::show;
using test::TempDir;

// What the start screen's backdrop, with its two unclamped corner branches
// over it, may show at one window pixel: the gradient there, darkened
// towards the branch tint by the least and by the most coverage among the
// branch texels the pixel's filtered sample can reach.
struct BackdropRange {
    Colour low, high;
    int coverage_low = 0, coverage_high = 0;  // the larger of the two pictures'
    int spread() const { return std::max({high.r - low.r, high.g - low.g, high.b - low.b}); }
    bool holds(Colour c, int tolerance) const {
        return c.r + tolerance >= low.r && c.r <= high.r + tolerance && c.g + tolerance >= low.g &&
               c.g <= high.g + tolerance && c.b + tolerance >= low.b && c.b <= high.b + tolerance;
    }
};

// The coverage range of one branch picture at the pixel centre (px, py).
std::pair<int, int> coverage_range(const GreyImage& image, const PicturePlacement& at, float px, float py) {
    if (px < at.rect.min.x || px >= at.rect.max.x || py < at.rect.min.y || py >= at.rect.max.y) return {0, 0};
    const float sx = image.width / at.rect.width(), sy = image.height / at.rect.height();
    const float tx = (px - at.rect.min.x) * sx, ty = (py - at.rect.min.y) * sy;
    // A minified, mipmapped sample blends texels up to about two pixel
    // footprints away.
    const int rx = static_cast<int>(std::ceil(2 * sx)), ry = static_cast<int>(std::ceil(2 * sy));
    int low = 255, high = 0;
    for (int y = static_cast<int>(ty) - ry; y <= static_cast<int>(ty) + ry; ++y)
        for (int x = static_cast<int>(tx) - rx; x <= static_cast<int>(tx) + rx; ++x) {
            const int v = image.pixels[static_cast<std::size_t>(std::clamp(y, 0, image.height - 1)) * image.width +
                                       std::clamp(x, 0, image.width - 1)];
            low = std::min(low, v);
            high = std::max(high, v);
        }
    return {low, high};
}

Colour over(Colour under, int coverage) {
    auto mix = [&](int a, int b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * coverage / 255.0)); };
    return {mix(under.r, branch_tint.r), mix(under.g, branch_tint.g), mix(under.b, branch_tint.b), 255};
}

BackdropRange start_backdrop(int width, int height, int x, int y) {
    static const GreyImage top = branch_picture(BranchPicture::Top), bottom = branch_picture(BranchPicture::Bottom);
    const Box window{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
    const CornerBranches at = corner_branches(window, false, {static_cast<float>(top.width), static_cast<float>(top.height)},
                                              {static_cast<float>(bottom.width), static_cast<float>(bottom.height)});
    const float px = x + 0.5f, py = y + 0.5f;
    constexpr float sin25 = 0.42261833f, cos25 = 0.90630776f;
    const float u = ((px - width / 2.0f) * sin25 + (py - height / 2.0f) * cos25) / (cos25 * height + sin25 * width) + 0.5f;
    const Colour gradient = backdrop_stop_colour(u);
    const auto [top_low, top_high] = coverage_range(top, at.top, px, py);
    const auto [bottom_low, bottom_high] = coverage_range(bottom, at.bottom, px, py);
    BackdropRange range{palette::white, Colour{0, 0, 0, 255}, std::max(top_low, bottom_low),
                        std::max(top_high, bottom_high)};
    for (int t : {top_low, top_high})
        for (int b : {bottom_low, bottom_high}) {
            const Colour c = over(over(gradient, t), b);
            range.low = {std::min(range.low.r, c.r), std::min(range.low.g, c.g), std::min(range.low.b, c.b), 255};
            range.high = {std::max(range.high.r, c.r), std::max(range.high.g, c.g), std::max(range.high.b, c.b), 255};
        }
    return range;
}

#define EXPECT_BACKDROP(p, x, y)                                                                          \
    do {                                                                                                  \
        const BackdropRange range = start_backdrop((p).width, (p).height, (x), (y));                     \
        EXPECT_TRUE(range.holds((p).at((x), (y)), 3)) << "at " << (x) << "," << (y) << ": got "       \
                                                      << show((p).at((x), (y))) << ", want between "   \
                                                      << show(range.low) << " and " << show(range.high); \
    } while (0)

class WindowShot : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = test::VirtualDisplay::start();
        if (!display_) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
        fs::create_directories(home_ / "local");
        fs::create_directories(home_ / "run");
    }

    // Runs the window until it has drawn its fourth frame. The opening
    // intro is switched off (KALV_SHOW names no scene) unless `show` asks
    // for one of its moments; an empty `show` leaves KALV_SHOW unset.
    Picture shoot(std::vector<std::string> args = {}, std::string show = "sin-intro") {
        test::RunOptions options;
        test::use_virtual_display(options, *display_, home_ / "run");
        options.env["LOCALAPPDATA"] = (home_ / "local").string();
        options.env["APPDATA"] = (home_ / "roaming").string();
        options.env["KALV_NO_PROTOCOL"] = "1";
        options.env["KALV_SHOW"] = show.empty() ? std::nullopt : std::optional<std::string>(show);
        options.env["KALV_FROZEN"] = std::nullopt;
        options.env["KALV_LIT"] = std::nullopt;
        // The list the window asks at start: nothing listens there.
        options.env["KALV_LIST_URL"] = "http://127.0.0.1:1";
        for (const auto& [name, value] : extra_env_) options.env[name] = value;
        options.env["KALV_SHOT"] = (home_ / "shot.png").string();
        fs::remove(home_ / "shot.png");
        auto r = test::run_program(KALV_BINARY, args, options);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, "");
        Picture p = test::read_picture(home_ / "shot.png");
        if (p.rgb.empty()) ADD_FAILURE() << "no picture written: " << r.err;
        return p;
    }

    void write_app_json(const std::string& text) { test::write_file(home_ / "local" / "Kalv" / "app.json", text); }

    // The start screen's backdrop with its corner branches where nothing
    // covers it: between the title bar and the page, in the page's side
    // margins and between its two cards, and above the key hint strip.
    // Only pixels whose nearby branch texels agree within a few steps are
    // checked (at a branch's soft edge the filtering decides); among them
    // some must be bare gradient and some deep in a branch.
    void expect_backdrop(const Picture& p, int top_y) {
        int checked = 0, bare = 0, in_branch = 0;
        auto check = [&](int x, int y) {
            const BackdropRange range = start_backdrop(p.width, p.height, x, y);
            if (range.spread() > 3) return;
            ++checked;
            bare += range.coverage_high == 0;
            in_branch += range.coverage_low >= 160;
            EXPECT_BACKDROP(p, x, y);
        };
        const int content_top = top_y + 14, hints_top = p.height - 41;
        for (int x = 3; x < p.width - 3; ++x)
            for (int y : {top_y + 3, top_y + 7, top_y + 11, hints_top - 10, hints_top - 6, hints_top - 2}) check(x, y);
        for (int y = content_top + 2; y < hints_top - 60; ++y)
            for (int x : {4, 8, 12, p.width / 2 - 3, p.width / 2, p.width / 2 + 3, p.width - 12, p.width - 8, p.width - 4})
                check(x, y);
        EXPECT_GT(bare, 20) << checked;
        EXPECT_GT(in_branch, 20) << checked;
    }

    TempDir home_;
    std::optional<test::VirtualDisplay> display_;
    std::map<std::string, std::optional<std::string>> extra_env_;
};

TEST_F(WindowShot, FirstStartIsTheCompactStartScreen) {
    Picture p = shoot();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 266);
    // Title bar: 44 points of the panel colour, with a faint line at its
    // bottom.
    EXPECT_NEAR_COLOUR(p.at(400, 8), palette::panel, 1);
    EXPECT_NEAR_COLOUR(p.at(560, 30), palette::panel, 1);
    EXPECT_GT(p.at(400, 43).r, p.at(400, 40).r);
    // The close button's cross, idle: light on the bar, no red fill.
    EXPECT_GT(p.at(617, 22).r, 120) << show(p.at(617, 22));
    EXPECT_NEAR_COLOUR(p.at(600, 6), palette::panel, 1);
    // The icon, in the accent.
    EXPECT_NEAR_COLOUR(p.at(34, 13), palette::accent, 12);
    // "Kalv" in the main text colour somewhere right of the icon.
    int bright = 0;
    for (int x = 47; x < 80; ++x)
        for (int y = 12; y < 32; ++y) bright += p.at(x, y).r > 180;
    EXPECT_GT(bright, 10);
    expect_backdrop(p, 44);
    // The window's 1-point border is lighter than the backdrop beside it.
    EXPECT_GT(p.at(0, 150).r, p.at(3, 150).r);
}

TEST_F(WindowShot, TheFirstStepOffersTheTwoRunnerFamilies) {
    // A PELTA runner where PELTA installs itself, so the search finds one.
    test::write_runner(home_ / "local" / "PELTA" / "pelta.exe", RunnerKind::pelta);
    Picture p = shoot();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 266);
    // Two cards side by side, a little lighter than the backdrop and
    // branches would be at the same place, each with a light border and its
    // "play" mark; the backdrop shows between them.
    for (int left : {20, 331}) {
        int checked = 0;
        for (int x = left; x < left + 290; ++x) {
            const BackdropRange range = start_backdrop(p.width, p.height, x, 165);
            if (range.spread() > 3) continue;
            ++checked;
            EXPECT_GT(p.at(x, 165).r, range.high.r + 4) << x << " " << show(p.at(x, 165));
        }
        EXPECT_GT(checked, 20) << left;
    }
    expect_backdrop(p, 44);
    EXPECT_GT(p.at(14, 100).r, p.at(17, 100).r);
    EXPECT_GT(p.at(325, 100).r, p.at(328, 100).r);
    EXPECT_NEAR_COLOUR(p.at(42, 116), palette::text, 40);
    EXPECT_NEAR_COLOUR(p.at(353, 116), palette::text, 40);
    // The "Don't ask again" switch, off: its white knob at the left end.
    EXPECT_NEAR_COLOUR(p.at(589, 200), palette::white, 30);
    EXPECT_LT(p.at(613, 200).r, 120) << show(p.at(613, 200));
    // The key hints: a dark strip along the bottom with white key caps.
    EXPECT_LT(p.at(300, 250).r, p.at(300, 215).r);
    EXPECT_NEAR_COLOUR(p.at(31, 240), palette::white, 20);
    EXPECT_NEAR_COLOUR(p.at(25, 246), palette::dark_text, 90);
}

// The keyboard demo of the start screen: the first family card has the
// focus from the first frame on, lit white with its dark title, the other
// card as usual.
TEST_F(WindowShot, TheKeyboardSceneFocusesTheFirstCard) {
    Picture p = shoot({}, "inicio-teclado");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 266);
    EXPECT_GT(p.at(100, 165).r, 200) << show(p.at(100, 165));
    EXPECT_NEAR_COLOUR(p.at(42, 116), palette::dark_text, 40);
    EXPECT_LT(p.at(500, 165).r, 120) << show(p.at(500, 165));
    EXPECT_NEAR_COLOUR(p.at(353, 116), palette::text, 40);
}

// The setup card of a PELTA runner found where PELTA installs itself,
// opened by the demo scene of the runner check.
TEST_F(WindowShot, TheRunnerCheckOpensTheSetupCard) {
    test::write_runner(home_ / "local" / "PELTA" / "pelta.exe", RunnerKind::pelta);
    auto green_in_mods_row = [](const Picture& p) {
        int green = 0;
        for (int x = 130; x < 156; ++x)
            for (int y = 222; y < 238; ++y) green += p.at(x, y).g > p.at(x, y).r + 40;
        return green;
    };
    {
        Picture p = shoot({}, "comprobar-pelta");
        // Three rows of 48 points, 6 apart, and the card's own parts.
        ASSERT_EQ(p.width, 640);
        EXPECT_NEAR(p.height, 362.5, 0.6);
        // The mods are on (green); no game folder yet, so Continue is dimmed.
        EXPECT_GT(green_in_mods_row(p), 5);
        const Colour go = p.at(600, 275);
        EXPECT_GT(go.r, go.g + 25) << show(go);
        EXPECT_LT(go.r, 170) << show(go);
    }
    // With the game's program chosen before, everything is known.
    test::write_file(home_ / "game" / "game_scarlett_master.exe", "MZ");
    write_app_json(R"({"game": ")" + (home_ / "game" / "game_scarlett_master.exe").string() + R"("})");
    Picture p = shoot({}, "comprobar-pelta");
    EXPECT_NEAR_COLOUR(p.at(600, 275), palette::accent, 30);
    EXPECT_GT(green_in_mods_row(p), 5);
}

// The searching page of a demo scene stands still: the sweep's pink
// segment near the track's left end, the rest of the track faint.
TEST_F(WindowShot, TheSearchingSceneStandsStill) {
    Picture p = shoot({}, "buscando-pelta");
    ASSERT_EQ(p.height, 266);
    EXPECT_NEAR_COLOUR(p.at(50, 99), palette::accent, 30);
    EXPECT_GT(distance(p.at(500, 99), palette::accent), 80) << show(p.at(500, 99));
    EXPECT_GT(p.at(500, 99).r, p.at(500, 106).r);
    // Only the Back hint along the bottom: one key cap.
    EXPECT_NEAR_COLOUR(p.at(20, 240), palette::white, 20);
    EXPECT_LT(p.at(200, 240).r, 120);
}

TEST_F(WindowShot, WithASavedServerTheStartScreenIsTaller) {
    write_app_json(R"({"servers": [{"address": "127.0.0.1:30111", "fingerprint": ")" + std::string(64, 'a') +
                   R"(", "name": "Casa", "lastAccess": 5, "favorite": false}]})");
    Picture p = shoot();
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 336);
    // The last server's row under the shorter cards, with its pink Join.
    EXPECT_NEAR_COLOUR(p.at(600, 200), palette::accent, 30);
    EXPECT_GT(p.at(300, 235).r, p.at(300, 178).r + 4);
    EXPECT_GT(p.at(300, 160).r, p.at(300, 178).r + 4);
}

TEST_F(WindowShot, AChosenRunnerOpensTheFullListWindow) {
    test::write_file(home_ / "mirn" / "mirn.exe", "MZ");
    write_app_json(R"({"mirn": ")" + (home_ / "mirn" / "mirn.exe").string() + R"(", "start": "mirncity"})");
    Picture p = shoot();
    ASSERT_EQ(p.width, 1040);
    ASSERT_EQ(p.height, 680);
    // Caption buttons at the right end of the top strip: idle glyphs, no
    // hover fill behind them.
    Colour close_centre = p.at(1040 - 23, 27);
    EXPECT_GT(close_centre.r, 150) << show(close_centre);
    Colour beside_close = p.at(1040 - 5, 10);
    EXPECT_LT(beside_close.r, 120) << show(beside_close);
    int minimise_line = 0;
    for (int x = 1040 - 3 * 46 + 18; x < 1040 - 2 * 46 - 18; ++x) minimise_line += p.at(x, 27).r > 100;
    EXPECT_GT(minimise_line, 4);
    // The top bar in the panel colour, left of the chips.
    EXPECT_NEAR_COLOUR(p.at(300, 8), palette::panel, 1);
    EXPECT_GT(p.at(0, 340).r, p.at(3, 340).r);
    EXPECT_GT(p.at(520, 679).r, p.at(520, 676).r);
}

TEST_F(WindowShot, AChosenRunnerThatIsGoneFallsBackToTheStartScreen) {
    write_app_json(R"({"mirn": ")" + (home_ / "gone" / "mirn.exe").string() + R"(", "start": "mirncity"})");
    Picture p = shoot();
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 266);
}

TEST_F(WindowShot, AnOldServerLineBecomesASavedServerOnce) {
    const std::string line = "127.0.0.1:30111 " + std::string(64, 'b');
    write_app_json(R"({"server": ")" + line + R"("})");
    Picture p = shoot();
    EXPECT_EQ(p.height, 336);  // a saved server now exists
    // Never joined, it is no last server: no Join row, and the cards reach
    // down to 38 points above the content's bottom.
    EXPECT_GT(distance(p.at(600, 200), palette::accent), 60) << show(p.at(600, 200));
    EXPECT_GT(p.at(300, 238).r, p.at(320, 238).r + 4) << show(p.at(300, 238));
    std::string written = test::read_file(home_ / "local" / "Kalv" / "app.json");
    EXPECT_NE(written.find("\"server\": null"), std::string::npos) << written;
    EXPECT_NE(written.find("\"address\": \"127.0.0.1:30111\""), std::string::npos) << written;
}

// The intro's picture at the window point (x, y), read from the picture
// itself at the matching place of the square the intro draws it in.
Colour intro_texel(const IntroPicture& picture, int window_w, int window_h, int x, int y) {
    const IntroLayout layout = intro_layout(static_cast<float>(window_w), static_cast<float>(window_h));
    const RgbaImage image = intro_picture(picture);
    const float u = (x + 0.5f - layout.square.min.x) / layout.square.width();
    const float v = (y + 0.5f - layout.square.min.y) / layout.square.height();
    const int tx = std::clamp(static_cast<int>(u * image.width), 0, image.width - 1);
    const int ty = std::clamp(static_cast<int>(v * image.height), 0, image.height - 1);
    const std::size_t at = (static_cast<std::size_t>(ty) * image.width + tx) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], 255};
}

TEST_F(WindowShot, AFrozenIntroMomentCoversTheWindowInBlackAroundItsPicture) {
    Picture p = shoot({}, "intro-1500");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 266);
    // Black over the title bar and the backdrop alike.
    for (auto [x, y] : {std::pair{5, 5}, {400, 8}, {630, 250}, {20, 133}, {620, 133}})
        EXPECT_NEAR_COLOUR(p.at(x, y), (Colour{0, 0, 0, 255}), 1) << x << "," << y;
    // Inside the square, frame 71 of the animation: the lit top of the sun.
    const IntroLayout layout = intro_layout(640, 266);
    const int x = static_cast<int>(layout.square.min.x + 0.45f * layout.square.width());
    const int y = static_cast<int>(layout.square.min.y + 0.27f * layout.square.height());
    Colour want = intro_texel({false, 71}, 640, 266, x, y);
    EXPECT_GT(want.r, 200) << show(want);
    EXPECT_NEAR_COLOUR(p.at(x, y), want, 16);
}

TEST_F(WindowShot, AFreshStartPlaysTheIntroOverTheStartScreen) {
    // The intro's clock starts on the first frame it draws, so that frame
    // shows it however slow the machine is (by the fourth, a loaded machine
    // may already be past its end).
    extra_env_["KALV_SHOT_FRAME"] = "1";
    Picture p = shoot({}, "");
    ASSERT_EQ(p.height, 266);
    // The black surround hides the title bar and backdrop.
    EXPECT_LT(distance(p.at(400, 8), Colour{0, 0, 0, 255}), 8) << show(p.at(400, 8));
    EXPECT_LT(distance(p.at(20, 200), Colour{0, 0, 0, 255}), 8) << show(p.at(20, 200));
    // Without the intro the same first frame already shows the title bar.
    Picture bare = shoot();
    ASSERT_EQ(bare.height, 266);
    EXPECT_NEAR_COLOUR(bare.at(400, 8), palette::panel, 1);
}

TEST_F(WindowShot, TheStillIntroShowsTheFinalPicture) {
    Picture p = shoot({}, "intro-quieta");
    ASSERT_EQ(p.height, 266);
    EXPECT_NEAR_COLOUR(p.at(400, 8), (Colour{0, 0, 0, 255}), 1);
    const IntroLayout layout = intro_layout(640, 266);
    // The pink ring at the top of the mark.
    const int x = static_cast<int>(layout.square.centre().x);
    const int y = static_cast<int>(layout.square.min.y + 0.09f * layout.square.height());
    Colour want = intro_texel({true, 0}, 640, 266, x, y);
    EXPECT_NEAR_COLOUR(want, palette::accent, 30);
    EXPECT_NEAR_COLOUR(p.at(x, y), want, 40);
}

// Twelve listed servers in the list service's JSON form.
std::string twelve_servers() {
    std::string servers;
    for (int i = 0; i < 12; ++i) {
        servers += std::string(i ? "," : "") + R"({"code": "kalv-test-row-)" + std::to_string(i) +
                   R"(", "name": "Servidor )" + std::to_string(i) +
                   R"(", "description": "Rol y carreras", "language": "es", "players": )" + std::to_string(30 - i) +
                   R"(, "max_players": 32, "version": 11, "tags": ["rol"]})";
    }
    return "[" + servers + "]";
}

// The list screen with its table: the top bar and the status bar, and a
// faint rule under every table line, one every 62 x 1.07 points, with a
// bright name in each line.
void expect_table_rows(const Picture& p) {
    ASSERT_EQ(p.width, 1040);
    ASSERT_EQ(p.height, 680);
    EXPECT_NEAR_COLOUR(p.at(400, 10), palette::panel, 1);
    EXPECT_NEAR_COLOUR(p.at(300, 672), rgb(0x170F22), 2);
    // A rule is a row that is lighter than the rows 3 above and below it
    // across most of the table's width (the corner branches behind the
    // table are not straight lines).
    auto is_rule = [&](int y) {
        int lighter = 0, samples = 0;
        for (int x = 40; x < 1000; x += 24, ++samples)
            lighter += p.at(x, y).r >= p.at(x, y - 3).r + 4 && p.at(x, y).r >= p.at(x, y + 3).r + 4;
        return lighter * 10 >= samples * 6;
    };
    std::vector<int> rules;
    for (int y = 150; y < 640; ++y)
        if (is_rule(y) && (rules.empty() || y - rules.back() > 4)) rules.push_back(y);
    std::vector<int> lines;  // tops of lines bounded by rules 66 points apart
    for (std::size_t i = 1; i < rules.size(); ++i)
        if (std::abs(rules[i] - rules[i - 1] - 66) <= 1) lines.push_back(rules[i - 1]);
    ASSERT_GE(lines.size(), 4u) << "rules found: " << rules.size();
    for (std::size_t line = 0; line < 4; ++line) {
        int bright = 0;
        for (int x = 77; x < 250; ++x)
            for (int y = lines[line] + 2; y < lines[line] + 64; ++y) bright += p.at(x, y).r > 200;
        EXPECT_GT(bright, 20) << "line " << line;
    }
}

// The demo list from an offline fixture.
TEST_F(WindowShot, TheFrozenListShowsItsRows) {
    test::write_file(home_ / "mirn" / "mirn.exe", "MZ");
    write_app_json(R"({"mirn": ")" + (home_ / "mirn" / "mirn.exe").string() + R"(", "start": "mirncity"})");
    test::write_file(home_ / "fixture.json", R"({"servers": )" + twelve_servers() + "}");
    extra_env_["KALV_FROZEN"] = "1";
    extra_env_["KALV_LIST_FIXTURE"] = (home_ / "fixture.json").string();
    expect_table_rows(shoot());
}

}  // namespace
}  // namespace kalv
