/*
 * Checks which addresses a local broadcast goes to. Interface rows of address and mask become
 * pairs of own address and broadcast address; the full choice then keeps private rows and puts the
 * default route's first. Lists are compared whole, so order counts as much as content.
 */
#include "net/nearby/broadcast_targets.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

using platform::Ipv4Row;

Ipv4Row row(Ipv4 a, Ipv4 m) { return {a, m}; }

TEST(BroadcastTargets, InterfaceBroadcastsSetTheHostBits) {
    std::vector<Ipv4Row> table = {row({192, 168, 1, 20}, {255, 255, 255, 0}), row({10, 1, 2, 3}, {255, 0, 0, 0}),
                                  row({172, 16, 5, 4}, {255, 255, 240, 0}), row({127, 0, 0, 1}, {255, 0, 0, 0}),
                                  row({10, 9, 9, 9}, {255, 255, 255, 255})};
    auto t = interface_broadcasts(table);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0], (BroadcastTarget{{192, 168, 1, 20}, {192, 168, 1, 255}}));
    EXPECT_EQ(t[1], (BroadcastTarget{{10, 1, 2, 3}, {10, 255, 255, 255}}));
    EXPECT_EQ(t[2], (BroadcastTarget{{172, 16, 5, 4}, {172, 16, 15, 255}}));
    EXPECT_EQ(t[3], (BroadcastTarget{{127, 0, 0, 1}, {127, 255, 255, 255}}));
    EXPECT_EQ(t[4], (BroadcastTarget{{10, 9, 9, 9}, {10, 9, 9, 9}}));
}

TEST(BroadcastTargets, Table) {
    const Ipv4Row lo = row({127, 0, 0, 1}, {255, 0, 0, 0});
    const Ipv4Row link = row({169, 254, 3, 4}, {255, 255, 0, 0});
    const Ipv4Row lan = row({192, 168, 1, 20}, {255, 255, 255, 0});
    const Ipv4Row vpn = row({10, 8, 0, 2}, {255, 255, 0, 0});
    const Ipv4Row pub = row({203, 0, 113, 7}, {255, 255, 255, 0});
    const Ipv4Row dock = row({172, 17, 0, 1}, {255, 255, 0, 0});
    using Table = Result<std::vector<Ipv4Row>>;
    struct Case {
        const char* what;
        Table table;
        std::optional<Ipv4> route;
        std::vector<BroadcastTarget> want;
    };
    std::vector<Case> cases = {
        {"private rows only, in table order", Table{{lo, lan, link, pub, vpn, dock}}, std::nullopt,
         {{{192, 168, 1, 20}, {192, 168, 1, 255}}, {{10, 8, 0, 2}, {10, 8, 255, 255}}, {{172, 17, 0, 1}, {172, 17, 255, 255}}}},
        {"default route row swapped to the front", Table{{lan, vpn, dock}}, Ipv4{172, 17, 0, 1},
         {{{172, 17, 0, 1}, {172, 17, 255, 255}}, {{10, 8, 0, 2}, {10, 8, 255, 255}}, {{192, 168, 1, 20}, {192, 168, 1, 255}}}},
        {"default route missing from the table: /24 guess first", Table{{lo, lan}}, Ipv4{10, 1, 2, 3},
         {{{10, 1, 2, 3}, {10, 1, 2, 255}}, {{192, 168, 1, 20}, {192, 168, 1, 255}}}},
        {"table unreadable: only the guess", Table{std::unexpected<std::string>("too many rows")}, Ipv4{192, 168, 7, 9},
         {{{192, 168, 7, 9}, {192, 168, 7, 255}}}},
        {"public default route is not broadcast to", Table{{lan}}, Ipv4{203, 0, 113, 7},
         {{{192, 168, 1, 20}, {192, 168, 1, 255}}}},
        {"nothing known", Table{std::unexpected<std::string>("no")}, std::nullopt, {}},
        {"loopback and link-local alone", Table{{lo, link}}, std::nullopt, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(broadcast_targets(c.table, c.route), c.want) << c.what;
}

TEST(BroadcastTargets, SixtyFourRowsAreTheLimit) {
    std::vector<Ipv4Row> rows;
    // The third byte counts the rows, so the last target shows which ones were kept: the first 64
    // end at 10.0.63.1.
    for (int i = 0; i < 70; ++i) rows.push_back(row({10, 0, static_cast<std::uint8_t>(i), 1}, {255, 255, 255, 0}));
    // A table handed over whole is still cut to the room for 64 rows.
    auto t = broadcast_targets(Result<std::vector<Ipv4Row>>(rows), std::nullopt);
    // Fatal on purpose, since back() on an empty vector is undefined.
    ASSERT_EQ(t.size(), 64u);
    EXPECT_EQ(t.back().interface_address, (Ipv4{10, 0, 63, 1}));
}

}  // namespace
}  // namespace kalv
