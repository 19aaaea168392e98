// UDP sockets of the platform layer on loopback: resolving the address
// forms the status query takes, a socket bound to the unspecified address
// of each family with a system-chosen port, and a datagram each way with
// the wait limit honoured.
#include "platform/udp.hpp"

#include <gtest/gtest.h>

namespace kalv::platform {
namespace {

using namespace std::chrono_literals;

TEST(Udp, ResolvesTheAddressForms) {
    auto v4 = resolve_udp("127.0.0.1:30111");
    ASSERT_TRUE(v4) << v4.error();
    EXPECT_FALSE(v4->front().v6);
    EXPECT_EQ(v4->front().port, 30111);
    EXPECT_EQ(v4->front().text(), "127.0.0.1:30111");
    auto v6 = resolve_udp("[::1]:30111");
    ASSERT_TRUE(v6) << v6.error();
    EXPECT_TRUE(v6->front().v6);
    EXPECT_EQ(v6->front().text(), "[::1]:30111");
    EXPECT_FALSE(resolve_udp("127.0.0.1"));
    EXPECT_FALSE(resolve_udp("127.0.0.1:port"));
}

TEST(Udp, DatagramsBothWaysOnEachFamily) {
    for (bool v6 : {false, true}) {
        SCOPED_TRACE(v6 ? "IPv6" : "IPv4");
        auto a = UdpSocket::open_unspecified(v6);
        auto b = UdpSocket::open_unspecified(v6);
        ASSERT_TRUE(a) << a.error();
        ASSERT_TRUE(b) << b.error();
        EXPECT_NE(a->local_port(), 0);
        auto to_b = resolve_udp((v6 ? "[::1]:" : "127.0.0.1:") + std::to_string(b->local_port()));
        ASSERT_TRUE(to_b);
        const std::uint8_t hello[] = {'h', 'i'};
        ASSERT_TRUE(a->send_to(hello, to_b->front()));
        std::uint8_t buf[64];
        UdpAddress from;
        auto got = b->receive(buf, from, 2s);
        ASSERT_TRUE(got) << got.error();
        ASSERT_TRUE(*got);
        EXPECT_EQ(**got, 2u);
        EXPECT_EQ(from.port, a->local_port());
        ASSERT_TRUE(b->send_to(hello, from));
        auto back = a->receive(buf, from, 2s);
        ASSERT_TRUE(back && *back);
        // Nothing more: the wait ends empty after its limit.
        auto start = std::chrono::steady_clock::now();
        auto none = a->receive(buf, from, 50ms);
        ASSERT_TRUE(none);
        EXPECT_FALSE(*none);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);
    }
}

}  // namespace
}  // namespace kalv::platform
