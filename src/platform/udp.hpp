// UDP sockets for the QUIC client: addresses, name resolution by the
// system resolver, a socket bound to the unspecified address of a family
// with a system-chosen port, sending, and waiting for a datagram with a
// time limit. Nothing about QUIC here.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv::platform {

struct UdpAddress {
    bool v6 = false;
    std::array<std::uint8_t, 16> ip{};  // IPv4 in the first 4 bytes
    std::uint16_t port = 0;
    std::string text() const;  // "1.2.3.4:5" or "[::1]:5"
    bool operator==(const UdpAddress&) const = default;
};

// "host:port", "1.2.3.4:port" or "[v6]:port" through the system resolver;
// errors are the resolver's text, "no such address" when it gives none.
Result<std::vector<UdpAddress>> resolve_udp(std::string_view address);

class UdpSocket {
public:
    // Bound to 0.0.0.0 or :: (by `v6`), port 0.
    static Result<UdpSocket> open_unspecified(bool v6);
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    ~UdpSocket();

    Result<void> send_to(std::span<const std::uint8_t> datagram, const UdpAddress& to);
    // Waits up to `wait` for a datagram; nullopt when none came in time.
    Result<std::optional<std::size_t>> receive(std::span<std::uint8_t> buffer, UdpAddress& from,
                                               std::chrono::nanoseconds wait);
    // The port the system chose.
    std::uint16_t local_port() const;
    void close();

private:
    explicit UdpSocket(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace kalv::platform
