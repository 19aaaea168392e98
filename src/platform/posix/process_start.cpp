// Starting programs on POSIX with posix_spawn: the working folder through
// posix_spawn_file_actions_addchdir_np, standard input from /dev/null, the
// output descriptors put in place with dup2, every other descriptor closed
// in the child, signal dispositions and the signal mask reset to the
// defaults (a launcher that ignores SIGPIPE must not pass that on), and a
// new session for a program that gets no console.
//
// Reaping a program that is let go: a small detached thread blocks in
// waitpid for that one child and exits with it. The other way, a double
// fork, would need fork() in a process that runs other threads and a
// second stage between the launcher and the program; posix_spawn cannot do
// that, and the thread costs nothing but a parked stack while the game
// runs. Should the thread not start, the child is collected by the system
// once the launcher exits.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "platform/process_start.hpp"

extern char** environ;

namespace kalv::platform {

namespace fs = std::filesystem;

namespace {

std::error_code errno_code(int value) { return {value, std::generic_category()}; }

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

class SpawnActions {
public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
    bool ok_ = false;
};

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The checks made before anything starts; the text of the first one that
// fails.
std::optional<std::string> refusal(const Command& command) {
    if (command.program.empty()) return "No program to start";
    if (has_nul(command.program.native())) return "The program path holds a NUL character";
    if (command.working_folder && has_nul(command.working_folder->native()))
        return "The working folder holds a NUL character";
    for (const std::string& argument : command.arguments)
        if (has_nul(argument)) return "An argument holds a NUL character";
    for (const EnvChange& change : command.environment) {
        if (change.name.empty() || change.name.find('=') != std::string::npos || has_nul(change.name))
            return "Invalid environment variable name: " + change.name;
        if (change.value && has_nul(*change.value))
            return "The value of " + change.name + " holds a NUL character";
    }
    return std::nullopt;
}

// A descriptor numbered 3 or above for `fd`: a source descriptor among 0-2
// would be overwritten by an earlier dup2 of the child's own set-up.
IoResult<FileHandle> above_standard(int fd) {
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) return std::unexpected(errno_code(errno));
    return FileHandle(copy);
}

ExitStatus status_of(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) status.code = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) status.signal = WTERMSIG(raw);
    return status;
}

