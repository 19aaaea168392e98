// Measures whether the window's memory stays flat while a player looks at
// the server list for a long time: the real kalv window on a virtual
// display, on its list against a loopback fake list service, has its list
// refreshed many times over by real key presses in the search box (a
// letter typed, then taken away: each change refreshes the list once
// typing pauses), and its resident memory is read once it has gone idle
// after each batch of refreshes. Prints the memory after each batch, the
// growth per 100 refreshes after the first batch (which warms up the
// caches), and the idle memory against the bare GLFW and toolkit window of
// bare_window/ at the list window's size. Not a test; exits 1 when the
// window never shows or its list is never refreshed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_list.hpp"
#include "support/temp_dir.hpp"
#include "support/window_process.hpp"
#include "support/xvfb.hpp"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int batches = 5;
constexpr int refreshes_per_batch = 200;
// The "Free places" filter button of the list, in window points.
constexpr int filter_x = 769, filter_y = 201;

// Runs a program to its end with DISPLAY set; its standard output, or
// nullopt when it failed.
std::optional<std::string> capture(const std::vector<std::string>& args, const std::string& display,
                                   const fs::path& out) {
    std::vector<std::string> envs = {"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("DISPLAY=")) envs.emplace_back(*e);
    std::vector<char*> argv, envp;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return kalv::test::read_file(out);
}

// The list screen redraws every 0.4 s while nothing changes: idle is at
// most 15% of a processor over a second.
long list_idle_rss_kib(pid_t pid) {
    return kalv::test::idle_rss_kib(pid, std::chrono::seconds(60), std::chrono::seconds(1), sysconf(_SC_CLK_TCK) * 15 / 100);
}

std::string rows() {
    std::string servers;
    for (int i = 0; i < 30; ++i)
        servers += std::string(i ? "," : "") + R"({"code": "kalv-bench-row-)" + std::to_string(i) +
                   R"(", "name": "Bench server )" + std::to_string(i) + R"(", "description": "Rol y carreras )" +
                   std::to_string(i) + R"(", "language": "es", "players": )" + std::to_string(40 - i) +
                   R"(, "max_players": 64, "version": 11, "tags": ["rol"]})";
    return R"({"page": 1, "total": 30, "servers": [)" + servers + "]}";
}

// The page requests the list service has answered so far.
std::size_t page_requests(const kalv::test::FakeList& list) {
    std::size_t n = 0;
    for (const auto& r : list.requests())
        if (r.target.starts_with("/v1/servers")) ++n;
    return n;
}

