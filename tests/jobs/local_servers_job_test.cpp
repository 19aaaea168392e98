// The local servers job against loopback discovery responders: one
// `LocalServers` message with the rows of the servers that answered.
#include "jobs/local_servers_job.hpp"

#include <gtest/gtest.h>

#include "support/job_inbox.hpp"
#include "support/udp_responder.hpp"

namespace kalv {
namespace {

using test::UdpResponder;

// Builds one discovery reply: the tag, then a single JSON object. All three arguments are pasted
// in unescaped and unchecked, which lets a test send a fingerprint that is not one.
std::string reply(std::string_view key, std::string_view fp, std::string_view name) {
    return R"(tovy-near!1 {"key":")" + std::string(key) + R"(","join":"from server","seen":1,"name":")" +
           std::string(name) + R"(","port":30111,"max_players":8,"fingerprint":")" + std::string(fp) +
           R"(","version":3})";
}

// The ports are read here, so the responders must already be bound. The empty broadcast list gives
// the plan no broadcast targets, leaving the responders' ports as the ones to ask.
DiscoveryPlan plan_for(std::initializer_list<const UdpResponder*> responders) {
    DiscoveryPlan plan;
    for (const UdpResponder* r : responders) plan.ports.push_back(r->port());
    plan.broadcast_addresses = [] { return std::vector<Ipv4>{}; };
    return plan;
}

TEST(LocalServersJob, SendsTheRowsOfTheServersThatAnswered) {
    UdpResponder a({reply("k1", std::string(64, 'A'), "Casa")});
    UdpResponder b({reply("k2", std::string(64, 'b'), "Bahia")});
    // Answers like the others except for its fingerprint, which is not 64 hex digits; the count of
    // two rows below shows that such a reply gives no row.
    UdpResponder odd({reply("k3", "not a fingerprint", "Odd")});
    test::JobInbox inbox;
    local_servers_job(inbox.sender(), plan_for({&a, &b, &odd}));
    auto found = inbox.only<worker_result::LocalServers>();
    ASSERT_TRUE(found) << inbox.problem;
    ASSERT_EQ(found->rows.size(), 2u);
    std::vector<std::string> seen;
    for (const LocalRow& row : found->rows) {
        // Rows may come in either order, so the name decides which responder's port the address
        // must carry.
        UdpResponder& from = row.name == "Casa" ? a : b;
        EXPECT_EQ(row.address, "127.0.0.1:" + std::to_string(from.port()));
        EXPECT_EQ(row.code, "local " + row.address);
        EXPECT_TRUE(row.loopback);
        // Casa sent 64 upper-case 'A's and is expected as "aa", so the row's fingerprint must be
        // in lower case.
        seen.push_back(row.name + " " + row.fingerprint.substr(0, 2));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"Bahia bb", "Casa aa"}));
}

TEST(LocalServersJob, NobodyAnsweringIsAnEmptyList) {
    UdpResponder silent({});
    test::JobInbox inbox;
    local_servers_job(inbox.sender(), plan_for({&silent}));
    auto found = inbox.only<worker_result::LocalServers>();
    ASSERT_TRUE(found) << inbox.problem;
    EXPECT_TRUE(found->rows.empty());
    // Without this, an empty list could also mean that the job had asked nobody.
    EXPECT_FALSE(silent.queries().empty());
}

}  // namespace
}  // namespace kalv
