/*
 * Sends datagrams between two IPv4 sockets over loopback and checks what the receiver reports:
 * nothing yet, a payload with its sender's address, or an error for one that does not fit. The
 * receiving sockets are non-blocking, so next() polls until there is something other than
 * would_block. Each test addresses the peer by the local port it got on opening.
 */
#include "platform/broadcast_socket.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

namespace kalv::platform {
namespace {

const SocketAddress loopback(std::uint16_t port) { return {IpAddress::from_v4({127, 0, 0, 1}), port}; }

// Waits (without a fixed sleep) for the next datagram.
BroadcastSocket::Receipt next(BroadcastSocket& s, std::span<char> buf) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        auto r = s.receive(buf);
        // After ten seconds the last would_block is returned, so a lost datagram fails the
        // caller's status check instead of hanging the test.
        if (r.status != BroadcastSocket::Received::would_block || std::chrono::steady_clock::now() > until) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(BroadcastSocket, LoopbackExchangeAndSourceAddress) {
    auto a = BroadcastSocket::open_ipv4();
    auto b = BroadcastSocket::open_ipv4();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->make_non_blocking() && b->make_non_blocking());
    EXPECT_TRUE(a->allow_broadcast());
    ASSERT_NE(a->local_port(), 0);
    std::array<char, 64> buf{};
    EXPECT_EQ(b->receive(buf).status, BroadcastSocket::Received::would_block);

    ASSERT_TRUE(a->send_to(loopback(b->local_port()), "hello"));
    auto r = next(*b, buf);
    ASSERT_EQ(r.status, BroadcastSocket::Received::datagram);
    EXPECT_EQ(std::string_view(buf.data(), r.size), "hello");
    EXPECT_EQ(r.from, loopback(a->local_port()));
    EXPECT_FALSE(a->send_to({IpAddress::from_v6({}), b->local_port()}, "v6"));
}

TEST(BroadcastSocket, DatagramLongerThanTheBufferIsAnError) {
    auto a = BroadcastSocket::open_ipv4();
    auto b = BroadcastSocket::open_ipv4();
    ASSERT_TRUE(a && b && b->make_non_blocking());
    std::array<char, 16> buf{};
    // One byte over the 16-byte buffer, then an exact fit. The error must also use up the long
    // datagram, or the second read would not find the 16 bytes.
    ASSERT_TRUE(a->send_to(loopback(b->local_port()), std::string(17, 'x')));
    ASSERT_TRUE(a->send_to(loopback(b->local_port()), std::string(16, 'y')));
    EXPECT_EQ(next(*b, buf).status, BroadcastSocket::Received::error);
    auto fits = next(*b, buf);
    ASSERT_EQ(fits.status, BroadcastSocket::Received::datagram);
    EXPECT_EQ(fits.size, 16u);
}

}  // namespace
}  // namespace kalv::platform
