// The relaunch after an update: the new program gets our arguments and our
// process id; the new process waits, bounded, for the old one; and links go
// to the desktop opener as one argument.
#include "update/relaunch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/desktop_open.hpp"
#include "platform/env.hpp"
#include "platform/process_start.hpp"
#include "platform/process_wait.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits (bounded) for a file a child writes, then reads it.
std::string wait_for_file(const fs::path& path, const std::string& last_line) {
    // The steady clock keeps the limit right even if the system's time is set during the test.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(path)) {
            std::string text = test::read_file(path);
            // The file may exist before its text is complete, so it counts only once the expected
            // end is in it.
            if (text.find(last_line) != std::string::npos) return text;
        }
        std::this_thread::sleep_for(10ms);
    }
    // On timeout an empty text makes the caller's comparison fail, where an endless wait would
    // hang the run.
    return "";
}

// A program that writes its arguments, one a line, then KALV_UPDATED_FROM
// and "end".
fs::path recorder_script(const test::TempDir& dir) {
    // The .exe name does not matter on Linux: the "#!" line and the run bit make it a program.
    const fs::path script = dir / "kalv.exe";
    // Written under a temporary name and then renamed in the same folder, so a reader sees either
    // no seen.txt or a whole one. One line per argument also makes an empty argument visible, as
    // an empty line.
    test::write_file(script, "#!/bin/sh\nout=\"$(dirname \"$0\")/seen.txt\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done"
                             " > \"$out.tmp\"\nprintf 'from=%s\\nend\\n' \"$KALV_UPDATED_FROM\" >> \"$out.tmp\"\n"
                             "mv \"$out.tmp\" \"$out\"\n");
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST(RelaunchApp, PassesArgumentsAndOurProcessId) {
    test::TempDir dir;
    const fs::path script = recorder_script(dir);
    // Each argument breaks in its own way if the command line is joined and split again: the blank
    // would make two arguments, the empty one would vanish, and a shell would expand or run the
    // last.
    const std::vector<std::string> args{"kalv://join/abc", "two words", "", "--check", "$HOME;`x`"};
    auto r = relaunch_app(script, args);
    ASSERT_TRUE(r) << r.error();
    const std::string seen = wait_for_file(dir / "seen.txt", "end\n");
    EXPECT_EQ(seen, "kalv://join/abc\ntwo words\n\n--check\n$HOME;`x`\nfrom=" +
                        std::to_string(platform::current_process_id()) + "\nend\n");
}

// The error has to come back from the call itself, since the caller has no other sign that no new
// program is running.
TEST(RelaunchApp, StartErrorIsReported) {
    test::TempDir dir;
    EXPECT_FALSE(relaunch_app(dir / "missing.exe", {}));
}

// At most one leading plus, then decimal digits alone, with leading zeros allowed. The value must
// fit 32 bits: 4294967295 is taken and 4294967296 refused, not wrapped round to 0.
TEST(UpdatedFrom, Parse) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> pid;
    } cases[] = {
        {"123", 123u},          {"+7", 7u},           {"4294967295", 4294967295u}, {"00000000001", 1u},
        {"4294967296", {}},     {"99999999999", {}},  {"++1", {}},                 {"-1", {}},
        {"+", {}},              {"", {}},             {" 1", {}},                  {"1 ", {}},
        {"abc", {}},            {"0x10", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_updated_from(c.text), c.pid) << c.text;
}

TEST(WaitForPreviousApp, ReturnsAtOnceWithoutALiveProcess) {
    platform::Command gone_command;
    gone_command.program = "/bin/true";
    auto gone = platform::start_process(gone_command);
    ASSERT_TRUE(gone);
    // The id is taken while the handle is fresh; after the wait the process is gone and the id
    // names no running child of ours.
    const int gone_pid = gone->id();
    ASSERT_TRUE(gone->wait());

    // In turn: not set, not a number, one above the 32-bit range, a process that has ended, and
    // zero. None names a process to wait for, so none may delay the start.
    for (std::optional<std::string> value :
         {std::optional<std::string>{}, std::optional<std::string>{"text"}, std::optional<std::string>{"4294967296"},
          std::optional<std::string>{std::to_string(gone_pid)}, std::optional<std::string>{"0"}}) {
        test::ScopedEnv env("KALV_UPDATED_FROM", value);
        const auto start = std::chrono::steady_clock::now();
        wait_for_previous_app();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << value.value_or("(unset)");
    }
}

TEST(WaitForPreviousApp, WaitsForTheOldProcessToEnd) {
    platform::Command command;
    command.program = "/bin/sleep";
    command.arguments = {"60"};
    auto old = platform::start_process(command);
    ASSERT_TRUE(old);
    // The form with a plus is used here, so the wait is shown to go through the same reading as
    // the parse table.
    test::ScopedEnv env("KALV_UPDATED_FROM", "+" + std::to_string(old->id()));
    // The wait blocks its thread, so it runs on another one while this one ends the old process.
    auto waiting = std::async(std::launch::async, [] { wait_for_previous_app(); });
    EXPECT_EQ(waiting.wait_for(300ms), std::future_status::timeout) << "returned while the old process ran";
    ASSERT_TRUE(old->kill());
    // Checked before old->wait() collects the child, so the end must be noticed without the
    // parent's help.
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready);
    (void)old->wait();
    // The variable was for this process only: it is gone, and a program
    // started from here does not inherit it.
    EXPECT_FALSE(platform::get_env("KALV_UPDATED_FROM"));
    test::TempDir dir;
    platform::Command child;
    child.program = "/bin/sh";
    // In the shell, "${NAME-unset}" gives "unset" only for a variable that does not exist; one set
    // to an empty text would print nothing and fail the test. The path after the script becomes
    // its $0.
    child.arguments = {"-c", "printf '%s' \"${KALV_UPDATED_FROM-unset}\" > \"$0\"", (dir / "seen").string()};
    auto started = platform::start_process(child);
    ASSERT_TRUE(started);
    ASSERT_TRUE(started->wait());
    EXPECT_EQ(test::read_file(dir / "seen"), "unset");
}

TEST(WaitForProcessEnd, BoundedByItsLimit) {
    platform::Command command;
    command.program = "/bin/sleep";
    command.arguments = {"60"};
    auto running = platform::start_process(command);
    ASSERT_TRUE(running);
    const auto start = std::chrono::steady_clock::now();
    // The process sleeps for 60 seconds, so only the limit can end this wait. The result is true
    // although the process still runs: true does not mean that it has ended.
    EXPECT_TRUE(platform::wait_for_process_end(static_cast<std::uint32_t>(running->id()), 200ms));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 10s);
    ASSERT_TRUE(running->kill());
    (void)running->wait();
}

TEST(OpenOnDesktop, TextIsTheOnlyArgument) {
    test::TempDir dir;
    const fs::path opener = dir / "opener";
    // Records the number of arguments and the first one, so a link split at its blank would show
    // as 2 or more before the bar.
    test::write_file(opener, "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/seen.tmp\"\n"
                             "mv \"$(dirname \"$0\")/seen.tmp\" \"$(dirname \"$0\")/seen.txt\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    // The second argument puts our script in place of the desktop's opener. The blank and "$(x)"
    // in the link would be split or run if a shell ever read it.
    auto p = platform::open_on_desktop("https://kalv.example/a b?c=$(x)", opener);
    ASSERT_TRUE(p) << p.error();
    ASSERT_TRUE(p->wait());
    EXPECT_EQ(test::read_file(dir / "seen.txt"), "1|https://kalv.example/a b?c=$(x)\n");
}

}  // namespace
}  // namespace kalv
