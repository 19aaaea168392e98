/*
 * Parses textual IPv4 and IPv6 addresses and checks which ones count as local, then checks the
 * narrower test for private IPv4 networks, which takes four bytes.
 */
#include "net/nearby/local_address.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(LocalAddress, Table) {
    struct Row {
        std::string_view ip;
        bool local;
    };
    for (const Row& r : {Row{"10.0.0.0", true}, Row{"10.255.255.255", true}, Row{"11.0.0.1", false},
                         Row{"127.0.0.1", true}, Row{"127.255.0.9", true}, Row{"128.0.0.1", false},
                         Row{"169.254.10.20", true}, Row{"169.253.1.1", false}, Row{"169.255.1.1", false},
                         Row{"172.15.255.255", false}, Row{"172.16.0.0", true}, Row{"172.31.255.255", true},
                         Row{"172.32.0.1", false}, Row{"192.168.0.1", true}, Row{"192.169.0.1", false},
                         Row{"203.0.113.7", false}, Row{"0.0.0.0", false}, Row{"255.255.255.255", false},
                         Row{"::1", true}, Row{"::", false}, Row{"fe80::1", false}, Row{"fc00::1", false},
                         Row{"::ffff:192.168.1.5", true}, Row{"::ffff:127.0.0.1", true},
                         Row{"::ffff:203.0.113.7", false}, Row{"::192.168.1.5", false},
                         Row{"::ffff:0:192.168.1.5", false}}) {
        auto ip = parse_ip_address(r.ip);
        ASSERT_TRUE(ip) << r.ip;
        EXPECT_EQ(is_local_address(*ip), r.local) << r.ip;
    }
}

// Loopback and link-local addresses are local in the table above and yet not private networks
// here, so the two functions cannot be swapped.
TEST(LocalAddress, PrivateNetworksAreTheBroadcastOnes) {
    EXPECT_TRUE(is_private_network({10, 1, 2, 3}));
    EXPECT_TRUE(is_private_network({172, 20, 0, 1}));
    EXPECT_TRUE(is_private_network({192, 168, 9, 9}));
    EXPECT_FALSE(is_private_network({127, 0, 0, 1}));
    EXPECT_FALSE(is_private_network({169, 254, 1, 1}));
    EXPECT_FALSE(is_private_network({8, 8, 8, 8}));
}

}  // namespace
}  // namespace kalv
