// Starting other programs: a command (program, argument vector, working
// folder, environment changes on top of the launcher's own environment,
// standard streams) is described first, then started in one call, which
// gives a handle to wait on, with or without a time limit, or to let go.
// Arguments are always handed over as a vector; no shell ever reads a
// command line made from a path. Standard input is always empty (the null
// device). Every child is reaped: by the wait, or, once let go, by the
// platform in the background.
//
// Not here: deciding what to start (the runner commands, the launch) or
// reading a child's output through a pipe (the folder picker does that for
// itself).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "util/result.hpp"

namespace kalv::platform {

// An open file descriptor with one owner; closed when the owner goes. Every
// descriptor made here is close-on-exec, so a started program gets only the
// ones its command names.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) noexcept : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Gives up ownership: the caller closes the descriptor.
    int release() noexcept;

private:
    int fd_ = -1;
};

// A second descriptor of the same open file (same position, same append
// mode), close-on-exec.
IoResult<FileHandle> duplicate_handle(int fd);

// Opens a file for appending (created when missing), close-on-exec.
IoResult<FileHandle> open_for_appending(const std::filesystem::path& path);

// Writes every byte, going on after short writes and interruptions.
IoResult<void> write_all(int fd, std::string_view bytes);

// One change to the inherited environment.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;  // nullopt: the variable is removed
    bool operator==(const EnvChange&) const = default;
};

// A program to start, not started yet. Move-only: it owns the descriptors
// its output goes to, and closes them when it goes (the started program
// keeps its own copies).
struct Command {
    // The program file. A bare name (no folder in it) is looked up in the
    // launcher's PATH; a relative path is taken from the launcher's current
    // folder, not from `working_folder`.
    std::filesystem::path program;
    // The arguments after the program's own name, each passed exactly as
    // written: no quoting, splitting or expansion of any kind.
    std::vector<std::string> arguments;
    // Unset: the launcher's current folder.
    std::optional<std::filesystem::path> working_folder;
    // Applied in order over the launcher's environment; a later change of a
    // name replaces an earlier one. Names are compared exactly.
    std::vector<EnvChange> environment;
    // The program gets no console of its own: on POSIX it starts in a new
    // session without a controlling terminal, so the terminal's interrupt
    // and hang-up do not reach it.
    bool no_window = false;
    // Where standard output and standard error go; unset: shared with the
    // launcher's own.
    std::optional<FileHandle> output;
    std::optional<FileHandle> errors;

    void set_env(std::string name, std::string value) {
        environment.push_back({std::move(name), std::move(value)});
    }
    void remove_env(std::string name) { environment.push_back({std::move(name), std::nullopt}); }
};

// The launcher's environment entries ("NAME=value") after the changes, in
// the order of `base`, with newly set names after it in the order of their
// last setting. Pure.
std::vector<std::string> merged_environment(const std::vector<std::string>& base,
                                            const std::vector<EnvChange>& changes);

// How a program ended.
struct ExitStatus {
    int code = 0;    // its exit status, when it exited
    int signal = 0;  // the signal that ended it, else 0
    bool success() const { return code == 0 && signal == 0; }
    bool operator==(const ExitStatus&) const = default;
};

// A started program. The handle is move-only; a program that is neither
// waited for to its end nor let go when its handle goes is let go then.
class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The system's process id; -1 for an empty handle.
    int id() const { return pid_; }

    // Waits for the end. Once ended, asking again gives the same status.
    Result<ExitStatus> wait();
    // Waits at most `limit`; nullopt when the program still runs then.
    Result<std::optional<ExitStatus>> wait_for(std::chrono::milliseconds limit);
    // Ends the program at once (it cannot refuse). Nothing is done when it
    // has already been waited for to its end.
    Result<void> kill();
    // Lets the program run on its own; the handle becomes empty. Its end is
    // still collected, in the background.
    void detach() noexcept;

private:
    friend Result<Process> start_process(const Command& command);
    explicit Process(int pid) : pid_(pid) {}

    int pid_ = -1;
    std::optional<ExitStatus> ended_;
};

// Starts the command. A failure gives the system's text and nothing has
// started. Refused before anything starts: an empty program, an argument or
// environment value holding a NUL character, a variable name that is empty
// or holds "=" or NUL.
Result<Process> start_process(const Command& command);

}  // namespace kalv::platform
