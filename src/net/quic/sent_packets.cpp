// Sent-packet table bookkeeping; see sent_packets.hpp.
#include "net/quic/sent_packets.hpp"

#include <algorithm>
#include <utility>

namespace kalv::quic {

void SentPacketTable::add(SentPacket packet) {
    // A number used twice replaces the old record instead of counting twice.
    if (auto old = packets_.find(packet.packet_number); old != packets_.end()) forget(old->second);
    if (!largest_sent_ || packet.packet_number > *largest_sent_) largest_sent_ = packet.packet_number;
    if (packet.in_flight) {
        bytes_in_flight_ += packet.size;
        if (packet.ack_eliciting) ++ack_eliciting_in_flight_;
    }
    std::uint64_t pn = packet.packet_number;
    packets_.insert_or_assign(pn, std::move(packet));
}

void SentPacketTable::forget(const SentPacket& p) {
    if (!p.in_flight) return;
    bytes_in_flight_ -= std::min(bytes_in_flight_, p.size);
    if (p.ack_eliciting && ack_eliciting_in_flight_ > 0) --ack_eliciting_in_flight_;
}

std::vector<SentPacket> SentPacketTable::remove_acked(std::span<const AckRange> ranges) {
    std::vector<SentPacket> out;
    for (const AckRange& r : ranges) {
        if (r.smallest > r.largest) continue;
        // Each range only walks the packets it covers, so a huge range from
        // the peer costs no more than the table's size.
        auto it = packets_.lower_bound(r.smallest);
        while (it != packets_.end() && it->first <= r.largest) {
            forget(it->second);
            out.push_back(std::move(it->second));
            it = packets_.erase(it);
        }
    }
    std::sort(out.begin(), out.end(), [](const SentPacket& a, const SentPacket& b) {
        return a.packet_number < b.packet_number;
    });
    return out;
}

std::optional<SentPacket> SentPacketTable::remove(std::uint64_t packet_number) {
    auto it = packets_.find(packet_number);
    if (it == packets_.end()) return std::nullopt;
    forget(it->second);
    SentPacket p = std::move(it->second);
    packets_.erase(it);
    return p;
}

std::vector<SentPacket> SentPacketTable::take_all() {
    std::vector<SentPacket> out;
    out.reserve(packets_.size());
    for (auto& [pn, p] : packets_) out.push_back(std::move(p));
    packets_.clear();
    bytes_in_flight_ = 0;
    ack_eliciting_in_flight_ = 0;
    return out;
}

}  // namespace kalv::quic
