// Numeric IP addresses and socket addresses as text: dotted IPv4, IPv6 in
// its RFC 4291 text forms, and "address:port" with IPv6 in square
// brackets. Numbers only; host names are never looked up here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kalv {

// Four decimal parts 0 to 255, no leading zeros ("01" is refused).
std::optional<std::array<std::uint8_t, 4>> parse_ipv4(std::string_view text);
// Eight groups of one to four hex digits, "::" once for a run of zero
// groups, an IPv4 tail allowed. No zone ("%eth0").
std::optional<std::array<std::uint8_t, 16>> parse_ipv6(std::string_view text);

struct SocketAddress {
    bool v6 = false;
    std::array<std::uint8_t, 16> bytes{};  // IPv4 in the first four
    std::uint16_t port = 0;
};

// "a.b.c.d:port" or "[v6]:port", the port 1 to 5 decimal digits up to
// 65535. Port 0 reads; callers decide whether it is usable.
std::optional<SocketAddress> parse_socket_address(std::string_view text);

}  // namespace kalv
