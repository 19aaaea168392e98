// IP addresses and socket addresses as values: IPv4 or IPv6 bytes, their
// text forms ("192.168.1.5", "::1", "1.2.3.4:30111", "[::1]:30111") and a
// strict reader of those forms. Pure: no resolver, no sockets, no host
// names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

using Ipv4 = std::array<std::uint8_t, 4>;
using Ipv6 = std::array<std::uint8_t, 16>;

struct IpAddress {
    bool v6 = false;
    Ipv6 bytes{};  // IPv4: the first four bytes, the rest zero

    static IpAddress from_v4(Ipv4 a);
    static IpAddress from_v6(const Ipv6& a);
    Ipv4 v4() const { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }
    // ::ffff:a.b.c.d as a.b.c.d; nullopt for other IPv6 addresses and IPv4.
    std::optional<Ipv4> mapped_v4() const;
    bool operator==(const IpAddress&) const = default;
};

struct SocketAddress {
    IpAddress ip;
    std::uint16_t port = 0;
    bool operator==(const SocketAddress&) const = default;
};

// Dotted decimal without leading zeros; IPv6 in the forms of RFC 4291
// (groups of up to four hex digits, one "::", a dotted IPv4 tail).
std::optional<IpAddress> parse_ip_address(std::string_view text);
// "a.b.c.d:port" or "[ipv6]:port" (a numeric "%zone" inside the brackets
// is read and dropped). Host names are not addresses here.
std::optional<SocketAddress> parse_socket_address(std::string_view text);

// IPv4 dotted; IPv6 in the shortest form of RFC 5952, lower case, with
// ::ffff:a.b.c.d for mapped IPv4.
std::string ip_text(const IpAddress& ip);
// IPv4 "a.b.c.d:port"; IPv6 "[text]:port".
std::string socket_address_text(const SocketAddress& address);

}  // namespace kalv
