// The self-update of the built program, end to end: a copy of kalv stamped
// with the source of a loopback HTTPS update host (the test's own root and
// release key) runs its window idle under a virtual display; it finds the
// signed release, shows the update screen, downloads its 20 MiB program for
// this system, swaps it in, starts it and ends with status 0, with no input
// at all. The new
// program is the one that runs (its own check says its version is current),
// it removed the old file, and the update log holds the update's lines in
// order. And the program that relaunch started is the whole app: a join
// made in its window, with real key presses, starts a stand-in runner
// whose environment has no trace of the update's hand-over. Skipped where
// no virtual display can be started.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "net/kalv_list/codes.hpp"
#include "runners/kinds.hpp"
#include "support/fake_list.hpp"
#include "support/https_host.hpp"
#include "support/picture.hpp"
#include "support/program_stamp.hpp"
#include "support/recording_program.hpp"
#include "support/release_signer.hpp"
#include "support/runner_fixtures.hpp"
#include "support/screen_grab.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"
#include "util/hex.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t asset_size = 20 * 1024 * 1024;

std::vector<std::string> log_texts(const fs::path& file) {
    std::vector<std::string> out;
    if (!fs::exists(file)) return out;
    const std::string text = test::read_file(file);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        out.push_back(line.substr(line.find(' ') + 1));
        at = end + 1;
    }
    return out;
}

// The processes whose program file is this one.
std::vector<pid_t> processes_of(const fs::path& program) {
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc) return out;
    while (dirent* e = ::readdir(proc)) {
        const std::string name = e->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ec;
        fs::path exe = fs::read_symlink(fs::path("/proc") / name / "exe", ec);
        if (!ec && exe == program) out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    ::closedir(proc);
    return out;
}

