// Test helper: a UDP relay on 127.0.0.1 between one client and a server
// port that drops the datagrams a test chooses by their order in each
// direction, to check that a transport recovers from losses. Runs on its
// own thread until destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <set>
#include <thread>

namespace kalv::test {

class UdpRelay {
public:
    // Drops the n-th datagram (counting from 1) from the client in
    // `drop_up` and from the server in `drop_down`.
    UdpRelay(int server_port, std::set<int> drop_up, std::set<int> drop_down);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;
    int port() const { return port_; }
    int dropped() const { return dropped_; }

private:
    void run();
    int client_side_ = -1;  // the socket the client talks to
    int server_side_ = -1;  // the socket that talks to the server
    int port_ = 0;
    int server_port_ = 0;
    std::set<int> drop_up_, drop_down_;
    std::atomic<bool> stop_{false};
    std::atomic<int> dropped_{0};
    std::thread thread_;
};

}  // namespace kalv::test
