/*
 * Tests the check for running programs, the message output and the opening of the app log. The
 * check accepts a function that lists process names, so tests feed it fixed names or a failure,
 * and one leaves it out to ask the system. The message sink is shared by the whole process, so its
 * test removes it again.
 */
#include "main/running.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "main/game_log.hpp"
#include "main/say.hpp"
#include "support/temp_dir.hpp"

namespace kalv {
namespace {

ProcessLister listing(std::vector<std::string> names) {
    return [names] { return Result<std::vector<std::string>>(names); };
}

TEST(AnyProcessRunning, ProgramNamesAreLowerCasedCallerNamesAreNot) {
    const std::vector<std::string> runners{"mirn.exe", "pelta.exe"};
    EXPECT_EQ(any_process_running(runners, listing({"bash", "MIRN.EXE"})), true);
    EXPECT_EQ(any_process_running(runners, listing({"bash", "mirn.exe.old"})), false);
    // Only the listed names are lower-cased, so a caller's "MIRN.EXE" can never match.
    EXPECT_EQ(any_process_running({"MIRN.EXE"}, listing({"mirn.exe"})), false);
    EXPECT_EQ(any_process_running(runners, listing({})), false);
}

TEST(AnyProcessRunning, ListFailureIsReported) {
    auto r = any_process_running({"mirn.exe"}, [] {
        return Result<std::vector<std::string>>(fail("Could not check for a running runner."));
    });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Could not check for a running runner.");
}

TEST(AnyProcessRunning, TheSystemListSeesThisTestProgram) {
    // Relies on the test binary being called running_test.
    EXPECT_EQ(any_process_running({"running_test"}), true);
    EXPECT_EQ(any_process_running({"no-such-program.exe"}), false);
}

TEST(Say, GoesToTheSinkOnceInstalled) {
    std::vector<std::string> got;
    testing::internal::CaptureStdout();
    say("before");
    // The sink refers to a local vector, so it must be removed before the test ends.
    install_message_sink([&](std::string line) { got.push_back(std::move(line)); });
    say("after");
    install_message_sink({});
    say("again on stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "before\nagain on stdout\n");
    EXPECT_EQ(got, std::vector<std::string>{"after"});
}

TEST(OpenAppLog, CreatesFoldersAndAppends) {
    test::TempDir dir;
    for (const char* text : {"one\n", "two\n"}) {
        auto log = open_app_log(dir / "mirn" / "logs");
        ASSERT_TRUE(log) << log.error();
        // Both texts are 4 bytes long. The second open must continue after "one", not cut the
        // file.
        ASSERT_EQ(::write(log->fd(), text, 4), 4);
    }
    EXPECT_EQ(test::read_file(dir / "mirn" / "logs" / "kalv-app.log"), "one\ntwo\n");
}

TEST(OpenAppLog, FolderThatCannotBeMadeIsReported) {
    test::TempDir dir;
    test::write_file(dir / "file", "x");
    auto log = open_app_log(dir / "file" / "logs");
    ASSERT_FALSE(log);
    EXPECT_TRUE(log.error().starts_with("Could not prepare the game log: ")) << log.error();
}

}  // namespace
}  // namespace kalv
