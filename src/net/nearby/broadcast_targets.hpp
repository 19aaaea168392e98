// Where local-network discovery broadcasts: one target per private IPv4
// network the PC is on, the network of the default route first. The
// choice is a pure function of what the system reports (the address table
// and the default-route address), so it is tested without touching the
// PC's interfaces; `broadcast_targets()` asks the system. Sends nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "util/ip_address.hpp"
#include "platform/ipv4_addresses.hpp"
#include "util/result.hpp"

namespace kalv {

struct BroadcastTarget {
    Ipv4 interface_address{};
    Ipv4 broadcast{};  // the interface address with every host bit set
    bool operator==(const BroadcastTarget&) const = default;
};

// The fixed room for address-table rows; a larger table gives no targets.
inline constexpr std::size_t address_table_room = 64;

// One target per row, in table order: (address, address OR NOT mask). The
// broadcast address a row may carry itself is not used.
std::vector<BroadcastTarget> interface_broadcasts(std::span<const platform::Ipv4Row> table);

// The table's targets (none when it could not be read), at most
// address_table_room of them; then the default-route address moved to the
// front, or put there with a /24 guess ("a.b.c.255") when no row has it;
// then only the private networks (10/8, 172.16/12, 192.168/16), in order.
std::vector<BroadcastTarget> broadcast_targets(const Result<std::vector<platform::Ipv4Row>>& table,
                                               std::optional<Ipv4> default_route);

// The same from this PC's own table and default route.
std::vector<BroadcastTarget> broadcast_targets();

}  // namespace kalv
