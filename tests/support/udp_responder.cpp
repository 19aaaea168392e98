// UdpResponder over BSD sockets; poll wakes the thread at least every
// 20 ms so the destructor never waits long.
#include "support/udp_responder.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kalv::test {

UdpResponder::UdpResponder(std::vector<std::string> replies, const char* address) : replies_(std::move(replies)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address, &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127)
        throw std::runtime_error("a test responder binds to loopback only");
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("test responder socket");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

UdpResponder::~UdpResponder() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
}

std::vector<UdpResponder::Query> UdpResponder::queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

void UdpResponder::serve() {
    std::vector<char> buf(65536);
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) continue;
        {
            std::lock_guard lock(mutex_);
            queries_.push_back({std::string(buf.data(), static_cast<std::size_t>(n)), std::chrono::steady_clock::now()});
        }
        for (const std::string& r : replies_)
            ::sendto(fd_, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}

}  // namespace kalv::test
