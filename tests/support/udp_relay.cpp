// The lossy UDP relay of the transport tests.
#include "support/udp_relay.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace kalv::test {

namespace {

int bound_socket(int& port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("relay bind");
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

UdpRelay::UdpRelay(int server_port, std::set<int> drop_up, std::set<int> drop_down)
    : server_port_(server_port), drop_up_(std::move(drop_up)), drop_down_(std::move(drop_down)) {
    client_side_ = bound_socket(port_);
    int unused = 0;
    server_side_ = bound_socket(unused);
    thread_ = std::thread([this] { run(); });
}

UdpRelay::~UdpRelay() {
    stop_ = true;
    thread_.join();
    close(client_side_);
    close(server_side_);
}

void UdpRelay::run() {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(static_cast<std::uint16_t>(server_port_));
    sockaddr_in client{};
    bool have_client = false;
    int up = 0, down = 0;
    char buf[65536];
    while (!stop_) {
        pollfd p[2] = {{client_side_, POLLIN, 0}, {server_side_, POLLIN, 0}};
        if (poll(p, 2, 20) <= 0) continue;
        if (p[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(client_side_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n > 0) {
                client = from;
                have_client = true;
                if (drop_up_.count(++up)) ++dropped_;
                else sendto(server_side_, buf, n, 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
            }
        }
        if (p[1].revents & POLLIN) {
            ssize_t n = recv(server_side_, buf, sizeof buf, 0);
            if (n > 0 && have_client) {
                if (drop_down_.count(++down)) ++dropped_;
                else sendto(client_side_, buf, n, 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
            }
        }
    }
}

}  // namespace kalv::test
