// The packets a QUIC connection has sent and not yet seen acknowledged or
// declared lost, one table per packet number space, with the per-space
// recovery state RFC 9002 keeps beside it (largest acknowledged, time of the
// last ack-eliciting packet, loss time). It only records and hands back
// packets; deciding what is lost is loss.hpp's job, and what a packet
// carried is the sender's business (kept opaque in `frames`).
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "net/quic/rtt.hpp"

namespace kalv::quic {

// Packet number spaces, in the order the handshake uses them.
enum class PnSpace : std::uint8_t { initial = 0, handshake = 1, application = 2 };
inline constexpr std::size_t pn_space_count = 3;

struct SentPacket {
    std::uint64_t packet_number = 0;
    Instant time_sent{};
    // Bytes of the datagram the packet took (its share of a coalesced one).
    std::uint64_t size = 0;
    // Carries a frame other than ACK, PADDING or CONNECTION_CLOSE.
    bool ack_eliciting = false;
    // Counts toward bytes in flight (ack-eliciting or PADDING-carrying).
    bool in_flight = false;
    // Whatever the sender needs to send the packet's content again when it
    // is lost; recovery code never looks inside.
    std::any frames;
};

// One ACK range: every packet number from smallest to largest, both included.
struct AckRange {
    std::uint64_t smallest = 0;
    std::uint64_t largest = 0;
};

class SentPacketTable {
public:
    // Records a packet; its number must be above every number recorded before.
    void add(SentPacket packet);
    // Removes and returns the recorded packets that the ranges cover, in
    // increasing packet number; numbers not in the table are skipped. The
    // ranges may come in any order and overlap.
    std::vector<SentPacket> remove_acked(std::span<const AckRange> ranges);
    // Removes and returns one packet (nullopt when it is not recorded).
    std::optional<SentPacket> remove(std::uint64_t packet_number);
    // Removes and returns everything, in increasing packet number.
    std::vector<SentPacket> take_all();

    const std::map<std::uint64_t, SentPacket>& packets() const { return packets_; }
    bool empty() const { return packets_.empty(); }
    // The largest number ever recorded (kept when the packet is gone).
    std::optional<std::uint64_t> largest_sent() const { return largest_sent_; }
    // Ack-eliciting packets still counted in flight, and their bytes.
    std::size_t ack_eliciting_in_flight() const { return ack_eliciting_in_flight_; }
    std::uint64_t bytes_in_flight() const { return bytes_in_flight_; }

    // Per-space recovery state, read and set by loss detection.
    std::optional<std::uint64_t> largest_acked;
    std::optional<Instant> time_of_last_ack_eliciting;
    std::optional<Instant> loss_time;

private:
    void forget(const SentPacket& p);

    std::map<std::uint64_t, SentPacket> packets_;
    std::optional<std::uint64_t> largest_sent_;
    std::size_t ack_eliciting_in_flight_ = 0;
    std::uint64_t bytes_in_flight_ = 0;
};

}  // namespace kalv::quic
