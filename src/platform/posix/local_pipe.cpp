// The local pipe as a Unix stream socket named after the pipe in the user's
// private runtime folder. The folder already keeps other users out; the
// SO_PEERCRED check on both ends keeps them out even where it would not. A
// stop request wakes a waiting accept through a self-pipe.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/local_pipe.hpp"
#include "platform/posix/peer_user.hpp"
#include "platform/runtime_folder.hpp"

namespace kalv::platform {

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code code_of(std::errc e) { return std::make_error_code(e); }

IoResult<sockaddr_un> address_of(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating NUL must fit too: with Linux's 108-byte sun_path, a path of 107 bytes passes
    // and one of 108 is refused.
    if (path.size() >= sizeof addr.sun_path) return std::unexpected(code_of(std::errc::filename_too_long));
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

int new_socket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

// A socket file no live server listens on: what a server that died left.
bool is_leftover(const std::string& path, const sockaddr_un& addr) {
    // lstat does not follow a symbolic link, so a link or an ordinary file under this name is
    // never taken for a leftover and create() won't remove it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    // Non-blocking, so a live server whose queue is full answers at once with EAGAIN. Only
    // ECONNREFUSED counts as dead; any other outcome leaves the file alone.
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0) return false;
    int rc = ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    bool refused = rc != 0 && errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

}  // namespace

namespace posix {

bool peer_is_user(int fd, uid_t uid) {
    // The kernel recorded these credentials when the peer connected or began to listen, so the
    // peer can't supply them as data of its own.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    return cred.uid == uid;
}

}  // namespace posix

struct PipeAccess {
    static PipeConnection make(int fd) { return PipeConnection(fd); }
};

// Shared by the server and every function stopper() hands out. Both ends close only with the last
// owner, so a stop requested after the server is gone still writes to this pipe and not to a
// descriptor number reused for something else.
struct PipeServer::Waker {
    int read_fd = -1;
    int write_fd = -1;
    ~Waker() {
        if (read_fd >= 0) ::close(read_fd);
        if (write_fd >= 0) ::close(write_fd);
    }
    void wake() const {
        char b = 1;
        // A full pipe already holds a wake-up; nothing more is needed.
        while (::write(write_fd, &b, 1) < 0 && errno == EINTR) {
        }
    }
};

PipeConnection& PipeConnection::operator=(PipeConnection&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

PipeConnection::~PipeConnection() {
    if (fd_ >= 0) ::close(fd_);
}

// Returns what arrived before the limit, the deadline, the end of the stream or an error,
// whichever comes first. The caller gets the bytes alone and can't tell which of these ended the
// read.
std::string PipeConnection::read_up_to(std::size_t limit, std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so a peer sending a byte at a time can't stretch it.
    // With 500 ms, a byte arriving after 200 leaves about 300 for the rest.
    const auto deadline = clock::now() + timeout;
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        // Rounded down to whole milliseconds, so less than one left ends the read.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        ssize_t n = ::read(fd_, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool PipeConnection::write_all(std::string_view bytes) {
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could
        // end the process. A send that took only part of the bytes, as a timeout can cause, is
        // reported as failure and not resumed.
        n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n >= 0 && static_cast<std::size_t>(n) == bytes.size();
}

IoResult<PipeServer> PipeServer::create(std::string_view name, std::optional<unsigned> client_user) {
    auto path = runtime_entry(name, "");
    if (!path) return std::unexpected(path.error());
    auto addr = address_of(path->string());
    if (!addr) return std::unexpected(addr.error());

    PipeServer server;
    server.client_user_ = client_user.value_or(::geteuid());
    server.fd_ = new_socket();
    if (server.fd_ < 0) return std::unexpected(last_error());
    const auto* sa = reinterpret_cast<const sockaddr*>(&*addr);
    // Binding creates the socket file and fails if the name exists. Only then is the file probed,
    // and it is removed and bound again just when nobody listens on it.
    if (::bind(server.fd_, sa, sizeof *addr) != 0) {
        if (errno != EADDRINUSE) return std::unexpected(last_error());
        if (!is_leftover(path->string(), *addr)) return std::unexpected(code_of(std::errc::address_in_use));
        ::unlink(path->c_str());
        if (::bind(server.fd_, sa, sizeof *addr) != 0) return std::unexpected(last_error());
    }
    // Set only after a successful bind: the destructor unlinks by this path, so a server that
    // never got the name leaves the other one's file in place.
    server.path_ = path->string();
    struct stat st {};
    if (::lstat(server.path_.c_str(), &st) == 0) {
        // Device and inode identify this very file, for the destructor to compare.
        server.dev_ = st.st_dev;
        server.ino_ = st.st_ino;
    }
    if (::listen(server.fd_, 4) != 0) return std::unexpected(last_error());

    auto waker = std::make_shared<Waker>();
    int fds[2];
    // Non-blocking, so that wake() can't hang when the pipe is full: the write fails with EAGAIN,
    // which ends its loop.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return std::unexpected(last_error());
    waker->read_fd = fds[0];
    waker->write_fd = fds[1];
    server.waker_ = std::move(waker);
    return server;
}

PipeServer::PipeServer(PipeServer&& other) noexcept
    : fd_(other.fd_),
      client_user_(other.client_user_),
      waker_(std::move(other.waker_)),
      path_(std::move(other.path_)),
      dev_(other.dev_),
      ino_(other.ino_) {
    // With -1 here the moved-from server's destructor returns at once, neither closing the socket
    // nor unlinking the file the new owner still uses.
    other.fd_ = -1;
    other.path_.clear();
}

PipeServer::~PipeServer() {
    if (fd_ < 0) return;
    ::close(fd_);
    // The name may by now belong to another server's socket. The file is removed only if it is
    // still the one create() bound.
    struct stat st {};
    if (!path_.empty() && ::lstat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_)
        ::unlink(path_.c_str());
}

// Waits without a time limit for a client or a stop. The wake-up byte is never read out, so after
// a stop each later call also returns operation_canceled.
IoResult<PipeConnection> PipeServer::accept() {
    for (;;) {
        pollfd p[2] = {{waker_->read_fd, POLLIN, 0}, {fd_, POLLIN, 0}};
        int ready = ::poll(p, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(last_error());
        }
        // Looked at before the socket, so a stop wins over a client that is already waiting.
        if (p[0].revents != 0) return std::unexpected(code_of(std::errc::operation_canceled));
        if (p[1].revents == 0) continue;
        int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
            return std::unexpected(last_error());
        }
        // A client of another user is closed unread and ends this call with permission_denied; the
        // listening socket stays open for a further accept.
        if (!posix::peer_is_user(client, client_user_)) {
            ::close(client);
            return std::unexpected(code_of(std::errc::permission_denied));
        }
        return PipeAccess::make(client);
    }
}

std::function<void()> PipeServer::stopper() const {
    // Captures the waker and not the server, so the function may outlive the server or see it
    // moved.
    std::shared_ptr<Waker> waker = waker_;
    return [waker] {
        if (waker) waker->wake();
    };
}

IoResult<PipeConnection> open_pipe(std::string_view name, std::chrono::milliseconds wait,
                                   std::optional<unsigned> server_user) {
    auto path = runtime_entry(name, "");
    if (!path) return std::unexpected(path.error());
    auto addr = address_of(path->string());
    if (!addr) return std::unexpected(addr.error());
    int fd = new_socket();
    if (fd < 0) return std::unexpected(last_error());
    // Owns the descriptor from here on, so each early return below closes it.
    PipeConnection connection = PipeAccess::make(fd);
    // A blocking connect waits this long for room in a busy server's queue,
    // and the later write no longer than that either.
    auto ms = wait.count() < 1 ? 1 : wait.count();
    // For example, 1500 ms becomes 1 s and 500000 µs. A wait of zero was raised to 1 ms above
    // because a zero timeval would mean no limit at all.
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return std::unexpected(last_error());
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return std::unexpected(last_error());
    // Checked before the caller gets the connection, so nothing is written to a server run by
    // another user.
    if (!posix::peer_is_user(fd, server_user.value_or(::geteuid())))
        return std::unexpected(code_of(std::errc::permission_denied));
    return connection;
}

// The codes a connect can end with when its send timeout runs out: a server is there but had no
// room in time. A missing or refusing server gives other codes.
bool is_pipe_busy(const std::error_code& code) {
    return code == std::errc::resource_unavailable_try_again || code == std::errc::operation_would_block ||
           code == std::errc::operation_in_progress;
}

}  // namespace kalv::platform
