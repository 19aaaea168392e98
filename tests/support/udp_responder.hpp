// A discovery peer for tests: a UDP socket bound to a loopback address on
// an ephemeral port, served by a thread that answers every datagram it gets
// with a fixed list of reply datagrams (none: a silent server) and keeps
// what it was sent and when. Only ever bound to loopback.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kalv::test {

class UdpResponder {
public:
    struct Query {
        std::string bytes;
        std::chrono::steady_clock::time_point at;
    };

    // `address` must be a loopback address such as "127.0.0.1" or "127.0.0.2".
    explicit UdpResponder(std::vector<std::string> replies, const char* address = "127.0.0.1");
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    std::uint16_t port() const { return port_; }
    std::vector<Query> queries() const;

private:
    void serve();

    std::vector<std::string> replies_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Query> queries_;
    std::thread thread_;
};

}  // namespace kalv::test
