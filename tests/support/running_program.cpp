/*
 * Starts a program in the background with its output going to two files, and lets a test poll for
 * its exit and read what it has printed so far. The constructor spawns the child; exit_code is the
 * one place that collects its status without blocking, and wait_exit and the destructor are built
 * on it. A child still running at destruction is asked to stop and, after a grace period, killed.
 */
#include "support/running_program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace kalv::test {

namespace fs = std::filesystem;

namespace {
constexpr auto poll_step = std::chrono::milliseconds(10);
constexpr auto stop_grace = std::chrono::seconds(5);
}  // namespace

RunningProgram::RunningProgram(const fs::path& program, const std::vector<std::string>& args,
                               const RunOptions& options, const fs::path& output_folder)
    : out_file_(output_folder / "out.txt"), err_file_(output_folder / "err.txt") {
    fs::create_directories(output_folder);
    // envp and argv only point into these strings, so the strings must stay in place until
    // posix_spawn returns.
    std::vector<std::string> env_strings = child_environment(options);
    std::vector<char*> envp, argv;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program_text = program.string();
    std::vector<std::string> arg_copies(args);
    argv.push_back(program_text.data());
    for (auto& a : arg_copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string out_text = out_file_.string(), err_text = err_file_.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty standard input gives the child end of file at once instead of a wait on the test's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string cwd_text;
    // Added after the opens, and file actions run in order, so relative output paths still resolve
    // against the test's own folder.
    if (options.cwd) {
        cwd_text = options.cwd->string();
        posix_spawn_file_actions_addchdir_np(&actions, cwd_text.c_str());
    }
    int rc = posix_spawn(&pid_, program_text.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so rc is used and not errno.
    if (rc != 0) throw std::runtime_error("posix_spawn failed: " + std::string(std::strerror(rc)));
}

RunningProgram::~RunningProgram() {
    // This call also collects a child that has just ended, so no signal goes to a process ID the
    // system may have given away again.
    if (pid_ <= 0 || exit_code()) return;
    kill(pid_, SIGTERM);
    if (!wait_exit(std::chrono::duration_cast<std::chrono::milliseconds>(stop_grace))) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<int> RunningProgram::exit_code() {
    // The status can be collected only once, so it is remembered and later calls answer from here.
    if (exit_code_ || pid_ <= 0) return exit_code_;
    int status = 0;
    // A normal exit with 3 gives 3; death by a signal gives -1. A child still running leaves the
    // value empty.
    if (waitpid(pid_, &status, WNOHANG) == pid_) exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_code_;
}

std::optional<int> RunningProgram::wait_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exit_code() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(poll_step);
    // One more look after the deadline catches an exit during the last sleep; with a limit of zero
    // it is the second of two immediate checks.
    return exit_code();
}

// Can be called while the child runs, and then returns what has been written so far.
std::string RunningProgram::out() const { return fs::exists(out_file_) ? read_file(out_file_) : std::string(); }
std::string RunningProgram::err() const { return fs::exists(err_file_) ? read_file(err_file_) : std::string(); }

}  // namespace kalv::test
