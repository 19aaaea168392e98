// Local-network discovery: one UDP query to the discovery ports of this PC
// and, by broadcast, of the private networks it is on, and the replies
// gathered for a short, fixed time into one `Listed` per server. Blocking;
// made from a worker thread. It never fails: problems give a shorter or
// empty list. Where the queries go is a plan the caller may replace, so
// tests point it at loopback responders and nothing is ever broadcast from
// a test; the production plan is `discovery_plan()`.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "util/ip_address.hpp"
#include "net/status/listed.hpp"

namespace kalv {

struct DiscoveryPlan {
    std::vector<std::uint16_t> ports;  // asked in this order, on every target
    Ipv4 this_pc{127, 0, 0, 1};        // asked first, at once
    // Asked once per search: at once for the filter "*", else after
    // broadcast_delay. Called when the broadcast is due.
    std::function<std::vector<Ipv4>()> broadcast_addresses;
    std::chrono::milliseconds limit{300};  // no new pass starts after this
    std::chrono::milliseconds broadcast_delay{40};
};

// Ports 30111 to 30118; this PC's loopback; 255.255.255.255 and then the
// broadcast address of each of broadcast_targets(); 300 ms; 40 ms.
DiscoveryPlan discovery_plan();

// Every server that answers the filter ("*": all of them), in order of
// first arrival, `join` holding the reply's source address. For a filter
// other than "*" the first reply from this PC ends the search.
std::vector<Listed> lan_search(std::string_view filter);
std::vector<Listed> lan_search(std::string_view filter, const DiscoveryPlan& plan);

}  // namespace kalv
