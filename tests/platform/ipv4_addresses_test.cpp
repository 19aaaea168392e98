#include "platform/ipv4_addresses.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kalv::platform {
namespace {

TEST(Ipv4Addresses, TableHoldsTheLoopbackWithItsMask) {
    auto table = ipv4_address_table(4096);
    ASSERT_TRUE(table) << table.error();
    bool found = std::any_of(table->begin(), table->end(), [](const Ipv4Row& r) {
        return r.address == Ipv4{127, 0, 0, 1} && r.mask == Ipv4{255, 0, 0, 0};
    });
    EXPECT_TRUE(found);
}

TEST(Ipv4Addresses, TooSmallRoomFails) {
    auto table = ipv4_address_table(4096);
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->empty());
    auto small = ipv4_address_table(table->size() - 1);
    ASSERT_FALSE(small);
    EXPECT_NE(small.error().find("more than"), std::string::npos) << small.error();
    EXPECT_TRUE(ipv4_address_table(table->size()));
}

TEST(Ipv4Addresses, DefaultRouteAddressIsOneOfOurs) {
    // A machine without a default route has no such address; one with a
    // route sends from an address of its own table.
    auto route = default_route_ipv4();
    if (!route) GTEST_SKIP() << "no default route here";
    auto table = ipv4_address_table(4096);
    ASSERT_TRUE(table);
    EXPECT_TRUE(std::any_of(table->begin(), table->end(), [&](const Ipv4Row& r) { return r.address == *route; }));
}

}  // namespace
}  // namespace kalv::platform
