// The built program's window under a virtual display, driven by real X
// input: a list of servers named in every script arrives, a server page is
// opened and closed twice. The window's memory (its resident set) must not
// grow between the first and the second return to the list, and no frame
// spends 50 ms or more drawing glyphs, the one the new scripts arrive in
// included. Each step waits on its effect: frames presented and glyphs
// drawn, as the window reports them in KALV_FONT_FIGURES. Skipped where no
// virtual display or no xdotool is installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

extern char** environ;

namespace kalv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::map<std::string, double> read_figures(const fs::path& path) {
    std::map<std::string, double> figures;
    std::istringstream in(read_whole(path));
    std::string name;
    double value = 0;
    while (in >> name >> value) figures[name] = value;
    return figures;
}

// The resident set of the process in kB, from /proc.
long resident_kb(pid_t pid) {
    std::istringstream in(read_whole("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_xdotool() { return run({"sh", "-c", "command -v xdotool >/dev/null"}, {}) == 0; }

std::string rows_in_every_script() {
    const std::vector<std::string> names = {
        "Costa N\u043Erte RP", "Русский сервер", "Ελληνικά Παιχνίδια", "Հայերեն խաղ", "ქართული სერვერი",
        "שרת עברית",           "العربية سيرفر",  "เซิร์ฟเวอร์ไทย",   "中文服务器",     "日本語サーバー",
        "한국어 서버",         "Tiếng Việt máy chủ"};
    std::string servers;
    for (std::size_t i = 0; i < names.size(); ++i)
        servers += std::string(i ? "," : "") + R"({"code": "kalv-font-row-)" + std::to_string(i) + R"(", "name": ")" +
                   names[i] + R"(", "description": "Rol )" + names[i] + R"(", "language": "es", "players": )" +
                   std::to_string(30 - i) + R"(, "max_players": 32, "version": 11, "tags": ["rol"]})";
    return R"({"servers": [)" + servers + "]}";
}

class FontMemory : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = test::VirtualDisplay::start();
        if (!display_) GTEST_SKIP() << "no virtual display (Xvfb) on this machine";
        if (!have_xdotool()) GTEST_SKIP() << "no xdotool on this machine";
        fs::create_directories(home_ / "run");
        fs::permissions(home_ / "run", fs::perms::owner_all);
        test::write_file(home_ / "mirn" / "mirn.exe", "MZ");
        test::write_file(home_ / "local" / "Kalv" / "app.json",
                         R"({"mirn": ")" + (home_ / "mirn" / "mirn.exe").string() + R"(", "start": "mirncity"})");
        test::write_file(home_ / "fixture.json", rows_in_every_script());
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    void start() {
        std::map<std::string, std::string> env = {
            {"DISPLAY", display_->display()},
            {"LIBGL_ALWAYS_SOFTWARE", "1"},
            {"XDG_RUNTIME_DIR", (home_ / "run").string()},
            {"LOCALAPPDATA", (home_ / "local").string()},
            {"APPDATA", (home_ / "roaming").string()},
            {"KALV_NO_PROTOCOL", "1"},
            {"KALV_SHOW", "sin-intro"},
            {"KALV_LANG", "en"},
            {"KALV_LIST_FIXTURE", (home_ / "fixture.json").string()},
            {"KALV_LIST_URL", "http://127.0.0.1:1"},
            {"KALV_FONT_FIGURES", figures_.string()},
            {"WAYLAND_DISPLAY", ""},
        };
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (entry.rfind("KALV_", 0) != 0) envs.push_back(entry);
        }
        for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envs) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = KALV_BINARY;
        char* argv[] = {program.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    }

    // Waits until the window reports what `done` asks for.
    std::map<std::string, double> wait_for(const std::function<bool(std::map<std::string, double>&)>& done,
                                           const char* what) {
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < limit) {
            auto figures = read_figures(figures_);
            if (!figures.empty() && done(figures)) return figures;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                ADD_FAILURE() << "the window ended while waiting for " << what;
                return {};
            }
            std::this_thread::yield();
        }
        ADD_FAILURE() << "timed out waiting for " << what << "; the window reports: " << read_whole(figures_);
        return {};
    }

    // The frame count now, then the input, then frames drawn after it.
    std::map<std::string, double> act(const std::vector<std::string>& xdotool, const char* what,
                                      double more_glyphs_than = -1) {
        const double frames = read_figures(figures_)["frames"];
        std::vector<std::string> args = {"xdotool"};
        args.insert(args.end(), xdotool.begin(), xdotool.end());
        EXPECT_EQ(run(args, {{"DISPLAY", display_->display()}}), 0) << what;
        return wait_for(
            [&](std::map<std::string, double>& f) {
                return f["frames"] >= frames + 3 && f["glyphs"] > more_glyphs_than;
            },
            what);
    }

    test::TempDir home_;
    fs::path figures_ = home_ / "figures.txt";
    std::optional<test::VirtualDisplay> display_;
    pid_t pid_ = -1;
};

TEST_F(FontMemory, VisitingAServerPageAgainGrowsNothing) {
    start();
    // The list arrives from the fixture with its new scripts: the frame
    // that draws it adds their glyphs.
    auto listed = wait_for([](auto& f) { return f["fallback_faces"] >= 4 && f["frames"] >= 4; }, "the list's glyphs");
    ASSERT_FALSE(listed.empty());
    const std::string window = [&] {
        run({"sh", "-c", "xdotool search --sync --pid " + std::to_string(pid_) + " > " + (home_ / "window").string()},
            {{"DISPLAY", display_->display()}});
        std::string id = read_whole(home_ / "window");
        return id.substr(0, id.find('\n'));
    }();
    ASSERT_FALSE(window.empty());

    // First visit: the page's own texts add glyphs (the row's hover look,
    // with its Join button, is drawn before the click).
    auto hovered = act({"mousemove", "--window", window, "200", "300"}, "the row hovered");
    ASSERT_FALSE(hovered.empty());
    auto page = act({"click", "1"}, "the first page", hovered["glyphs"]);
    ASSERT_FALSE(page.empty());
    act({"key", "--window", window, "Escape"}, "back to the list");
    const long first_return = resident_kb(pid_);
    const double glyphs = read_figures(figures_)["glyphs"];

    act({"mousemove", "--window", window, "200", "300"}, "the row hovered again");
    act({"click", "1"}, "the page again");
    act({"key", "--window", window, "Escape"}, "back to the list again");
    const long second_return = resident_kb(pid_);
    const auto last = read_figures(figures_);

    ASSERT_GT(first_return, 0);
    EXPECT_EQ(last.at("glyphs"), glyphs) << "the same texts drew new glyphs";
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer holds freed memory back and slows every step:
    // the journey still runs for its memory errors, the figures mean nothing.
#else
    EXPECT_LE(second_return - first_return, 3 * 1024) << "kB at the first return: " << first_return
                                                     << ", at the second: " << second_return;
    EXPECT_LT(last.at("longest_frame_glyphs_ms"), 50.0);
#endif
    std::printf("resident: %ld kB at the first return, %ld kB at the second; longest glyph step %.2f ms; %g glyphs\n",
                first_return, second_return, last.at("longest_frame_glyphs_ms"), last.at("glyphs"));
}

}  // namespace
}  // namespace kalv
