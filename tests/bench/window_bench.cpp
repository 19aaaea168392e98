// Measures what a player waits for and carries when the window opens: the
// time from starting the program to its first frame on the display, and the
// resident memory once the window is idle, for kalv (its first start screen,
// with the opening intro as a player sees it) against the bare GLFW and
// toolkit window of bare_window/ on the same virtual display, in turns,
// five runs each; prints the medians and their ratios. A frame counts as
// presented when a block of the display's pixels inside the window first
// differs from what the display showed before the program started, read
// straight from the X server; the display's background is painted grey
// first, so a frame that is all black (the intro's first) shows too. Idle means the process has used no processor
// time for half a second (kalv: after its intro). During kalv's intro it
// also counts how often the intro's picture changes on the display in the
// time its animation frames take, to show whether frames are skipped. Not
// a test; exits 1 when
// a window never shows. An argument names another kalv program to measure
// (an earlier build, to compare).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/window_process.hpp"
#include "support/xvfb.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rounds = 5;
// The block that is read: near the window's top-left corner (the window
// opens at the display's origin), inside both windows.
constexpr int block_x = 8, block_y = 8, block_side = 24;

std::vector<unsigned long> read_pixels(Display* display, int left, int top, int width, int height) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

std::vector<unsigned long> read_block(Display* display) {
    return read_pixels(display, block_x, block_y, block_side, block_side);
}

// The intro's picture square in kalv's first window (640 x 266): side
// 0.46 * 266 / 0.62 around the centre.
constexpr int intro_side = 197, intro_left = 320 - intro_side / 2, intro_top = 133 - intro_side / 2;

// How often the intro's picture changes on the display during the 2.15 s
// its 103 animation frames take from its first frame: about 100 when every
// frame is seen (a few neighbours look the same), fewer when frames are
// skipped.
int intro_changes(Display* display) {
    const auto until = Clock::now() + std::chrono::milliseconds(2150);
    std::vector<unsigned long> last = read_pixels(display, intro_left, intro_top, intro_side, intro_side);
    int changes = 0;
    while (Clock::now() < until) {
        std::vector<unsigned long> now = read_pixels(display, intro_left, intro_top, intro_side, intro_side);
        if (now != last) ++changes;
        last = std::move(now);
    }
    return changes;
}

struct Run {
    double first_frame_ms = -1;
    long idle_rss_kib = -1;
    unsigned long first_pixel = 0;  // of the block, in that first frame
    int intro_changes = -1;         // kalv only
};

void paint_background(Display* display) {
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, 0x808080);
    XClearWindow(display, root);
    XSync(display, False);
}

Run measure(Display* display, const std::vector<std::string>& args,
            const std::map<std::string, std::optional<std::string>>& env, bool intro) {
    Run run;
    const std::vector<unsigned long> before = read_block(display);
    const auto started = Clock::now();
    const pid_t pid = kalv::test::start_in_background(args, env);
    if (pid <= 0) return run;
    while (Clock::now() - started < std::chrono::seconds(30)) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return run;  // ended without a frame
        const std::vector<unsigned long> now = read_block(display);
        if (now != before) {
            run.first_frame_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            run.first_pixel = now.empty() ? 0 : now.front();
            break;
        }
    }
    if (intro && run.first_frame_ms >= 0) run.intro_changes = intro_changes(display);
    // Idle: no processor time used over half a second, within 20 seconds.
    const auto idle_limit = Clock::now() + std::chrono::seconds(20);
    long last = kalv::test::cpu_ticks(pid);
    while (run.first_frame_ms >= 0 && Clock::now() < idle_limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long now = kalv::test::cpu_ticks(pid);
        if (now == last) {
            run.idle_rss_kib = kalv::test::rss_kib(pid);
            break;
        }
        last = now;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The next run starts from an empty display again.
    const auto gone = Clock::now() + std::chrono::seconds(5);
    while (read_block(display) != before && Clock::now() < gone) XSync(display, False);
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kalv_program = argc > 1 ? argv[1] : KALV_BINARY;
    auto virtual_display = kalv::test::VirtualDisplay::start();
    if (!virtual_display) {
        std::fputs("no virtual display (Xvfb)\n", stderr);
        return 1;
    }
    Display* display = XOpenDisplay(virtual_display->display().c_str());
    if (!display) {
        std::fputs("cannot open the virtual display\n", stderr);
        return 1;
    }
    paint_background(display);
    kalv::test::TempDir home;
    fs::create_directories(home / "run");
    const std::map<std::string, std::optional<std::string>> common = {
        {"DISPLAY", virtual_display->display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"XDG_RUNTIME_DIR", (home / "run").string()},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},
    };
    auto kalv_env = common;
    kalv_env["LOCALAPPDATA"] = (home / "local").string();
    kalv_env["APPDATA"] = (home / "roaming").string();
    kalv_env["XDG_DATA_HOME"] = (home / "data").string();
    kalv_env["XDG_CONFIG_HOME"] = (home / "config").string();
    kalv_env["KALV_LANG"] = "en";
    kalv_env["KALV_NO_PROTOCOL"] = "1";
    kalv_env["KALV_SHOW"] = std::nullopt;
    kalv_env["KALV_FROZEN"] = std::nullopt;
    kalv_env["KALV_LIST_URL"] = "http://127.0.0.1:1";

    std::vector<double> bare_ms, kalv_ms, bare_kib, kalv_kib;
    for (int round = 0; round < rounds; ++round) {
        const Run bare = measure(display, {BARE_WINDOW_BINARY, "640", "266"}, common, false);
        const Run kalv = measure(display, {kalv_program}, kalv_env, true);
        if (bare.first_frame_ms < 0 || kalv.first_frame_ms < 0) {
            std::fprintf(stderr, "a window never showed (bare %.0f ms, kalv %.0f ms)\n", bare.first_frame_ms,
                         kalv.first_frame_ms);
            XCloseDisplay(display);
            return 1;
        }
        bare_ms.push_back(bare.first_frame_ms);
        kalv_ms.push_back(kalv.first_frame_ms);
        bare_kib.push_back(static_cast<double>(bare.idle_rss_kib));
        kalv_kib.push_back(static_cast<double>(kalv.idle_rss_kib));
        std::printf("run %d: first frame bare %.0f ms (#%06lX), kalv %.0f ms (#%06lX); idle RSS bare %ld KiB, kalv %ld "
                    "KiB; intro picture changes seen %d\n",
                    round + 1, bare.first_frame_ms, bare.first_pixel, kalv.first_frame_ms, kalv.first_pixel,
                    bare.idle_rss_kib, kalv.idle_rss_kib, kalv.intro_changes);
    }
    XCloseDisplay(display);

    const double fb = median(bare_ms), fk = median(kalv_ms), mb = median(bare_kib), mk = median(kalv_kib);
    std::printf("first frame (median of %d): bare window %.0f ms, kalv %.0f ms: %.2fx (goal <= 1.5x)\n", rounds, fb,
                fk, fk / fb);
    std::printf("idle memory (median of %d): bare window %.1f MB, kalv %.1f MB: %.2fx (goal <= 1.5x)\n", rounds,
                mb / 1024, mk / 1024, mk / mb);
    return 0;
}
