// Test helper: a program started in the background (posix_spawn, an
// argument vector, the scrubbed environment of run_program), for tests that
// act on it while it runs: its standard output and error go to files the
// test can read whole at any time. The program is ended (SIGTERM, then
// SIGKILL after a grace) and reaped when the object goes away. It waits on
// nothing itself except the program's end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace kalv::test {

class RunningProgram {
public:
    // Starts `program`; its output goes to `output_folder`/out.txt and
    // err.txt (the folder is created). Throws when it cannot start.
    RunningProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const RunOptions& options, const std::filesystem::path& output_folder);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    // The exit code once it has ended (-1 for a signal); none while it runs.
    std::optional<int> exit_code();
    // Waits for the end up to `limit`; none when it is still running.
    std::optional<int> wait_exit(std::chrono::milliseconds limit);
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    std::filesystem::path out_file_, err_file_;
};

}  // namespace kalv::test
