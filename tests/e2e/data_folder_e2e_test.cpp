// The console join and the window meet in one data folder: a join from the
// console with a Qeo runner, or with `local_app_data` set in app.json,
// stores the name where that runner's game reads it, mods set aside for
// that join are recorded there, and a window started afterwards (the built
// program under a virtual display) shows that name in its top bar and
// brings those mods back. Skipped where no virtual display can be started.
#include <gtest/gtest.h>

#include "main/mods_aside.hpp"
#include "runners/kinds.hpp"
#include "support/picture.hpp"
#include "support/recording_program.hpp"
#include "support/runner_fixtures.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::write_file;

const std::string join_line = "127.0.0.1:30111 " + std::string(64, 'e');
const std::string player = "Wilhelmina Hargreaves";

// The text after "<label>: " on its own line of the output.
std::string line_value(const std::string& out, const std::string& label) {
    const std::string key = "\n" + label + ": ";
    const std::size_t at = ("\n" + out).find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() - 1;
    return out.substr(from, out.find('\n', from) - from);
}

fs::path data_folder_of(const fs::path& base) { return base / "mirn" / "mods-data" / "kalv"; }

// The right end of the top bar's name chip (left of the three caption
// buttons), where the tail of the name is drawn: every pixel, in order.
std::vector<Colour> name_strip(const test::Picture& p) {
    std::vector<Colour> strip;
    const int right = p.width - 3 * 46 - 16;
    for (int y = 10; y < 46; ++y)
        for (int x = right - 70; x < right; ++x) strip.push_back(p.at(x, y));
    return strip;
}

struct Case {
    const char* what;
    const char* runner;        // under the tree
    bool qeo;                  // the runner is a Qeo build: README-QEO.txt two levels above it
    bool own_local;            // app.json names a local_app_data folder
    const char* data_base;     // the runner's local data under the tree
};

TEST(DataFolderE2E, ConsoleJoinThenWindowShowsTheNameAndBringsTheModsBack) {
    auto display = test::VirtualDisplay::start();
    if (!display) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
    const Case cases[] = {
        {"Qeo runner", "Qeo/mirn/mirn.exe", true, false, "Qeo/Local"},
        {"local_app_data in app.json", "Runners/MIRN/bin/mirn.exe", false, true, "own-local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        const fs::path t = root.path();
        const fs::path local = t / "local";
        const fs::path game = t / "game" / "game_scarlett_master.exe";
        const fs::path app_json = local / "Kalv" / "app.json";
        write_file(game, "MZ game");
        const fs::path runner = t / c.runner;
        test::write_recording_program(runner, t / "record", test::runner_content(RunnerKind::mirn));
        if (c.qeo) write_file(runner.parent_path().parent_path() / "README-QEO.txt", "Qeo");
        const std::string own_local = c.own_local ? ", \"local_app_data\": \"" + (t / "own-local").string() + "\"" : "";
        write_file(app_json, "{\"console\": \"series-x\"" + own_local + "}");

        test::RunOptions options;
        options.env["LOCALAPPDATA"] = local.string();
        options.env["APPDATA"] = (t / "roaming").string();
        options.env["KALV_FAKE_REGISTRY"] = (t / "registry.json").string();
        options.env["KALV_LANG"] = "en";
        options.env["MIRN_GAME_DIR"] = game.parent_path().string();
        options.env["PATH"] = "/usr/bin:/bin";
        options.cwd = t;

        // The join from the console, with a name.
        auto joined = test::run_program(KALV_BINARY, {"--runner", runner.string(), "--name", player, "--join", join_line},
                                        options);
        ASSERT_EQ(joined.exit_code, 0) << joined.out << joined.err;
        ASSERT_TRUE(test::wait_for_record(t / "record"));
        const fs::path data = data_folder_of(t / c.data_base);
        EXPECT_EQ(test::read_file(data / "name.txt"), player);
        EXPECT_FALSE(fs::exists(data_folder_of(local) / "name.txt"));

        // A mod set aside for that join, as a launch for a server without
        // other mods does, recorded in the same data folder.
        const fs::path mods = line_value(joined.out, "Mods");
        ASSERT_FALSE(mods.empty()) << joined.out;
        write_file(mods / "extra.dll", "the player's own mod");
        const AsideResult aside = set_mods_aside(foreign_mods_in({mods}), data);
        ASSERT_EQ(aside.moved, std::vector<std::string>{"extra.dll"});
        ASSERT_FALSE(fs::exists(mods / "extra.dll"));

        // The window, opening on the list with that runner.
        write_file(app_json, "{\"mirn\": \"" + runner.string() + "\", \"start\": \"list\"" + own_local + "}");
        auto shoot = [&](const fs::path& picture) {
            test::RunOptions window = options;
            test::use_virtual_display(window, *display, t / "run");
            window.env["KALV_NO_PROTOCOL"] = "1";
            window.env["KALV_SHOW"] = "sin-intro";
            window.env["KALV_FROZEN"] = std::nullopt;
            window.env["KALV_LIT"] = std::nullopt;
            window.env["KALV_LIST_URL"] = "http://127.0.0.1:1";
            window.env["KALV_SHOT"] = picture.string();
            auto r = test::run_program(KALV_BINARY, {}, window);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            return test::read_picture(picture);
        };
        const test::Picture shown = shoot(t / "shown.png");
        ASSERT_FALSE(shown.rgb.empty());
        EXPECT_TRUE(fs::exists(mods / "extra.dll")) << "the mod did not come back";
        if (fs::exists(mods / "extra.dll")) {
            EXPECT_EQ(test::read_file(mods / "extra.dll"), "the player's own mod");
        }
        EXPECT_FALSE(fs::exists(mods / std::string(aside_folder_name)));
        EXPECT_FALSE(mods_are_aside(data));

        // Without the name in that folder the chip asks for one instead:
        // the frame above showed the stored name.
        fs::remove(data / "name.txt");
        const test::Picture unnamed = shoot(t / "unnamed.png");
        ASSERT_FALSE(unnamed.rgb.empty());
        EXPECT_NE(name_strip(shown), name_strip(unnamed));
    }
}

}  // namespace
}  // namespace kalv
