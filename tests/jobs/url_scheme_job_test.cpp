// The kalv:// registration job: it registers the running program in a
// private freedesktop tree and logs the outcome line in the links log of
// the app folder, or logs the skip; it sends no result message.
#include "jobs/url_scheme_job.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link/url_scheme.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ScopedEnv;

class UrlSchemeJob : public testing::Test {
protected:
    // The links log's lines without their time, once the job has written one.
    std::vector<std::string> logged() {
        const fs::path log = app / "enlaces.log";
        // The job's thread is not ours to join: wait for its whole line.
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        std::string text;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(log)) text = test::read_file(log);
            if (text.find('\n') != std::string::npos) break;
            std::this_thread::sleep_for(2ms);
        }
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) break;
            std::string line = text.substr(at, end - at);
            lines.push_back(line.substr(line.find(' ') + 1));
            at = end + 1;
        }
        return lines;
    }

    test::TempDir dir;
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (dir / "config").string()};
    ScopedEnv dirs{"XDG_DATA_DIRS", (dir / "system").string()};
    ScopedEnv home{"HOME", (dir / "home").string()};
    fs::path app = dir / "local" / "Kalv";
};

TEST_F(UrlSchemeJob, RegistersTheRunningProgramAndLogsIt) {
    ScopedEnv no_skip("KALV_NO_PROTOCOL", std::nullopt);
    url_scheme_job(app);
    EXPECT_EQ(logged(), std::vector<std::string>{"kalv:// registered for this app"});
    auto command = read_scheme_command("kalv");
    ASSERT_TRUE(command) << command.error();
    EXPECT_TRUE(command->has_value());
}

TEST_F(UrlSchemeJob, TheSkipIsLoggedToo) {
    ScopedEnv skip("KALV_NO_PROTOCOL", "1");
    url_scheme_job(app);
    EXPECT_EQ(logged(), std::vector<std::string>{"kalv:// not registered (debug build or KALV_NO_PROTOCOL)"});
    auto command = read_scheme_command("kalv");
    ASSERT_TRUE(command) << command.error();
    EXPECT_FALSE(command->has_value());
}

}  // namespace
}  // namespace kalv
