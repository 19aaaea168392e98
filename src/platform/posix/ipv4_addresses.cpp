// The IPv4 address table from getifaddrs(3), and the default-route address
// from a connected (never used) UDP socket.
#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/ipv4_addresses.hpp"

namespace kalv::platform {

namespace {

// Copied with memcpy instead of read through the cast pointer, so the address needs no particular
// alignment here.
Ipv4 bytes_of(const sockaddr* sa) {
    Ipv4 out{};
    in_addr a{};
    std::memcpy(&a, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, sizeof a);
    std::memcpy(out.data(), &a.s_addr, 4);  // network order: first octet first
    return out;
}

}  // namespace

// `room` is the largest number of rows the caller can take. A longer table is an error, never a
// shortened list: with room for 2, three addresses fail. No IPv4 address at all gives an empty
// list, not an error.
Result<std::vector<Ipv4Row>> ipv4_address_table(std::size_t room) {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return fail(std::string("the address table can't be read: ") + ::strerror(errno));
    std::vector<Ipv4Row> rows;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // An interface can be listed with no address at all, and the list also carries other
        // families such as IPv6. One with two IPv4 addresses comes up twice and gives two rows.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        Ipv4Row row;
        row.address = bytes_of(it->ifa_addr);
        // An address without a mask stands for itself alone.
        row.mask = it->ifa_netmask ? bytes_of(it->ifa_netmask) : Ipv4{255, 255, 255, 255};
        rows.push_back(row);
    }
    ::freeifaddrs(list);
    if (rows.size() > room)
        return fail("the address table has " + std::to_string(rows.size()) + " rows, more than the " +
                    std::to_string(room) + " that fit");
    return rows;
}

// Connecting a UDP socket sends nothing. It only makes the kernel pick a route and with it the
// source address, which getsockname then reads back. Empty when a step fails, such as when no
// route exists.
std::optional<Ipv4> default_route_ipv4() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::optional<Ipv4> out;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    sockaddr_in doc{};
    doc.sin_family = AF_INET;
    doc.sin_port = htons(9);
    // An address reserved for documentation, so it belongs to no real host.
    doc.sin_addr.s_addr = htonl(0xC0000201u);  // 192.0.2.1
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&doc), sizeof doc) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 && local.sin_family == AF_INET)
        out = bytes_of(reinterpret_cast<sockaddr*>(&local));
    ::close(fd);
    return out;
}

}  // namespace kalv::platform
