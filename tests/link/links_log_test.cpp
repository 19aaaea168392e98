// The links log: line format, the size rule at its boundary, the folder made
// on demand, lines from many threads kept whole, and silence on failure.
#include "link/links_log.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

using test::TempDir;

// Whole seconds since 1970, the unit that opens each log line, so two readings can bracket the
// time of a call between them.
std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// std::getline drops the line feed and adds no empty entry after a final one, so "a\nb\n" gives
// two lines and the size is the number of lines logged.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LinksLogLine, IsSecondsBlankTextLineFeed) {
    EXPECT_EQ(links_log_line(1700000000, "links: x"), "1700000000 links: x\n");
    // A negative time is written as 0, so the number at the start of a line never carries a minus
    // sign.
    EXPECT_EQ(links_log_line(-5, "before 1970"), "0 before 1970\n");
}

TEST(LogLink, CreatesTheFolderAndAppendsTimedLines) {
    TempDir dir;
    const auto folder = dir / "a" / "Kalv";
    const std::int64_t before = now_seconds();
    log_link(folder, "first");
    log_link(folder, "second");
    const std::int64_t after = now_seconds();
    auto lines = lines_of(test::read_file(folder / "enlaces.log"));
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& [line, text] : {std::pair{lines[0], "first"}, std::pair{lines[1], "second"}}) {
        auto blank = line.find(' ');
        // This must stop the test: without a blank there is no number to cut out, and std::stoll
        // throws on text that does not begin with one.
        ASSERT_NE(blank, std::string::npos);
        std::int64_t t = std::stoll(line.substr(0, blank));
        EXPECT_GE(t, before);
        EXPECT_LE(t, after);
        EXPECT_EQ(line.substr(blank + 1), text);
    }
}

TEST(LogLink, StartsOverOnlyPastTheCap) {
    TempDir dir;
    // The rule looks at the size found before the append: 65536 bytes still take another line and
    // so end up past the cap, while 65537 make the next call start the file over.
    test::write_file(dir / "enlaces.log", std::string(65536, 'x'));
    log_link(dir.path(), "kept");
    std::string kept = test::read_file(dir / "enlaces.log");
    // Only the length of the expected line counts, so a second that passes between the call and
    // this reading changes nothing.
    EXPECT_EQ(kept.size(), 65536u + links_log_line(now_seconds(), "kept").size());
    EXPECT_TRUE(kept.starts_with(std::string(65536, 'x')));

    test::write_file(dir / "enlaces.log", std::string(65537, 'x'));
    log_link(dir.path(), "fresh");
    auto lines = lines_of(test::read_file(dir / "enlaces.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" fresh"));
}

TEST(LogLink, LinesFromManyThreadsStayWhole) {
    TempDir dir;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // The test holds no lock of its own; keeping the lines apart is left entirely to
            // log_link.
            for (int i = 0; i < 50; ++i) log_link(dir.path(), "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    auto lines = lines_of(test::read_file(dir / "enlaces.log"));
    // 8 threads with 50 lines each make 400; a lost line or two run together would change the
    // count.
    ASSERT_EQ(lines.size(), 400u);
    for (const auto& line : lines) EXPECT_NE(line.find(" thread "), std::string::npos) << line;
}

TEST(LogLink, AnUnwritablePlaceIsIgnored) {
    TempDir dir;
    // A folder where the log file should be, and a file where the app folder
    // should be: nothing is written, nothing fails.
    std::filesystem::create_directories(dir / "enlaces.log");
    log_link(dir.path(), "lost");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "enlaces.log"));
    test::write_file(dir / "file", "x");
    // No folder can be made below a regular file, so creating "Kalv" fails here, and log_link has
    // to swallow that error without throwing.
    log_link(dir / "file" / "Kalv", "lost");
    EXPECT_EQ(test::read_file(dir / "file"), "x");
}

}  // namespace
}  // namespace kalv
