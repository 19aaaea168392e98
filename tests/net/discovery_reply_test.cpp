/*
 * Checks the text side of finding servers nearby: the query sent out, the replies that are
 * accepted, and how repeated replies from one server fold into a single entry. A reply's join
 * address comes from the datagram's source, not from its contents. Folding then uses that
 * address's kind, loopback or network, to decide which sighting stays in the list.
 */
#include "net/nearby/reply.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// The arguments go into the JSON unescaped, which lets a case plant a raw invalid byte in the
// name. The "join" value is a decoy: accepted replies must show the source address instead.
std::string record(std::string_view key, std::string_view fp, std::string_view name) {
    return R"({"key":")" + std::string(key) + R"(","join":"ignored","seen":1,"name":")" + std::string(name) +
           R"(","port":30111,"max_players":8,"fingerprint":")" + std::string(fp) + R"(","version":3})";
}

SocketAddress from(std::string_view text) { return *parse_socket_address(text); }

TEST(DiscoveryReply, QueryText) {
    EXPECT_EQ(discovery_query("*"), "tovy-near?1 *");
    EXPECT_EQ(discovery_query("Casa grande"), "tovy-near?1 Casa grande");
    EXPECT_EQ(discovery_query(""), "tovy-near?1 ");
}

TEST(DiscoveryReply, WhatIsReadAndWhatIsIgnored) {
    const std::string good = "tovy-near!1 " + record("k", "f", "Casa");
    struct Case {
        std::string datagram;
        std::string_view source;
        std::optional<std::string> join;
    };
    for (const Case& c : std::vector<Case>{
             {good, "127.0.0.1:30113", "127.0.0.1:30113"},
             {good, "169.254.10.20:30111", "169.254.10.20:30111"},
             {good, "192.168.1.5:30118", "192.168.1.5:30118"},
             {good, "[::1]:30111", "[::1]:30111"},
             {good, "203.0.113.7:30111", std::nullopt},
             {good, "[fe80::1]:30111", std::nullopt},
             {"tovy-near!1 {\"key\":", "127.0.0.1:1", std::nullopt},
             {"tovy-near!1 ", "127.0.0.1:1", std::nullopt},
             {"tovy-near!1", "127.0.0.1:1", std::nullopt},
             {"tovy-near?1 " + record("k", "f", "Casa"), "127.0.0.1:1", std::nullopt},
             {" tovy-near!1 " + record("k", "f", "Casa"), "127.0.0.1:1", std::nullopt},
             {good + "\xff", "127.0.0.1:1", std::nullopt},
             {"tovy-near!1 " + record("k", "f", "Caf\xe9"), "127.0.0.1:1", std::nullopt},
             {good + " trailing", "127.0.0.1:1", std::nullopt},
             {good + "\r\n", "127.0.0.1:1", "127.0.0.1:1"},
         }) {
        auto r = read_reply(c.datagram, from(c.source));
        // Stops here on a mismatch, because *c.join below must not be read when it is empty.
        ASSERT_EQ(r.has_value(), c.join.has_value()) << c.datagram << " from " << c.source;
        if (r) {
            EXPECT_EQ(r->join, *c.join);
        }
    }
}

TEST(DiscoveryReply, ThisPc) {
    EXPECT_TRUE(is_this_pc(*parse_ip_address("127.0.0.1")));
    EXPECT_TRUE(is_this_pc(*parse_ip_address("127.9.8.7")));
    EXPECT_TRUE(is_this_pc(*parse_ip_address("::1")));
    EXPECT_FALSE(is_this_pc(*parse_ip_address("192.168.1.5")));
    EXPECT_FALSE(is_this_pc(*parse_ip_address("::ffff:127.0.0.1")));
}

// Fills in just what the folding cases vary; the other fields keep their defaults.
Listed sighting(std::string_view key, std::string_view fp, std::string_view join) {
    Listed l;
    l.key = key;
    l.listing.fingerprint = fp;
    l.join = join;
    return l;
}

std::vector<std::string> joins(const std::vector<Listed>& r) {
    std::vector<std::string> out;
    for (const Listed& l : r) out.push_back(l.key + "@" + l.join);
    return out;
}

TEST(DiscoveryReply, FoldingBySightings) {
    struct Step {
        Listed record;
        bool this_pc;
        Folded folded;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases = {
        {"network first, then loopback: once, loopback join, first place",
         {{sighting("a", "F", "192.168.1.5:30111"), false, Folded::appended},
          {sighting("b", "G", "192.168.1.6:30111"), false, Folded::appended},
          {sighting("a", "F", "127.0.0.1:30111"), true, Folded::replaced}},
         {"a@127.0.0.1:30111", "b@192.168.1.6:30111"}},
        {"loopback first, then network: the loopback entry stays",
         {{sighting("a", "F", "127.0.0.1:30111"), true, Folded::appended},
          {sighting("a", "F", "192.168.1.5:30111"), false, Folded::dropped}},
         {"a@127.0.0.1:30111"}},
        {"network twice: the first stays",
         {{sighting("a", "F", "10.0.0.1:30111"), false, Folded::appended},
          {sighting("a", "F", "10.0.0.2:30111"), false, Folded::dropped}},
         {"a@10.0.0.1:30111"}},
        {"loopback twice: the later one in the first place",
         {{sighting("a", "F", "127.0.0.1:30111"), true, Folded::appended},
          {sighting("a", "F", "127.0.0.1:30112"), true, Folded::replaced}},
         {"a@127.0.0.1:30112"}},
        {"same fingerprint, other key: two servers",
         {{sighting("a", "F", "127.0.0.1:30111"), true, Folded::appended},
          {sighting("b", "F", "127.0.0.1:30112"), true, Folded::appended}},
         {"a@127.0.0.1:30111", "b@127.0.0.1:30112"}},
        {"compared exactly: case matters",
         {{sighting("a", "ff", "10.0.0.1:1"), false, Folded::appended},
          {sighting("a", "FF", "10.0.0.1:2"), false, Folded::appended},
          {sighting("A", "ff", "10.0.0.1:3"), false, Folded::appended}},
         {"a@10.0.0.1:1", "a@10.0.0.1:2", "A@10.0.0.1:3"}},
    };
    for (const Case& c : cases) {
        std::vector<Listed> results;
        // The list is changed in place and carried from step to step, so the order of steps is
        // part of each case.
        for (const Step& s : c.steps) EXPECT_EQ(fold_reply(results, s.record, s.this_pc), s.folded) << c.what;
        EXPECT_EQ(joins(results), c.want) << c.what;
    }
}

}  // namespace
}  // namespace kalv