bool wait_for_requests(const kalv::test::FakeList& list, std::size_t count, pid_t pid,
                       std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto until = Clock::now() + limit;
    while (page_requests(list) < count) {
        if (Clock::now() > until || kalv::test::cpu_ticks(pid) < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int value_of(const std::string& shell, const std::string& name) {
    const auto at = shell.find(name + "=");
    return at == std::string::npos ? -1 : std::atoi(shell.c_str() + at + name.size() + 1);
}

void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main() {
    auto display = kalv::test::VirtualDisplay::start();
    if (!display) {
        std::fputs("no virtual display (Xvfb)\n", stderr);
        return 1;
    }
    kalv::test::TempDir home;
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);
    kalv::test::write_file(home / "mirn" / "mirn.exe", "MZ");
    kalv::test::write_file(home / "local" / "Kalv" / "app.json",
                           R"({"mirn": ")" + (home / "mirn" / "mirn.exe").string() + R"(", "start": "mirncity"})");
    const std::string page = rows();
    kalv::test::FakeList list([&](const kalv::test::FakeRequest& r) {
        if (r.target.starts_with("/v1/servers")) return kalv::test::FakeReply(200, page);
        return kalv::test::FakeReply(200, "{}");
    });

    const std::map<std::string, std::optional<std::string>> common = {
        {"DISPLAY", display->display()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"XDG_RUNTIME_DIR", (home / "run").string()},
        {"LIBGL_ALWAYS_SOFTWARE", "1"},
    };
    auto env = common;
    env["LOCALAPPDATA"] = (home / "local").string();
    env["APPDATA"] = (home / "roaming").string();
    env["XDG_DATA_HOME"] = (home / "data").string();
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["KALV_LANG"] = "en";
    env["KALV_NO_PROTOCOL"] = "1";
    env["KALV_SHOW"] = "sin-intro";
    env["KALV_FROZEN"] = std::nullopt;
    env["KALV_LIST_FIXTURE"] = std::nullopt;
    env["KALV_LIST_URL"] = list.base();

    const pid_t kalv = kalv::test::start_in_background({KALV_BINARY}, env);
    if (kalv <= 0 || !wait_for_requests(list, 1, kalv)) {
        std::fputs("the window never asked for the list\n", stderr);
        end(kalv);
        return 1;
    }
    auto found = capture({"xdotool", "search", "--sync", "--pid", std::to_string(kalv)}, display->display(),
                         home / "window");
    const std::string window = found ? found->substr(0, found->find('\n')) : "";
    auto geometry = window.empty() ? std::nullopt
                                   : capture({"xdotool", "getwindowgeometry", "--shell", window}, display->display(),
                                             home / "geometry");
    const int width = geometry ? value_of(*geometry, "WIDTH") : -1, height = geometry ? value_of(*geometry, "HEIGHT") : -1;
    if (window.empty() || width <= 0 || height <= 0) {
        std::fputs("the window never showed\n", stderr);
        end(kalv);
        return 1;
    }
    const long first = list_idle_rss_kib(kalv);
    (void)capture({"xdotool", "mousemove", "--window", window, std::to_string(filter_x), std::to_string(filter_y)},
                  display->display(), home / "out");

    std::vector<long> after;
    std::size_t asked = page_requests(list);
    const auto started = Clock::now();
    for (int batch = 0; batch < batches; ++batch) {
        for (int i = 0; i < refreshes_per_batch; ++i) {
            // A click the window had no frame to take in is clicked again.
            bool refreshed = false;
            for (int click = 0; click < 10 && !refreshed; ++click) {
                (void)capture({"xdotool", "click", "--window", window, "1"}, display->display(), home / "out");
                refreshed = wait_for_requests(list, asked + 1, kalv, std::chrono::seconds(3));
            }
            if (!refreshed) {
                std::fprintf(stderr, "the list was not refreshed after %zu requests (is the filter at %d, %d?)\n",
                             asked, filter_x, filter_y);
                end(kalv);
                return 1;
            }
            asked = page_requests(list);
        }
        after.push_back(list_idle_rss_kib(kalv));
        std::printf("after %d refreshes: idle RSS %ld KiB\n", (batch + 1) * refreshes_per_batch, after.back());
        std::fflush(stdout);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    end(kalv);

    const pid_t bare = kalv::test::start_in_background(
        {BARE_WINDOW_BINARY, std::to_string(width), std::to_string(height)}, common);
    const long bare_kib = bare > 0 ? kalv::test::idle_rss_kib(bare, std::chrono::seconds(30)) : -1;
    end(bare);

    const double growth = static_cast<double>(after.back() - after.front()) / (batches - 1);
    std::printf("list refreshes: %d in %.0f s; idle RSS at the list %ld KiB, after the first %d %ld KiB, after all %ld KiB\n",
                batches * refreshes_per_batch, seconds, first, refreshes_per_batch, after.front(), after.back());
    std::printf("growth per 100 refreshes (after the first batch): %.1f KiB (goal: about 0)\n",
                growth * 100.0 / refreshes_per_batch);
    std::printf("idle memory on the list: bare window (%dx%d) %.1f MB, kalv %.1f MB: %.2fx (goal <= 1.5x)\n", width,
                height, static_cast<double>(bare_kib) / 1024, static_cast<double>(after.back()) / 1024,
                static_cast<double>(after.back()) / static_cast<double>(bare_kib));
    return 0;
}
