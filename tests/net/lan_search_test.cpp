// The search against responders on loopback, on ephemeral ports; the
// "broadcast" of these plans goes to other loopback addresses, so nothing
// here ever leaves the machine.
#include "net/nearby/lan_search.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "support/udp_responder.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;
using test::UdpResponder;
using clock_type = std::chrono::steady_clock;

// Puts the tag, a space and one JSON record together; tail lands after the closing brace, outside
// the JSON. The join value is no address, so a test can tell it from the datagram's source.
std::string reply(std::string_view key, std::string_view fp, std::string_view name, std::string_view tail = "") {
    return R"(tovy-near!1 {"key":")" + std::string(key) + R"(","join":"from server","seen":1,"name":")" +
           std::string(name) + R"(","port":30111,"max_players":8,"fingerprint":")" + std::string(fp) +
           R"(","version":3})" + std::string(tail);
}

// A reply of exactly n bytes, padded in its description.
std::string reply_of_size(std::string_view name, std::size_t n) {
    // The name goes into the fingerprint too, so padded replies with different names don't fold
    // into one entry.
    std::string base = reply("k", "f" + std::string(name), name);
    std::string filler = R"(,"description":"")";
    std::string r = base.substr(0, base.size() - 1) + filler + "}";
    // r ends in a quote and a brace, so size() - 2 is the spot just inside the empty description.
    // n must be at least r.size(): the subtraction is unsigned and would wrap.
    r.insert(r.size() - 2, std::string(n - r.size(), 'd'));
    return r;
}

// Sets only the ports and an empty broadcast list; the limit and the delay stay at the plan's
// defaults, which the timing tests below measure.
DiscoveryPlan plan_for(std::initializer_list<const UdpResponder*> responders) {
    DiscoveryPlan plan;
    for (const UdpResponder* r : responders) plan.ports.push_back(r->port());
    plan.broadcast_addresses = [] { return std::vector<Ipv4>{}; };
    return plan;
}

// Keeps the order of the results, so comparisons also check where an entry stands.
std::vector<std::string> names(const std::vector<Listed>& r) {
    std::vector<std::string> out;
    for (const Listed& l : r) out.push_back(l.listing.name);
    return out;
}

TEST(LanSearch, SilentServersGiveNothingAfterTheLimit) {
    UdpResponder silent({});
    auto plan = plan_for({&silent});
    auto t0 = clock_type::now();
    auto found = lan_search("*", plan);
    auto took = clock_type::now() - t0;
    EXPECT_TRUE(found.empty());
    // The lower bound shows that silence is waited out to the limit; the upper one is loose to
    // allow for a slow machine.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 1500ms);
    ASSERT_FALSE(silent.queries().empty());
    EXPECT_EQ(silent.queries()[0].bytes, "tovy-near?1 *");
}

TEST(LanSearch, ServerOnThisPcAnswersWithItsSourceAsJoin) {
    UdpResponder a({reply("k1", "fa", "Casa")});
    UdpResponder b({reply("k2", "fb", "Otra")});
    auto found = lan_search("*", plan_for({&a, &b}));
    ASSERT_EQ(found.size(), 2u);
    for (const Listed& l : found) {
        // The two replies may arrive in either order, so the responder is picked by name and not
        // by position.
        UdpResponder& from = l.listing.name == "Casa" ? a : b;
        EXPECT_EQ(l.join, "127.0.0.1:" + std::to_string(from.port()));
    }
}

// Only three of the replies may survive, in the order sent. "last good" comes after all the bad
// ones, so it also shows that none of them ends the search.
TEST(LanSearch, BadDatagramsAreIgnored) {
    // Makes sure the padded replies really sit on both sides of the 2048-byte limit; otherwise
    // their two entries below would prove nothing.
    ASSERT_EQ(reply_of_size("just fits", 2048).size(), 2048u);
    ASSERT_EQ(reply_of_size("one over", 2049).size(), 2049u);
    UdpResponder r({
        "tovy-near!1 {not json",
        reply("k", "f1", "Caf\xe9"),                 // Windows-1252, not UTF-8
        reply("k", "f2", "ok") + "\xff",             // valid record, then a stray byte
        "tovy-near!1",                               // shorter than the tag
        "tovy-near!1 ",                              // tag and nothing
        "hello " + reply("k", "f3", "no tag"),       //
        reply("k", "f4", "first good"),              //
        reply("k", "f5", "too long", std::string(3000, ' ')),  // fits only if cut
        reply_of_size("just fits", 2048),            //
        reply_of_size("one over", 2049),             //
        reply("k", "f6", "last good"),
    });
    auto found = lan_search("*", plan_for({&r}));
    EXPECT_EQ(names(found), (std::vector<std::string>{"first good", "just fits", "last good"}));
}

