// The search loop: a non-blocking socket polled every 2 ms, so the loop
// neither spins nor overruns its limit by more than one short pass.
#include "net/nearby/lan_search.hpp"

#include <array>
#include <thread>

#include "net/nearby/broadcast_targets.hpp"
#include "net/nearby/reply.hpp"
#include "platform/broadcast_socket.hpp"

namespace kalv {

// Asks this PC and then the local networks for servers, and collects the replies until time runs
// out or a named server answers from this PC. `discovery_plan` says where and when to ask, and
// `lan_search` carries it out on one socket, passing each datagram through `read_reply` and
// `fold_reply`. Sending and receiving share one loop, so replies from this PC are already read
// while the broadcast is still waiting.
DiscoveryPlan discovery_plan() {
    DiscoveryPlan plan;
    for (std::uint16_t p = 30111; p <= 30118; ++p) plan.ports.push_back(p);
    // Kept as a function so that the address table is read only when the broadcast is due; a
    // search that ends earlier never reads it.
    plan.broadcast_addresses = [] {
        std::vector<Ipv4> out{{255, 255, 255, 255}};
        for (const BroadcastTarget& t : broadcast_targets()) out.push_back(t.broadcast);
        return out;
    };
    return plan;
}

std::vector<Listed> lan_search(std::string_view filter) { return lan_search(filter, discovery_plan()); }

std::vector<Listed> lan_search(std::string_view filter, const DiscoveryPlan& plan) {
    using clock = std::chrono::steady_clock;
    std::vector<Listed> results;
    auto socket = platform::BroadcastSocket::open_ipv4();
    if (!socket) return results;
    socket->allow_broadcast();  // refused: this PC is still asked
    // A blocking receive could hold the loop past its limit, because the time is checked only at
    // the start of a pass.
    if (!socket->make_non_blocking()) return results;

    const std::string query = discovery_query(filter);
    const bool everything = filter == "*";
    const auto start = clock::now();
    auto ask = [&](const Ipv4& address) {
        // The result of a send is not looked at, so one port or network that cannot be reached
        // does not keep the others from being asked.
        for (std::uint16_t port : plan.ports) socket->send_to({IpAddress::from_v4(address), port}, query);
    };
    ask(plan.this_pc);

    bool broadcast_sent = false;
    std::array<char, discovery_reply_room> buffer;
    for (;;) {
        const auto elapsed = clock::now() - start;
        if (elapsed >= plan.limit) break;
        // The delay gives servers on this PC a head start: with the production plan, a named
        // server answering over loopback within 40 ms ends the search before anything is
        // broadcast.
        if (!broadcast_sent && (everything || elapsed >= plan.broadcast_delay)) {
            broadcast_sent = true;
            if (plan.broadcast_addresses)
                for (const Ipv4& address : plan.broadcast_addresses()) ask(address);
        }
        auto receipt = socket->receive(buffer);
        if (receipt.status == platform::BroadcastSocket::Received::would_block) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (receipt.status != platform::BroadcastSocket::Received::datagram) continue;
        auto record = read_reply(std::string_view(buffer.data(), receipt.size), receipt.from);
        if (!record) continue;
        const bool from_this_pc = is_this_pc(receipt.from.ip);
        // Skipping here cannot miss the early end below, since a record from this PC is appended
        // or replaced, never dropped.
        if (fold_reply(results, std::move(*record), from_this_pc) == Folded::dropped) continue;
        if (from_this_pc && !everything) break;
    }
    return results;
}

}  // namespace kalv
