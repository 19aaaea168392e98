// UDP sockets on POSIX: getaddrinfo, a close-on-exec non-blocking socket
// and poll for waiting.
#include "platform/udp.hpp"
#include "platform/posix/would_block.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kalv::platform {

namespace {

socklen_t to_sockaddr(const UdpAddress& a, sockaddr_storage& ss) {
    std::memset(&ss, 0, sizeof ss);
    if (a.v6) {
        auto* s = reinterpret_cast<sockaddr_in6*>(&ss);
        s->sin6_family = AF_INET6;
        s->sin6_port = htons(a.port);
        std::memcpy(&s->sin6_addr, a.ip.data(), 16);
        return sizeof(sockaddr_in6);
    }
    auto* s = reinterpret_cast<sockaddr_in*>(&ss);
    s->sin_family = AF_INET;
    s->sin_port = htons(a.port);
    std::memcpy(&s->sin_addr, a.ip.data(), 4);
    return sizeof(sockaddr_in);
}

std::optional<UdpAddress> from_sockaddr(const sockaddr* sa) {
    UdpAddress a;
    if (sa->sa_family == AF_INET6) {
        auto* s = reinterpret_cast<const sockaddr_in6*>(sa);
        a.v6 = true;
        a.port = ntohs(s->sin6_port);
        std::memcpy(a.ip.data(), &s->sin6_addr, 16);
        return a;
    }
    if (sa->sa_family == AF_INET) {
        auto* s = reinterpret_cast<const sockaddr_in*>(sa);
        a.port = ntohs(s->sin_port);
        std::memcpy(a.ip.data(), &s->sin_addr, 4);
        return a;
    }
    return std::nullopt;
}

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string UdpAddress::text() const {
    char buf[INET6_ADDRSTRLEN] = {};
    inet_ntop(v6 ? AF_INET6 : AF_INET, ip.data(), buf, sizeof buf);
    return v6 ? "[" + std::string(buf) + "]:" + std::to_string(port) : std::string(buf) + ":" + std::to_string(port);
}

Result<std::vector<UdpAddress>> resolve_udp(std::string_view address) {
    std::string host, port;
    auto colon = address.rfind(':');
    if (colon == std::string_view::npos) return fail("invalid socket address: no port in \"" + std::string(address) + "\"");
    host = std::string(address.substr(0, colon));
    port = std::string(address.substr(colon + 1));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    int rv = getaddrinfo(host.c_str(), port.c_str(), &hints, &res);
    if (rv != 0) return fail(std::string("failed to look up address: ") + gai_strerror(rv));
    std::vector<UdpAddress> out;
    for (addrinfo* p = res; p; p = p->ai_next)
        if (auto a = from_sockaddr(p->ai_addr)) out.push_back(*a);
    freeaddrinfo(res);
    if (out.empty()) return fail("no such address");
    return out;
}

Result<UdpSocket> UdpSocket::open_unspecified(bool v6) {
    int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return fail(errno_text("cannot open a UDP socket"));
    UdpSocket s(fd);
    UdpAddress any;
    any.v6 = v6;
    sockaddr_storage ss;
    socklen_t len = to_sockaddr(any, ss);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) return fail(errno_text("cannot bind a UDP socket"));
    return s;
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

UdpSocket::~UdpSocket() { close(); }

void UdpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result<void> UdpSocket::send_to(std::span<const std::uint8_t> datagram, const UdpAddress& to) {
    sockaddr_storage ss;
    socklen_t len = to_sockaddr(to, ss);
    while (true) {
        ssize_t n = ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&ss), len);
        if (n >= 0) return {};
        if (errno == EINTR) continue;
        // A full send buffer drops the datagram, as the network might.
        if (would_block(errno) || errno == ECONNREFUSED) return {};
        return fail(errno_text("cannot send a datagram"));
    }
}

Result<std::optional<std::size_t>> UdpSocket::receive(std::span<std::uint8_t> buffer, UdpAddress& from,
                                                      std::chrono::nanoseconds wait) {
    auto try_read = [&]() -> Result<std::optional<std::size_t>> {
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&ss), &len);
        if (n >= 0) {
            auto a = from_sockaddr(reinterpret_cast<sockaddr*>(&ss));
            if (!a) return std::optional<std::size_t>();
            from = *a;
            return std::optional<std::size_t>(static_cast<std::size_t>(n));
        }
        // ICMP errors surface here; the transport's timers deal with them.
        if (would_block(errno) || errno == EINTR || errno == ECONNREFUSED)
            return std::optional<std::size_t>();
        return fail(errno_text("cannot receive a datagram"));
    };
    auto r = try_read();
    if (!r || *r) return r;
    if (wait.count() <= 0) return r;
    pollfd p{fd_, POLLIN, 0};
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    int rv = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 1 << 30)));
    if (rv < 0 && errno != EINTR) return fail(errno_text("cannot wait for a datagram"));
    if (rv <= 0) return std::optional<std::size_t>();
    return try_read();
}

std::uint16_t UdpSocket::local_port() const {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return 0;
    auto a = from_sockaddr(reinterpret_cast<sockaddr*>(&ss));
    return a ? a->port : 0;
}

}  // namespace kalv::platform
