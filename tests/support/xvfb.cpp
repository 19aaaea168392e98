/*
 * Runs an Xvfb process for the lifetime of a VirtualDisplay. start spawns the server with the
 * write end of a pipe, waits for the display number on the read end, and returns an object that
 * owns the process; a failure on the way gives nullopt. The destructor ends the server and reaps
 * it.
 */
#include "support/xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

extern char** environ;

namespace kalv::test {

namespace {
constexpr const char* xvfb_program = "/usr/bin/Xvfb";
constexpr int start_limit_ms = 20000;
}  // namespace

std::optional<VirtualDisplay> VirtualDisplay::start() {
    if (access(xvfb_program, X_OK) != 0) return std::nullopt;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    // The child's end without close-on-exec, on a fixed number.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{xvfb_program, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, xvfb_program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end: then a server that dies early makes read
    // return 0 at once, rather than leaving poll to run out the 20 seconds.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return std::nullopt;
    }
    // Xvfb writes the display number and a line feed once it accepts
    // clients.
    std::string number;
    // One deadline covers all rounds of the loop, as the number may arrive in pieces, such as "9"
    // and then "9\n".
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_limit_ms);
    while (number.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    number.resize(number.find('\n'));
    return VirtualDisplay(pid, ":" + number);
}

VirtualDisplay::~VirtualDisplay() {
    // A moved-from object holds -1, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace kalv::test
