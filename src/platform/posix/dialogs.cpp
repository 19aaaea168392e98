// The folder and file pickers on POSIX: the dialog program is started with
// posix_spawnp and an argument vector, its standard input and error tied to
// /dev/null, its standard output read through a pipe until it closes, and
// the child is always reaped. Only the first line of the answer counts.
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/posix/spawn_handles.hpp"

extern char** environ;

namespace kalv::platform {

namespace {

using posix::SpawnActions;

// More than any folder path; the rest of a longer answer is read and dropped.
constexpr std::size_t answer_cap = 64 * 1024;

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads until end of file; keeps at most answer_cap bytes.
std::string read_all(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::size_t room = answer_cap - std::min(answer_cap, out.size());
        out.append(buffer, std::min(room, static_cast<std::size_t>(n)));
    }
    return out;
}

int wait_exit_status(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the dialog program with these arguments and gives the first line of
// its answer; none for a failed start, a failed or cancelled dialog or an
// empty answer.
std::optional<std::filesystem::path> run_dialog(std::vector<std::string> args) {
    if (args.front().empty()) return std::nullopt;

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
    int read_end = pipe_fds[0];
    int write_end = pipe_fds[1];

    SpawnActions actions;
    if (!actions.ok() || posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(actions.get(), write_end, 1) != 0 ||
        posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0) != 0) {
        close_fd(read_end);
        close_fd(write_end);
        return std::nullopt;
    }

    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args.front().c_str(), actions.get(), nullptr, argv.data(), environ);
    close_fd(write_end);
    if (spawned != 0) {  // no such program, or it could not be started
        close_fd(read_end);
        return std::nullopt;
    }

    std::string answer = read_all(read_end);
    close_fd(read_end);
    if (wait_exit_status(pid) != 0) return std::nullopt;  // cancelled, failed or killed

    answer = answer.substr(0, answer.find('\n'));
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    if (answer.empty()) return std::nullopt;
    return std::filesystem::path(answer);
}

}  // namespace

std::optional<std::filesystem::path> pick_folder_dialog(std::string_view title, std::string_view dialog_program) {
    return run_dialog({std::string(dialog_program), "--file-selection", "--directory", "--title=" + std::string(title)});
}

std::optional<std::filesystem::path> pick_file_dialog(std::string_view title, std::string_view filter_name,
                                                      const std::vector<std::string>& patterns,
                                                      std::string_view dialog_program) {
    std::string filter = std::string(filter_name) + " |";
    for (const std::string& pattern : patterns) filter += " " + pattern;
    return run_dialog({std::string(dialog_program), "--file-selection", "--title=" + std::string(title),
                       "--file-filter=" + filter});
}

}  // namespace kalv::platform
