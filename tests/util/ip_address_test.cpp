/*
 * Reads IP addresses and address:port pairs from text and writes them back, checking that many
 * spellings of one address end in a single form. The tables feed each text to the parser, then
 * compare the written text or expect a refusal. The last test covers server addresses and looks
 * into the stored bytes too.
 */
#include "util/ip_address.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(IpAddress, ReadsAndWritesBackTheCanonicalForm) {
    struct Row {
        std::string_view in, out;
    };
    for (const Row& r : {Row{"0.0.0.0", "0.0.0.0"}, Row{"255.255.255.255", "255.255.255.255"},
                         Row{"192.168.1.5", "192.168.1.5"}, Row{"::", "::"}, Row{"::1", "::1"},
                         Row{"0:0:0:0:0:0:0:1", "::1"}, Row{"FE80::1", "fe80::1"},
                         Row{"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"}, Row{"2001:0db8::0001", "2001:db8::1"},
                         Row{"1:0:2:3:4:5:6:7", "1:0:2:3:4:5:6:7"}, Row{"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
                         Row{"::ffff:192.168.1.5", "::ffff:192.168.1.5"}, Row{"::ffff:c0a8:105", "::ffff:192.168.1.5"},
                         Row{"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"}, Row{"::1.2.3.4", "::102:304"}}) {
        auto ip = parse_ip_address(r.in);
        ASSERT_TRUE(ip) << r.in;
        EXPECT_EQ(ip_text(*ip), r.out) << r.in;
        EXPECT_EQ(parse_ip_address(ip_text(*ip)), ip) << r.in;
    }
}

TEST(IpAddress, RefusesWhatIsNotAnAddress) {
    // "::" has to stand for at least one group, so it is refused after eight full groups though
    // taken after seven. A dotted part may only come last, and an octet may not have a leading
    // zero.
    for (std::string_view s : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "01.2.3.4", "1.2.3.4 ", " 1.2.3.4", "1..2.3",
                               "localhost", ":::", "1:::2", "1::2::3", "12345::", "1:2:3:4:5:6:7:8:9",
                               "1:2:3:4:5:6:7", "::g", "1.2.3.4::", "::1.2.3", "[::1]", "1:2:3:4:5:6:7:8::"}) {
        EXPECT_FALSE(parse_ip_address(s)) << s;
    }
}

TEST(SocketAddress, Forms) {
    auto a = parse_socket_address("127.0.0.1:30113");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ip, IpAddress::from_v4({127, 0, 0, 1}));
    EXPECT_EQ(a->port, 30113);
    EXPECT_EQ(socket_address_text(*a), "127.0.0.1:30113");

    auto b = parse_socket_address("[::ffff:192.168.1.5]:65535");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->ip.mapped_v4(), (Ipv4{192, 168, 1, 5}));
    EXPECT_EQ(socket_address_text(*b), "[::ffff:192.168.1.5]:65535");

    // The zone after "%" is accepted but not kept, so the text comes back without it. An empty
    // zone is refused below.
    auto c = parse_socket_address("[fe80::1%3]:0");
    ASSERT_TRUE(c);
    EXPECT_EQ(socket_address_text(*c), "[fe80::1]:0");

    for (std::string_view s : {"127.0.0.1", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1", "127.0.0.1:1x",
                               "::1:30111", "[::1]", "[::1]30111", "[::1%]:1", "host:30111", "[1.2.3.4]:1",
                               "1.2.3.4:+1"}) {
        EXPECT_FALSE(parse_socket_address(s)) << s;
    }
}

TEST(IpAddress, ServerAddressFormsTheListMaySend) {
    // For a refused text the `v6` and `port` columns are never compared. Port 0 is a valid port
    // here.
    struct { const char* text; bool ok; bool v6; unsigned port; } cases[] = {
        {"127.0.0.1:30111", true, false, 30111},
        {"[::1]:30111", true, true, 30111},
        {"[2001:db8::8a2e:370:7334]:1", true, true, 1},
        {"[::ffff:192.0.2.1]:65535", true, true, 65535},
        {"1.2.3.4:0", true, false, 0},
        {"example:30111", false, false, 0},
        {"127.0.0.1", false, false, 0},
        {"127.0.0.1:", false, false, 0},
        {"127.0.0.1:65536", false, false, 0},
        {"127.0.0.1:+80", false, false, 0},
        {"::1:80", false, false, 0},
        {"[::1]", false, false, 0},
        {"01.2.3.4:80", false, false, 0},
        {"256.2.3.4:80", false, false, 0},
        {"1.2.3:80", false, false, 0},
        {"[1::2::3]:80", false, false, 0},
        {"[1:2:3:4:5:6:7:8:9]:80", false, false, 0},
        {"[12345::]:80", false, false, 0},
    };
    for (const auto& c : cases) {
        auto a = parse_socket_address(c.text);
        ASSERT_EQ(a.has_value(), c.ok) << c.text;
        if (!a) continue;
        EXPECT_EQ(a->ip.v6, c.v6) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
    auto v6 = parse_ip_address("0:0:0:0:0:0:0:1");
    ASSERT_TRUE(v6);
    EXPECT_EQ(*v6, *parse_ip_address("::1"));
    // A mapped IPv4 address fills the last four of the sixteen bytes, so its first octet is at
    // index 12.
    EXPECT_EQ(parse_ip_address("::ffff:1.2.3.4")->bytes[12], 1);
    EXPECT_EQ(parse_ip_address("127.0.0.1")->v4(), (Ipv4{127, 0, 0, 1}));
}

}  // namespace
}  // namespace kalv
