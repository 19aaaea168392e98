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

}  // namespace
}  // namespace kalv::platform
