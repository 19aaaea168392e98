// BroadcastSocket over BSD sockets. recvmsg's MSG_TRUNC flag tells a datagram
// that did not fit, which Linux otherwise cuts silently (Windows fails such
// a receive; callers see the same here).
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/broadcast_socket.hpp"
#include "platform/posix/would_block.hpp"

namespace kalv::platform {

Result<BroadcastSocket> BroadcastSocket::open_ipv4() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::string("This system's network refused Kalv's socket: ") + std::strerror(errno));
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        std::string text = std::string("This system's network refused Kalv's socket: ") + std::strerror(errno);
        ::close(fd);
        return fail(text);
    }
    return BroadcastSocket(fd);
}

BroadcastSocket::BroadcastSocket(BroadcastSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

BroadcastSocket& BroadcastSocket::operator=(BroadcastSocket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

BroadcastSocket::~BroadcastSocket() {
    if (fd_ >= 0) ::close(fd_);
}

bool BroadcastSocket::allow_broadcast() {
    int on = 1;
    return ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool BroadcastSocket::make_non_blocking() {
    int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::uint16_t BroadcastSocket::local_port() const {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0) return 0;
    return ntohs(local.sin_port);
}

bool BroadcastSocket::send_to(const SocketAddress& to, std::string_view bytes) {
    if (to.ip.v6) return false;  // the socket is IPv4
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(to.port);
    std::memcpy(&in.sin_addr.s_addr, to.ip.bytes.data(), 4);
    ssize_t n;
    do {
        n = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&in), sizeof in);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(bytes.size());
}

BroadcastSocket::Receipt BroadcastSocket::receive(std::span<char> buffer) {
    Receipt out;
    sockaddr_storage from{};
    iovec io{buffer.data(), buffer.size()};
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    ssize_t n = ::recvmsg(fd_, &msg, 0);
    if (n < 0) {
        out.status = would_block(errno) ? Received::would_block : Received::error;
        return out;
    }
    if (msg.msg_flags & MSG_TRUNC) return out;  // error: it did not fit
    if (from.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&from);
        Ipv4 a{};
        std::memcpy(a.data(), &in->sin_addr.s_addr, 4);
        out.from = {IpAddress::from_v4(a), ntohs(in->sin_port)};
    } else if (from.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&from);
        Ipv6 a{};
        std::memcpy(a.data(), &in6->sin6_addr, 16);
        out.from = {IpAddress::from_v6(a), ntohs(in6->sin6_port)};
    } else {
        return out;
    }
    out.status = Received::datagram;
    out.size = static_cast<std::size_t>(n);
    return out;
}

}  // namespace kalv::platform
