// Numeric address parsing: the forms the list may send as a server's
// address, and the ones that are no address.
#include "net/ip_address.hpp"

#include <gtest/gtest.h>

namespace kalv {
namespace {

// Checks each text for a value first, then its family and port. An IPv6 address needs brackets to
// set its own colons apart from the port's, so "[::1]:30111" passes and "::1:80" doesn't. Port 0
// parses here, although resolving a code refuses it.
TEST(IpAddress, SocketAddressForms) {
    // Where ok is false, v6 and port are fillers that the loop never compares.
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
        // A refused text leaves nothing to dereference below.
        if (!a) continue;
        EXPECT_EQ(a->v6, c.v6) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
    auto v6 = parse_ipv6("0:0:0:0:0:0:0:1");
    ASSERT_TRUE(v6);
    EXPECT_EQ(*v6, *parse_ipv6("::1"));
    // Byte 12 is the first octet of the embedded IPv4 address: ten zero bytes, ff ff, then 1, 2,
    // 3, 4.
    EXPECT_EQ((*parse_ipv6("::ffff:1.2.3.4"))[12], 1);
    EXPECT_EQ(*parse_ipv4("127.0.0.1"), (std::array<std::uint8_t, 4>{127, 0, 0, 1}));
}

}  // namespace
}  // namespace kalv
