// The process list leaves out programs that have ended but are not yet
// collected: they run nothing, though their name still reads as before.
#include "platform/processes.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "platform/process_start.hpp"
#include "support/temp_dir.hpp"

namespace kalv::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

char state_of(int pid) {
    std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    return stat[stat.rfind(')') + 2];
}

TEST(RunningProgramNames, AnEndedUncollectedProgramIsNotListed) {
    test::TempDir dir;
    fs::path program = dir / "kalvzombie.exe";
    test::write_file(program, "#!/bin/sh\nexit 0\n");
    ::chmod(program.c_str(), 0755);
    Command command;
    command.program = program;
    auto process = start_process(command);
    ASSERT_TRUE(process) << process.error();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (state_of(process->id()) != 'Z' && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    ASSERT_EQ(state_of(process->id()), 'Z');
    // Its name is still there for the asking.
    std::string comm = test::read_file("/proc/" + std::to_string(process->id()) + "/comm");
    EXPECT_EQ(comm, "kalvzombie.exe\n");
    auto names = running_program_names();
    ASSERT_TRUE(names) << names.error();
    EXPECT_EQ(std::count(names->begin(), names->end(), "kalvzombie.exe"), 0);
    EXPECT_NE(std::count(names->begin(), names->end(), "processes_test"), 0);
    EXPECT_TRUE(process->wait());
}

TEST(StatShowsRunning, EndedAndExitingProcessesRunNothing) {
    struct Case {
        const char* stat;
        bool running;
    };
    const Case cases[] = {
        {"4242 (mirn.exe) S 1 4242 4242 0 -1 4194304 120 0 0 0", true},
        {"4242 (mirn.exe) R 1 4242 4242 0 -1 4194560 120 0 0 0", true},
        // Exiting (flag 0x4): the program is already gone, only comm names it.
        {"4242 (mirn.exe) R 1 4242 4242 0 -1 4194308 120 0 0 0", false},
        {"4242 (mirn.exe) D 1 4242 4242 0 -1 4 120 0 0 0", false},
        {"4242 (mirn.exe) Z 1 4242 4242 0 -1 4194564 0 0 0 0", false},
        {"4242 (mirn.exe) X 1 4242 4242 0 -1 4194304 0 0 0 0", false},
        // A comm holding ") Z" and spaces is read past its last ")".
        {"4242 (a) Z (b) S 1 4242 4242 0 -1 4194304 1 0 0 0", true},
        {"4242 (a) Z (b) S 1 4242 4242 0 -1 4194308 1 0 0 0", false},
        // Lines cut short or garbled are taken as running.
        {"4242 (mirn.exe) S 1 4242", true},
        {"4242 (mirn.exe)", true},
        {"no parenthesis", true},
        {"4242 (mirn.exe) S 1 4242 4242 0 -1 4x 1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(stat_shows_running(c.stat), c.running) << c.stat;
}

TEST(RunningProgramNames, ThisProcessIsListedAsRunning) {
    std::string stat = test::read_file("/proc/self/stat");
    EXPECT_TRUE(stat_shows_running(stat)) << stat;
}

}  // namespace
}  // namespace kalv::platform