// Collects the child's end in the background; see the top of this file.
void reap_in_background(int pid) noexcept {
    try {
        std::thread([pid] {
            int raw = 0;
            while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread: the system collects the child when the launcher ends.
    }
}

}  // namespace

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int FileHandle::release() noexcept { return std::exchange(fd_, -1); }

IoResult<FileHandle> duplicate_handle(int fd) {
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return std::unexpected(errno_code(errno));
    return FileHandle(copy);
}

IoResult<FileHandle> open_for_appending(const fs::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(errno_code(errno));
    return FileHandle(fd);
}

IoResult<void> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno_code(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::vector<std::string> merged_environment(const std::vector<std::string>& base,
                                            const std::vector<EnvChange>& changes) {
    // Only the last change of each name counts.
    std::vector<const EnvChange*> last;
    for (const EnvChange& change : changes) {
        std::erase_if(last, [&](const EnvChange* seen) { return seen->name == change.name; });
        last.push_back(&change);
    }
    auto change_of = [&](std::string_view name) -> const EnvChange* {
        for (const EnvChange* change : last)
            if (change->name == name) return change;
        return nullptr;
    };

    std::vector<std::string> merged;
    std::vector<const EnvChange*> placed;
    for (const std::string& entry : base) {
        const EnvChange* change = change_of(name_of(entry));
        if (!change) {
            merged.push_back(entry);
            continue;
        }
        // A name given twice in the base keeps one entry at most.
        if (std::find(placed.begin(), placed.end(), change) != placed.end()) continue;
        placed.push_back(change);
        if (change->value) merged.push_back(change->name + "=" + *change->value);
    }
    for (const EnvChange* change : last)
        if (change->value && std::find(placed.begin(), placed.end(), change) == placed.end())
            merged.push_back(change->name + "=" + *change->value);
    return merged;
}

Result<Process> start_process(const Command& command) {
    if (auto refused = refusal(command)) return fail(*refused);

    // Standard output and error, numbered out of the way of 0 to 2.
    FileHandle output, errors;
    if (command.output) {
        auto moved = above_standard(command.output->fd());
        if (!moved) return fail(describe(moved.error()));
        output = std::move(*moved);
    }
    if (command.errors) {
        auto moved = above_standard(command.errors->fd());
        if (!moved) return fail(describe(moved.error()));
        errors = std::move(*moved);
    }

    SpawnActions actions;
    if (!actions.ok()) return fail(describe(errno_code(ENOMEM)));
    std::string folder_text;
    if (command.working_folder) folder_text = command.working_folder->native();
    int rc = posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0 && output.valid()) rc = posix_spawn_file_actions_adddup2(actions.get(), output.fd(), 1);
    if (rc == 0 && errors.valid()) rc = posix_spawn_file_actions_adddup2(actions.get(), errors.fd(), 2);
    if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    if (rc == 0 && command.working_folder) rc = posix_spawn_file_actions_addchdir_np(actions.get(), folder_text.c_str());
    if (rc != 0) return fail(describe(errno_code(rc)));

    SpawnAttributes attributes;
    if (!attributes.ok()) return fail(describe(errno_code(ENOMEM)));
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (command.no_window) flags |= POSIX_SPAWN_SETSID;
    rc = posix_spawnattr_setsigmask(attributes.get(), &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(attributes.get(), &all);
    if (rc == 0) rc = posix_spawnattr_setflags(attributes.get(), flags);
    if (rc != 0) return fail(describe(errno_code(rc)));

    std::vector<std::string> base;
    for (char** entry = environ; entry && *entry; ++entry) base.emplace_back(*entry);
    std::vector<std::string> env_strings = merged_environment(base, command.environment);

    const std::string& program_text = command.program.native();
    const bool bare_name = program_text.find('/') == std::string::npos;
    std::string program_path = program_text;
    if (!bare_name) {
        std::error_code ec;
        fs::path absolute = fs::absolute(command.program, ec);
        if (ec) return fail(describe(ec));
        program_path = absolute.native();
    }

    std::vector<std::string> argument_copies;
    argument_copies.reserve(command.arguments.size() + 1);
    argument_copies.push_back(program_text);
    argument_copies.insert(argument_copies.end(), command.arguments.begin(), command.arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& argument : argument_copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : env_strings) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    rc = bare_name ? posix_spawnp(&pid, program_path.c_str(), actions.get(), attributes.get(), argv.data(), envp.data())
                   : posix_spawn(&pid, program_path.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
    if (rc != 0) return fail(describe(errno_code(rc)));
    return Process(pid);
}

Process::~Process() { detach(); }

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), ended_(std::exchange(other.ended_, std::nullopt)) {}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        detach();
        pid_ = std::exchange(other.pid_, -1);
        ended_ = std::exchange(other.ended_, std::nullopt);
    }
    return *this;
}

Result<ExitStatus> Process::wait() {
    if (ended_) return *ended_;
    if (pid_ < 0) return fail("No process to wait for");
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0) {
        if (errno != EINTR) return fail(describe(errno_code(errno)));
    }
    ended_ = status_of(raw);
    return *ended_;
}

Result<std::optional<ExitStatus>> Process::wait_for(std::chrono::milliseconds limit) {
    if (ended_) return ended_;
    if (pid_ < 0) return fail("No process to wait for");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        int raw = 0;
        pid_t got = ::waitpid(pid_, &raw, WNOHANG);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(describe(errno_code(errno)));
        if (got == pid_) {
            ended_ = status_of(raw);
            return ended_;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return std::optional<ExitStatus>{};
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

Result<void> Process::kill() {
    if (ended_) return {};
    if (pid_ < 0) return fail("No process to end");
    // Not yet collected, so the id still names this child, even if it has
    // exited already.
    if (::kill(pid_, SIGKILL) != 0) return fail(describe(errno_code(errno)));
    return {};
}

void Process::detach() noexcept {
    if (pid_ >= 0 && !ended_) reap_in_background(pid_);
    pid_ = -1;
    ended_.reset();
}

}  // namespace kalv::platform
