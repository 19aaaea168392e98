// Whether an address belongs to this PC or the local network: the private
// IPv4 ranges, loopback and link-local, the IPv6 loopback, and IPv4-mapped
// IPv6 forms of those. Discovery keeps only replies from such addresses, and
// the local server rows only such answers. Pure.
#pragma once

#include "util/ip_address.hpp"

namespace kalv {

// IPv4: 10.0.0.0/8, 127.0.0.0/8, 169.254.0.0/16, 172.16.0.0/12,
// 192.168.0.0/16. IPv6: ::1, and ::ffff:a.b.c.d when a.b.c.d is accepted.
bool is_local_address(const IpAddress& ip);
bool is_local_address(const Ipv4& ip);

// 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16: the networks that are
// broadcast to.
bool is_private_network(const Ipv4& ip);

}  // namespace kalv
