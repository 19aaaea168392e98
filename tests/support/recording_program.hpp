// Test helper: small executable shell scripts that stand in for the
// programs the launcher starts (runners, the command interpreter, the file
// manager). Each run records its arguments, working folder and environment
// in a record folder, prints one line on standard output and one on
// standard error, and marks the record complete last, so a test can wait
// for a program the launcher started and let go.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::test {

// Writes an executable script at `program` (folders created) that records
// into `record_folder` (created) and exits with 0. `padding` is appended
// after the script's end, where the shell never reads: a runner fixture
// puts the classification bytes there. The output lines are
// "<file name> out: <arguments joined by spaces>" and "<file name> err".
void write_recording_program(const std::filesystem::path& program, const std::filesystem::path& record_folder,
                             std::string_view padding = {});

struct Recorded {
    std::vector<std::string> arguments;  // after the program's own name
    std::filesystem::path working_folder;  // as the system resolves it (no links)
    std::map<std::string, std::string> environment;
};

// True once a complete record exists.
bool has_record(const std::filesystem::path& record_folder);

// Waits (polling) until the record is complete or the limit passes; nullopt
// on time-out.
std::optional<Recorded> wait_for_record(const std::filesystem::path& record_folder,
                                        std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace kalv::test
