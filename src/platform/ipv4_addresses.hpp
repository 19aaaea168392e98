// The PC's own IPv4 addresses: the table of interface addresses with their
// masks (one row per address, loopback included, in the system's order),
// and the address the system would send from on the default route. Used to
// choose where local-network discovery broadcasts. Reads only; sends
// nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "util/ip_address.hpp"
#include "util/result.hpp"

namespace kalv::platform {

struct Ipv4Row {
    Ipv4 address{};
    Ipv4 mask{};
    bool operator==(const Ipv4Row&) const = default;
};

// Every IPv4 address of every interface. Fails when the system refuses,
// or when there are more rows than `room` (the caller's fixed buffer).
Result<std::vector<Ipv4Row>> ipv4_address_table(std::size_t room);

// The local IPv4 address of a UDP socket connected to a documentation
// address (192.0.2.1, discard port): the address of the default route.
// Connecting a UDP socket sends no packet. nullopt when there is no route
// or any step fails.
std::optional<Ipv4> default_route_ipv4();

}  // namespace kalv::platform
