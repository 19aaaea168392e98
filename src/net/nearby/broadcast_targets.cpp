// Choosing the broadcast targets; see the header.
#include "net/nearby/broadcast_targets.hpp"

#include <algorithm>
#include <utility>

#include "net/nearby/local_address.hpp"

namespace kalv {

// Works out which addresses a discovery query is broadcast to. Rows of the address table become
// targets through `interface_broadcasts`, the default route then decides which comes first, and a
// last pass drops those outside the private ranges. The overload without arguments feeds in the
// system's own values.
std::vector<BroadcastTarget> interface_broadcasts(std::span<const platform::Ipv4Row> table) {
    std::vector<BroadcastTarget> out;
    out.reserve(table.size());
    for (const platform::Ipv4Row& row : table) {
        BroadcastTarget t{row.address, {}};
        for (std::size_t i = 0; i < 4; ++i) t.broadcast[i] = static_cast<std::uint8_t>(row.address[i] | ~row.mask[i]);
        out.push_back(t);
    }
    return out;
}

std::vector<BroadcastTarget> broadcast_targets(const Result<std::vector<platform::Ipv4Row>>& table,
                                               std::optional<Ipv4> default_route) {
    std::vector<BroadcastTarget> targets;
    if (table) {
        std::size_t n = std::min(table->size(), address_table_room);
        targets = interface_broadcasts(std::span(table->data(), n));
    }
    if (default_route) {
        auto it = std::find_if(targets.begin(), targets.end(),
                               [&](const BroadcastTarget& t) { return t.interface_address == *default_route; });
        if (it != targets.end()) {
            // A swap: with the default route on C, the targets A, B, C become C, B, A.
            std::iter_swap(targets.begin(), it);
        } else {
            Ipv4 guess = *default_route;
            guess[3] = 255;
            targets.insert(targets.begin(), BroadcastTarget{*default_route, guess});
        }
    }
    // Runs last so that it also covers a default-route target added above; a public default route
    // therefore yields no target.
    std::erase_if(targets, [](const BroadcastTarget& t) { return !is_private_network(t.interface_address); });
    return targets;
}

std::vector<BroadcastTarget> broadcast_targets() {
    return broadcast_targets(platform::ipv4_address_table(address_table_room), platform::default_route_ipv4());
}

}  // namespace kalv
