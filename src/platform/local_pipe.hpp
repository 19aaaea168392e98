// A local, per-user message pipe between two starts of the program: one
// process serves it under a name, others connect and write a short message.
// Only processes of the same user meet: the server refuses clients of other
// users and a client refuses a server of another user (on Windows a named
// pipe that rejects remote clients; on POSIX a Unix socket in the user's
// private runtime folder with the peer's user checked on both sides). One
// client is served at a time; others wait their turn. It carries bytes only:
// what a message means is the caller's.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.hpp"

namespace kalv::platform {

class PipeConnection {
public:
    // Reads until the peer ends its side, a read fails, `limit` bytes have
    // arrived, or `timeout` has passed since the call; gives what arrived.
    std::string read_up_to(std::size_t limit, std::chrono::milliseconds timeout);
    // The whole message in one write; true only when every byte was taken.
    bool write_all(std::string_view bytes);

    PipeConnection(PipeConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    PipeConnection& operator=(PipeConnection&& other) noexcept;
    PipeConnection(const PipeConnection&) = delete;
    PipeConnection& operator=(const PipeConnection&) = delete;
    ~PipeConnection();

private:
    friend struct PipeAccess;
    explicit PipeConnection(int fd) : fd_(fd) {}
    int fd_;
};

class PipeServer {
public:
    // Makes the pipe of this name ("\\.\pipe\Kalv-app-…"). Fails (address
    // in use) while another live server has it; what a server that died left
    // behind is replaced. Clients must be of this user, or of `client_user`
    // when given (a seam for tests: the system's user id).
    static IoResult<PipeServer> create(std::string_view name, std::optional<unsigned> client_user = {});

    // Waits for the next client. operation_canceled once stopped;
    // permission_denied for a client of another user, already sent away.
    IoResult<PipeConnection> accept();

    // Makes a waiting and every later accept give operation_canceled. The
    // function may be called from any thread, also after the server is gone.
    std::function<void()> stopper() const;

    PipeServer(PipeServer&& other) noexcept;
    PipeServer& operator=(PipeServer&&) = delete;
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    // Closes the pipe and removes its name.
    ~PipeServer();

    struct Waker;

private:
    PipeServer() = default;
    int fd_ = -1;
    unsigned client_user_ = 0;
    std::shared_ptr<Waker> waker_;
    std::string path_;
    unsigned long long dev_ = 0, ino_ = 0;  // the name's file, removed only while still ours
};

// Connects to the pipe of this name for writing. While the server is busy
// with earlier clients it waits up to `wait` for its turn, then fails with an
// error that is_pipe_busy recognises; no pipe of that name fails at once. A
// server of another user than this one (or `server_user` when given, a test
// seam) is refused with permission_denied.
IoResult<PipeConnection> open_pipe(std::string_view name, std::chrono::milliseconds wait,
                                   std::optional<unsigned> server_user = {});

// The pipe exists but stayed busy for the whole wait.
bool is_pipe_busy(const std::error_code& code);

}  // namespace kalv::platform