// An entry is told apart by fingerprint and key together: "other key" shares "fp" but has k2, so
// it stays, while "again" matches the first on both.
TEST(LanSearch, DuplicateFingerprintsFoldByKey) {
    UdpResponder r({reply("k1", "fp", "first"), reply("k2", "fp", "other key"), reply("k1", "fp", "again")});
    auto found = lan_search("*", plan_for({&r}));
    // Both sightings are through this PC: the later replaces the earlier in its place.
    EXPECT_EQ(names(found), (std::vector<std::string>{"again", "other key"}));
}

TEST(LanSearch, EverythingBroadcastsAtOnceAndRunsTheWholeTime) {
    UdpResponder here({reply("k", "f", "here")});
    UdpResponder elsewhere({reply("k2", "f2", "elsewhere")}, "127.0.0.2");
    auto plan = plan_for({&here});
    // The second responder has an ephemeral port of its own, which must be in the plan for the
    // broadcast to reach it.
    plan.ports.push_back(elsewhere.port());
    plan.broadcast_addresses = [] { return std::vector<Ipv4>{{127, 0, 0, 2}}; };
    // With a limit of 500 ms, a search that did wait 60 s would end before broadcasting, and
    // "elsewhere" would be missing from the results.
    plan.broadcast_delay = 60s;  // the filter "*" does not wait for it
    plan.limit = 500ms;
    auto t0 = clock_type::now();
    auto found = lan_search("*", plan);
    auto took = clock_type::now() - t0;
    EXPECT_GE(took, 500ms);
    EXPECT_EQ(found.size(), 2u);
    ASSERT_EQ(elsewhere.queries().size(), 1u);  // the broadcast goes out once
    EXPECT_EQ(elsewhere.queries()[0].bytes, "tovy-near?1 *");
}

TEST(LanSearch, FilteredSearchEndsOnTheFirstReplyFromThisPc) {
    UdpResponder here({reply("k", "f", "here")});
    UdpResponder elsewhere({}, "127.0.0.2");
    bool broadcast = false;
    auto plan = plan_for({&here});
    // Notes whether the search asked for broadcast addresses at all. It captures a local by
    // reference, which holds because the plan is used only inside this test.
    plan.broadcast_addresses = [&] {
        broadcast = true;
        return std::vector<Ipv4>{{127, 0, 0, 2}};
    };
    // Delay and limit both lie well above the 20 s checked below, so only the reply itself can end
    // the search in time.
    plan.broadcast_delay = 30s;
    plan.limit = 60s;
    auto t0 = clock_type::now();
    auto found = lan_search("Casa", plan);
    EXPECT_LT(clock_type::now() - t0, 20s);
    // The reply is named "here" though the filter is "Casa": the name is not matched again on this
    // side.
    EXPECT_EQ(names(found), std::vector<std::string>{"here"});
    EXPECT_FALSE(broadcast);
    ASSERT_FALSE(here.queries().empty());
    EXPECT_EQ(here.queries()[0].bytes, "tovy-near?1 Casa");
}

TEST(LanSearch, FilteredSearchBroadcastsAfterTheDelay) {
    UdpResponder elsewhere({}, "127.0.0.2");
    auto plan = plan_for({&elsewhere});
    plan.broadcast_addresses = [] { return std::vector<Ipv4>{{127, 0, 0, 2}}; };
    auto t0 = clock_type::now();
    auto found = lan_search("x", plan);
    EXPECT_TRUE(found.empty());
    EXPECT_GE(clock_type::now() - t0, 300ms);
    // Asked as "this PC"? No: this PC is 127.0.0.1; 127.0.0.2 hears only the broadcast.
    auto q = elsewhere.queries();
    ASSERT_EQ(q.size(), 1u);
    // t0 is taken before the search starts and a query can't arrive before it is sent, so a gap
    // under 40 ms would mean the broadcast left early.
    EXPECT_GE(q[0].at - t0, 40ms);
}

TEST(LanSearch, ProductionPlan) {
    auto plan = discovery_plan();
    EXPECT_EQ(plan.ports, (std::vector<std::uint16_t>{30111, 30112, 30113, 30114, 30115, 30116, 30117, 30118}));
    EXPECT_EQ(plan.this_pc, (Ipv4{127, 0, 0, 1}));
    EXPECT_EQ(plan.limit, 300ms);
    EXPECT_EQ(plan.broadcast_delay, 40ms);
    // An unset function can't be called, so the test stops here rather than fail inside the call
    // below.
    ASSERT_TRUE(plan.broadcast_addresses);
    // Asking for the addresses sends nothing; the first is the limited broadcast.
    auto addresses = plan.broadcast_addresses();
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses[0], (Ipv4{255, 255, 255, 255}));
}

}  // namespace
}  // namespace kalv
