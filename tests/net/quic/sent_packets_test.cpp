/*
 * Checks the bookkeeping of a table of sent packets: the bytes in flight, the count of
 * ack-eliciting packets and the largest number sent have to agree with what was added and removed.
 * One helper builds packets whose frames payload follows from the packet number, and another
 * reduces returned packets to their numbers, so that both content and order can be compared. Each
 * test fills its own table.
 */
#include "net/quic/sent_packets.hpp"

#include <gtest/gtest.h>

namespace kalv::quic {
namespace {

SentPacket packet(std::uint64_t pn, std::uint64_t size, bool eliciting = true, bool in_flight = true) {
    SentPacket p;
    p.packet_number = pn;
    p.size = size;
    p.ack_eliciting = eliciting;
    p.in_flight = in_flight;
    // The payload is read back with std::any_cast<int>, which needs exactly this type and throws
    // on another. Packet 4 carries 40, so a packet returned with some other packet's frames would
    // be noticed.
    p.frames = static_cast<int>(pn * 10);
    return p;
}

std::vector<std::uint64_t> numbers(const std::vector<SentPacket>& ps) {
    std::vector<std::uint64_t> out;
    for (const auto& p : ps) out.push_back(p.packet_number);
    return out;
}

TEST(SentPacketTable, CountsOnlyInFlightBytesAndAckElicitingPackets) {
    SentPacketTable t;
    t.add(packet(0, 1200));
    t.add(packet(1, 50, false, false));   // ACK only
    t.add(packet(2, 1200, false, true));  // PADDING only
    t.add(packet(3, 800));
    // 1200 + 1200 + 800: the 50 bytes of the ACK-only packet are left out, though the packet
    // itself stays in the table. Of the three in flight, only packets 0 and 3 elicit an ACK.
    EXPECT_EQ(t.bytes_in_flight(), 3200u);
    EXPECT_EQ(t.ack_eliciting_in_flight(), 2u);
    EXPECT_EQ(t.largest_sent(), 3u);
    EXPECT_EQ(t.packets().size(), 4u);
}

TEST(SentPacketTable, RemovesWhatTheRangesCoverInIncreasingOrder) {
    struct Case {
        std::vector<AckRange> ranges;
        std::vector<std::uint64_t> acked;
        std::uint64_t left_in_flight;
    };
    const Case cases[] = {
        {{{2, 2}}, {2}, 4 * 1000},
        // Out of order, overlapping, and covering numbers never sent.
        {{{4, 9}, {0, 1}, {1, 2}}, {0, 1, 2, 4}, 1000},
        // A huge range walks only the table.
        {{{0, (std::uint64_t{1} << 62) - 1}}, {0, 1, 2, 3, 4}, 0},
        // An inverted range covers nothing.
        {{{3, 1}}, {}, 5 * 1000},
    };
    for (const Case& c : cases) {
        SentPacketTable t;
        for (std::uint64_t pn = 0; pn < 5; ++pn) t.add(packet(pn, 1000));
        auto acked = t.remove_acked(c.ranges);
        EXPECT_EQ(numbers(acked), c.acked);
        EXPECT_EQ(t.bytes_in_flight(), c.left_in_flight);
        // The packets are 1000 bytes each and all ack-eliciting, so 4000 bytes left means 4
        // packets.
        EXPECT_EQ(t.ack_eliciting_in_flight(), c.left_in_flight / 1000);
        for (const auto& p : acked) EXPECT_EQ(std::any_cast<int>(p.frames), static_cast<int>(p.packet_number * 10));
        // Removed once only.
        EXPECT_TRUE(t.remove_acked(c.ranges).empty());
    }
}

TEST(SentPacketTable, RemoveOneTakeAllAndTheLargestSentStays) {
    SentPacketTable t;
    t.add(packet(7, 1000));
    t.add(packet(8, 1000));
    t.add(packet(9, 1000));
    // An unknown number gives nothing back and leaves the counts alone: the 2000 bytes below are
    // 3000 less packet 8 only.
    EXPECT_FALSE(t.remove(3));
    auto p = t.remove(8);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->packet_number, 8u);
    EXPECT_EQ(t.bytes_in_flight(), 2000u);
    auto all = t.take_all();
    EXPECT_EQ(numbers(all), (std::vector<std::uint64_t>{7, 9}));
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.bytes_in_flight(), 0u);
    EXPECT_EQ(t.ack_eliciting_in_flight(), 0u);
    EXPECT_EQ(t.largest_sent(), 9u);
}

TEST(SentPacketTable, ANumberRecordedTwiceIsCountedOnce) {
    SentPacketTable t;
    t.add(packet(1, 1000));
    t.add(packet(1, 600));
    // The second add replaces the first, so the total is 600 and not 1600.
    EXPECT_EQ(t.bytes_in_flight(), 600u);
    EXPECT_EQ(t.ack_eliciting_in_flight(), 1u);
}

}  // namespace
}  // namespace kalv::quic
