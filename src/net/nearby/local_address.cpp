// The local-address ranges; see the header.
#include "net/nearby/local_address.hpp"

namespace kalv {

// Classifies addresses by fixed ranges, with the IPv6 check falling back on the IPv4 one for
// mapped addresses.
bool is_private_network(const Ipv4& a) {
    // The mask keeps the upper four bits of the second byte: 172.31 gives 16 and is private,
    // 172.32 gives 32 and is not.
    return a[0] == 10 || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
}

bool is_local_address(const Ipv4& a) {
    return is_private_network(a) || a[0] == 127 || (a[0] == 169 && a[1] == 254);
}

bool is_local_address(const IpAddress& ip) {
    if (!ip.v6) return is_local_address(ip.v4());
    if (ip == IpAddress::from_v6(Ipv6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})) return true;
    if (auto m = ip.mapped_v4()) return is_local_address(*m);
    return false;
}

}  // namespace kalv
