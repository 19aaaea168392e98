// Test helpers: a temporary folder removed at the end of the test, small
// file helpers, scoped environment variables, and running the built program
// as a subprocess with its own environment.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kalv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, std::string_view bytes);  // creates parents
std::string read_file(const std::filesystem::path& path);
// Names of the entries of a folder, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& folder);

// Sets (or with nullopt unsets) a variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

struct RunResult {
    int exit_code = -1;  // -1 when killed by a signal
    std::string out;
    std::string err;
};

struct RunOptions {
    // Variables of the child: the parent's environment with these changes
    // (nullopt unsets). HOME, XDG_* and the KALV_ variables are unset first
    // unless set here, so a run never sees the developer's own folders.
    std::map<std::string, std::optional<std::string>> env;
    std::optional<std::string> stdin_text;  // nullopt: /dev/null
    std::optional<std::filesystem::path> cwd;
    int timeout_seconds = 60;
};

// The child's environment as "NAME=value" texts: the parent's, scrubbed and
// changed as `options.env` says.
std::vector<std::string> child_environment(const RunOptions& options);

RunResult run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

}  // namespace kalv::test
