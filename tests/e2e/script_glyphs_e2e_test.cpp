// Server names in every script the list can carry, drawn by the built
// program's window under a virtual display: each row's badge and name
// region is compared with the same list whose non-ASCII characters are all
// U+FFFD. A script with a face must draw differently from that (its glyphs
// are there); a name no installed face can draw must look exactly like it
// (the one missing-glyph mark) and still show the mark. Skipped where no
// virtual display can be started.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/picture.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::Picture;

struct Named {
    const char* script;
    std::string name;
    bool has_face = true;
};

// Every character outside ASCII as U+FFFD.
std::string replaced(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) out += text[i];
        else if ((b & 0xC0) != 0x80) out += "\uFFFD";
    }
    return out;
}

std::string fixture(const std::vector<Named>& rows, bool replace) {
    std::string servers;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string name = replace ? replaced(rows[i].name) : rows[i].name;
        servers += std::string(i ? "," : "") + R"({"code": "kalv-script-row-)" + std::to_string(i) + R"(", "name": ")" +
                   name + R"(", "description": "rol", "language": "es", "players": )" + std::to_string(30 - i) +
                   R"(, "max_players": 32, "version": 11, "tags": ["rol"]})";
    }
    return R"({"servers": [)" + servers + "]}";
}

class ScriptGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = test::VirtualDisplay::start();
        if (!display_) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
        fs::create_directories(home_ / "run");
        test::write_file(home_ / "mirn" / "mirn.exe", "MZ");
        test::write_file(home_ / "local" / "Kalv" / "app.json",
                         R"({"mirn": ")" + (home_ / "mirn" / "mirn.exe").string() + R"(", "start": "mirncity"})");
    }

    Picture shoot(const std::string& list) {
        test::write_file(home_ / "fixture.json", list);
        test::RunOptions options;
        test::use_virtual_display(options, *display_, home_ / "run");
        options.env["LOCALAPPDATA"] = (home_ / "local").string();
        options.env["APPDATA"] = (home_ / "roaming").string();
        options.env["KALV_NO_PROTOCOL"] = "1";
        options.env["KALV_SHOW"] = "sin-intro";
        options.env["KALV_FROZEN"] = "1";
        options.env["KALV_LIST_FIXTURE"] = (home_ / "fixture.json").string();
        options.env["KALV_LIST_URL"] = "http://127.0.0.1:1";
        options.env["KALV_SHOT"] = (home_ / "shot.png").string();
        fs::remove(home_ / "shot.png");
        auto r = test::run_program(KALV_BINARY, {}, options);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        Picture p = test::read_picture(home_ / "shot.png");
        if (p.rgb.empty()) ADD_FAILURE() << "no picture written: " << r.err;
        return p;
    }

    // Per row of the table: the badge and the name, above the description.
    void compare(const std::vector<Named>& rows) {
        const Picture drawn = shoot(fixture(rows, false));
        const Picture stand_in = shoot(fixture(rows, true));
        ASSERT_EQ(drawn.width, 1040);
        ASSERT_EQ(stand_in.width, 1040);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int top = static_cast<int>(271 + 66.34 * static_cast<double>(i));
            int differing = 0, bright = 0;
            for (int y = top + 8; y < top + 34; ++y)
                for (int x = 32; x < 420; ++x) {
                    differing += test::distance(drawn.at(x, y), stand_in.at(x, y)) > 48;
                    bright += x > 75 && drawn.at(x, y).r > 150;
                }
            EXPECT_GT(bright, 12) << rows[i].script << ": nothing drawn in the name";
            if (rows[i].has_face)
                EXPECT_GT(differing, 40) << rows[i].script << ": drawn like U+FFFD";
            else
                EXPECT_EQ(differing, 0) << rows[i].script << ": not the missing-glyph mark";
        }
    }

    test::TempDir home_;
    std::optional<test::VirtualDisplay> display_;
};

TEST_F(ScriptGlyphs, AlphabetsAndRightToLeftScripts) {
    compare({{"Cyrillic", "Русский сервер"},
             {"Greek", "Ελληνικά Παιχνίδια"},
             {"Armenian", "Հայերեն խաղ"},
             {"Georgian", "ქართული სერვერი"},
             {"Hebrew", "שרת עברית"},
             {"Arabic", "العربية سيرفر"}});
}

TEST_F(ScriptGlyphs, ThaiEastAsianVietnameseAndNoFace) {
    compare({{"Thai", "เซิร์ฟเวอร์ไทย"},
             {"CJK ideographs", "中文服务器"},
             {"kana", "ひらがなカタカナ"},
             {"Hangul", "한국어 서버"},
             {"Vietnamese", "Tiếng Việt máy chủ"},
             {"no face (private use)", "\uE000\uE001\uE002\uE003", false}});
}

}  // namespace
}  // namespace kalv