// The update screen's bar: 320 points wide and 6 high, centred under the
// title and the version line, lighter than the backdrop around it. Where it
// lies up and down depends on the text heights, so the middle is searched:
// at 150 points left and right of the centre (clear of every text) a few
// rows in a row must be lighter than the backdrop 25 points further out.
bool shows_progress_bar(const test::Picture& p) {
    const int cx = p.width / 2, cy = p.height / 2;
    auto lighter = [&](int x, int outside, int y) {
        const Colour in = p.at(x, y), out = p.at(outside, y);
        return in.r >= out.r + 15 && in.g >= out.g + 15 && in.b >= out.b + 15;
    };
    int run = 0, best = 0;
    for (int y = std::max(0, cy - 44); y < std::min(p.height, cy + 120); ++y) {
        run = lighter(cx - 150, cx - 175, y) && lighter(cx + 150, cx + 175, y) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best >= 3 && best <= 6;
}

// Polls until done (each poll `every` apart), at most `limit`.
template <class F>
bool wait_until(F&& done, std::chrono::seconds limit, std::chrono::milliseconds every = 20ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

struct Relaunch {
    bool settled = false;   // the new program's own check found v0.3.0 current
    bool old_gone = false;  // no process runs the old program file any more
};

// Waits until the update log's last line says the relaunched program found
// itself up to date, then until the old window has ended by itself (its
// program file is then kalv.old, deleted by the new start).
Relaunch wait_for_relaunch(const fs::path& log, const fs::path& program) {
    Relaunch r;
    r.settled = wait_until(
        [&] {
            auto lines = log_texts(log);
            return !lines.empty() && lines.back().starts_with("up to date: v0.3.0");
        },
        100s);
    r.old_gone = wait_until([&] { return processes_of(fs::path(program.string() + ".old")).empty() &&
                                         processes_of(fs::path(program.string() + ".old (deleted)")).empty(); },
                            30s);
    return r;
}

TEST(SelfUpdateE2E, AnIdleWindowUpdatesItselfAndTheNewProgramRuns) {
    auto display = test::VirtualDisplay::start();
    if (!display) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
    test::TempDir dir;
    const fs::path program = fs::canonical(dir.path()) / "app" / "kalv";
    const fs::path local = dir / "local";
    fs::create_directories(local);
    fs::create_directories(dir / "run");

    test::ReleaseSigner signer;
    std::mutex lock;
    std::condition_variable changed;
    std::string manifest, signature, asset;
    // The program file is held back until the test has seen the update
    // screen, so the screen is there to be seen.
    bool asset_asked = false, asset_released = false;
    // The manifest too, until the window has settled on its start screen:
    // the update then meets an idle window that draws only when asked.
    bool manifest_released = false;
    std::chrono::steady_clock::time_point asset_served{};
    test::HttpsHost host([&](const test::HttpsRequest& r) -> test::HttpsReply {
        std::unique_lock hold(lock);
        if (r.path == "/kalv/stable/manifest.json") {
            changed.wait_for(hold, 30s, [&] { return manifest_released; });
            return {200, manifest, {}, {}};
        }
        if (r.path == "/kalv/stable/download/v0.3.0/manifest.json.sig") return {200, signature, {}, {}};
        if (r.path == "/kalv/stable/download/v0.3.0/kalv-linux-x86_64") {
            asset_asked = true;
            changed.notify_all();
            changed.wait_for(hold, 15s, [&] { return asset_released; });
            asset_served = std::chrono::steady_clock::now();
            return {200, asset, {}, {}};
        }
        return {404, "", {}, {}};
    });

    test::ProgramStamp stamp{"0.2.2", host.base(), signer.public_key_hex(), host.ca_file().string()};
    test::stamp_program(KALV_BINARY, program, stamp, true);
    stamp.version = "0.3.0";
    const fs::path release = dir / "release" / "kalv";
    test::stamp_program(KALV_BINARY, release, stamp, true, asset_size);
    {
        std::lock_guard hold(lock);
        asset = test::read_file(release);
        // 20 MiB, or the program itself where it is larger (a sanitizer build).
        ASSERT_GE(asset.size(), asset_size);
        manifest = R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe",)"
                   R"("sha256":")" + std::string(64, '0') + R"(","size":1,"published":1,)"
                   R"("expires":18446744073709551615,"linux-x86_64":{"asset":"kalv-linux-x86_64","sha256":")" +
                   sha256_hex(asset) + R"(","size":)" + std::to_string(asset.size()) + "}}";
        signature = signer.sign_manifest(manifest);
    }

    test::RunOptions options;
    test::use_virtual_display(options, *display, dir / "run");
    options.env["LOCALAPPDATA"] = local.string();
    options.env["APPDATA"] = (dir / "roaming").string();
    options.env["KALV_NO_PROTOCOL"] = "1";
    options.env["KALV_SHOW"] = "sin-intro";
    options.env["KALV_LIST_URL"] = "http://127.0.0.1:1";
    options.timeout_seconds = 120;
    auto old = std::async(std::launch::async, [&] { return test::run_program(program, {}, options); });

    // The start screen, shown and no longer changing.
    test::Picture shown;
    test::Picture before;
    const bool idle = wait_until(
        [&] {
            const unsigned long window = test::find_window(display->display(), "Kalv");
            if (!window) return false;
            test::Picture now = test::grab_window(display->display(), window);
            const bool same = !now.rgb.empty() && now.rgb == before.rgb && now.width == before.width;
            before = std::move(now);
            return same;
        },
        60s, 500ms);
    {
        std::lock_guard hold(lock);
        manifest_released = true;
        changed.notify_all();
    }
    ASSERT_TRUE(idle) << "the window did not settle";

    // No input at all: the window shows the update screen by itself once the
    // download starts, its progress bar across the middle.
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, 60s, [&] { return asset_asked; })) << "the release was never asked for";
    }
    const bool screen_seen = wait_until(
        [&] {
            const unsigned long window = test::find_window(display->display(), "Kalv");
            if (window) shown = test::grab_window(display->display(), window);
            return !shown.rgb.empty() && shows_progress_bar(shown);
        },
        10s);
    {
        std::lock_guard hold(lock);
        asset_released = true;
        changed.notify_all();
    }
    EXPECT_TRUE(screen_seen) << "no update screen in a " << shown.width << "x" << shown.height << " window";

    // The new program runs from the program's own path; its start removes
    // the old file, and its own check finds its version current.
    const fs::path log = local / "Kalv" / "actualizar.log";
    const auto [settled, old_gone] = wait_for_relaunch(log, program);
    const auto gone_at = std::chrono::steady_clock::now();
    std::vector<pid_t> running = processes_of(program);
    for (pid_t pid : running) ::kill(pid, SIGKILL);
    // The new program held the old one's output; it is gone now as well.
    ASSERT_EQ(old.wait_for(60s), std::future_status::ready);
    const test::RunResult ended = old.get();
    ASSERT_TRUE(settled) << test::read_file(log);
    EXPECT_TRUE(old_gone) << "the old window kept running";
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_EQ(running.size(), 1u);
    {
        std::lock_guard hold(lock);
        ASSERT_NE(asset_served, std::chrono::steady_clock::time_point{}) << "the release was never fetched";
        EXPECT_LT(gone_at - asset_served, 10s) << "the old window lingered after the download";
    }
    EXPECT_EQ(log_texts(log), (std::vector<std::string>{"updating v0.2.2 -> v0.3.0 (" + std::to_string(asset.size()) +
                                                             " bytes)",
                                                         "v0.3.0 in place; starting it", "removed kalv.exe.old",
                                                         "up to date: v0.3.0 (host: v0.3.0)"}));
    EXPECT_EQ(test::read_file(program), asset);
    EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_EQ(test::list_dir(program.parent_path()), std::vector<std::string>{"kalv"});
}

