// Reading and folding discovery replies; see the header.
#include "net/nearby/reply.hpp"

#include <algorithm>

#include "net/nearby/local_address.hpp"
#include "net/status/status_lines.hpp"
#include "util/text.hpp"

namespace kalv {

// Holds the rules of the discovery exchange: what is asked, which datagrams count as replies, and
// how sightings of one server merge. A datagram goes through `read_reply` first, and its record
// then goes to `fold_reply` along with the verdict of `is_this_pc` on its source.
std::string discovery_query(std::string_view filter) {
    return std::string(discovery_query_tag) + std::string(filter);
}

std::optional<Listed> read_reply(std::string_view datagram, const SocketAddress& from) {
    if (!text::is_valid_utf8(datagram) || !datagram.starts_with(status_tag)) return std::nullopt;
    auto record = decode_listed(datagram.substr(status_tag.size()));
    if (!record || !is_local_address(from.ip)) return std::nullopt;
    // Overwrites any `join` the record came with, so the address to join is the one the datagram
    // came from.
    record->join = socket_address_text(from);
    return std::move(*record);
}

bool is_this_pc(const IpAddress& ip) {
    if (!ip.v6) return ip.bytes[0] == 127;
    return ip == IpAddress::from_v6(Ipv6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
}

Folded fold_reply(std::vector<Listed>& results, Listed record, bool from_this_pc) {
    auto same = std::find_if(results.begin(), results.end(), [&](const Listed& r) {
        // Both must match, so servers that share a certificate but differ in key stay separate
        // results.
        return r.listing.fingerprint == record.listing.fingerprint && r.key == record.key;
    });
    if (same == results.end()) {
        results.push_back(std::move(record));
        return Folded::appended;
    }
    if (!from_this_pc) return Folded::dropped;
    *same = std::move(record);
    return Folded::replaced;
}

}  // namespace kalv