TEST(SelfUpdateE2E, ARunnerStartedByTheRelaunchedProgramDoesNotSeeTheHandOver) {
    auto display = test::VirtualDisplay::start();
    if (!display) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
    test::TempDir dir;
    const fs::path t = fs::canonical(dir.path());
    const fs::path program = t / "app" / "kalv";
    const fs::path local = t / "local";
    const fs::path game = t / "game" / "game_scarlett_master.exe";
    const fs::path runner = t / "Runners" / "MIRN" / "bin" / "mirn.exe";
    fs::create_directories(t / "run");
    test::write_file(game, "MZ game");
    test::write_recording_program(runner, t / "record", test::runner_content(RunnerKind::mirn));
    test::write_file(local / "Kalv" / "app.json",
                     R"({"mirn": ")" + runner.string() + R"(", "start": "mirncity"})");
    test::write_file(local / "mirn" / "mods-data" / "kalv" / "name.txt", "Ana");

    // The update: the release is served at once.
    test::ReleaseSigner signer;
    std::string manifest, signature, asset;
    std::mutex lock;
    test::HttpsHost host([&](const test::HttpsRequest& r) -> test::HttpsReply {
        std::lock_guard hold(lock);
        if (r.path == "/kalv/stable/manifest.json") return {200, manifest, {}, {}};
        if (r.path == "/kalv/stable/download/v0.3.0/manifest.json.sig") return {200, signature, {}, {}};
        if (r.path == "/kalv/stable/download/v0.3.0/kalv-linux-x86_64") return {200, asset, {}, {}};
        return {404, "", {}, {}};
    });
    test::ProgramStamp stamp{"0.2.2", host.base(), signer.public_key_hex(), host.ca_file().string()};
    test::stamp_program(KALV_BINARY, program, stamp, true);
    stamp.version = "0.3.0";
    test::stamp_program(KALV_BINARY, t / "release" / "kalv", stamp, true);
    {
        std::lock_guard hold(lock);
        asset = test::read_file(t / "release" / "kalv");
        manifest = R"({"format":"kalv-app/1","channel":"stable","version":"0.3.0","asset":"kalv.exe",)"
                   R"("sha256":")" + std::string(64, '0') + R"(","size":1,"published":1,)"
                   R"("expires":18446744073709551615,"linux-x86_64":{"asset":"kalv-linux-x86_64","sha256":")" +
                   sha256_hex(asset) + R"(","size":)" + std::to_string(asset.size()) + "}}";
        signature = signer.sign_manifest(manifest);
    }

    // The list: one joinable server, whose code the list resolves.
    const std::string fingerprint(64, 'd');
    const std::string salt = "00112233445566778899aabbccddeeff";
    const std::string code = *code_for_certificate(fingerprint, salt);
    const std::string row = R"({"code": ")" + code + R"(", "name": "Costa Norte RP", "language": "es", )"
                            R"("players": 3, "max_players": 32, "version": 11, "tags": ["rol"]})";
    test::FakeList list([&](const test::FakeRequest& r) {
        if (r.target.starts_with("/v1/servers?"))
            return test::FakeReply(200, R"({"page": 1, "total": 1, "servers": [)" + row + "]}");
        if (r.target.starts_with("/v1/servers/")) return test::FakeReply(200, row);
        if (r.target == "/v1/resolve")
            return test::FakeReply(200, R"({"address": "127.0.0.1:30111", "fingerprint": ")" + fingerprint +
                                            R"(", "salt": ")" + salt + R"(", "ticket": "t"})");
        return test::FakeReply(200, "{}");
    });
    auto asked = [&](auto&& which) {
        const auto requests = list.requests();
        return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(), which));
    };
    auto page_requests = [&] { return asked([](const test::FakeRequest& r) { return r.target.starts_with("/v1/servers?"); }); };
    auto detail_requests = [&] { return asked([](const test::FakeRequest& r) { return r.target.starts_with("/v1/servers/"); }); };
    auto resolve_requests = [&] { return asked([](const test::FakeRequest& r) { return r.target == "/v1/resolve"; }); };

    test::RunOptions options;
    test::use_virtual_display(options, *display, t / "run");
    options.env["LOCALAPPDATA"] = local.string();
    options.env["APPDATA"] = (t / "roaming").string();
    options.env["KALV_FAKE_REGISTRY"] = (t / "registry.json").string();
    options.env["KALV_NO_PROTOCOL"] = "1";
    options.env["KALV_SHOW"] = "sin-intro";
    options.env["KALV_LANG"] = "en";
    options.env["KALV_FROZEN"] = std::nullopt;
    options.env["KALV_LIST_FIXTURE"] = std::nullopt;
    options.env["KALV_LIST_URL"] = list.base();
    options.env["MIRN_GAME_DIR"] = game.parent_path().string();
    options.env["PATH"] = "/usr/bin:/bin";
    options.cwd = t;
    options.timeout_seconds = 120;
    auto old = std::async(std::launch::async, [&] { return test::run_program(program, {}, options); });

    // The new program is the one that runs, and the old one has gone.
    const fs::path log = local / "Kalv" / "actualizar.log";
    const auto [relaunched, old_gone] = wait_for_relaunch(log, program);
    const std::vector<pid_t> running = processes_of(program);
    auto end_all = [&] {
        for (pid_t pid : processes_of(program)) ::kill(pid, SIGKILL);
        return old.wait_for(60s) == std::future_status::ready;
    };
    if (!relaunched || !old_gone || running.size() != 1) {
        EXPECT_TRUE(end_all());
        FAIL() << "no single relaunched program (" << running.size() << " running)\n" << test::read_file(log);
    }

    // Its window asks for the list (the old one asked once too), then the
    // player picks the row and opens its page with the keyboard and clicks
    // its Join button. An input the window had no frame to take in yet is
    // given again until its effect reaches the list service.
    unsigned long window = 0;
    const bool listed = wait_until(
        [&] {
            window = test::find_window(display->display(), "Kalv");
            return window && page_requests() >= 2;
        },
        60s);
    auto xdotool = [&](std::vector<std::string> args) {
        test::RunOptions x;
        x.env["DISPLAY"] = display->display();
        args.insert(args.begin() + 1, {"--window", std::to_string(window)});
        return test::run_program("/usr/bin/xdotool", args, x).exit_code;
    };
    bool opened = false, joined = false;
    if (listed) {
        // Enter on the chosen row opens its page, which asks the list for
        // the server afresh.
        EXPECT_EQ(xdotool({"key", "Down"}), 0);
        for (int press = 0; press < 20 && !opened; ++press) {
            EXPECT_EQ(xdotool({"key", "Return"}), 0);
            opened = wait_until([&] { return detail_requests() > 0; }, 2s);
        }
        // The page's Join button, under the server's name on the left.
        EXPECT_EQ(xdotool({"mousemove", "307", "342"}), 0);
        for (int press = 0; press < 20 && opened && !joined; ++press) {
            EXPECT_EQ(xdotool({"click", "1"}), 0);
            joined = wait_until([&] { return resolve_requests() > 0; }, 2s);
        }
    }
    const auto recorded = joined ? test::wait_for_record(t / "record", 60s) : std::nullopt;
    EXPECT_TRUE(end_all());
    ASSERT_TRUE(listed) << "the relaunched window never asked for the list";
    ASSERT_TRUE(opened) << "the row's page never opened";
    ASSERT_TRUE(joined) << "the join never asked the list to resolve its code";
    ASSERT_TRUE(recorded) << "the relaunched program started no runner";
    EXPECT_EQ(recorded->environment.count("KALV_UPDATED_FROM"), 0u) << recorded->environment.at("KALV_UPDATED_FROM");
    // The runner is the one the launch starts, with the launch's own
    // environment beside the window's.
    EXPECT_EQ(recorded->arguments, (std::vector<std::string>{"run", game.string(), "--execute"}));
    EXPECT_EQ(recorded->environment.count("LOCALAPPDATA"), 1u);
}

}  // namespace
}  // namespace kalv
