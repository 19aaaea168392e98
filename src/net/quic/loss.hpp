// Loss detection and recovery of one QUIC connection (RFC 9002, client
// side): the sent-packet tables of the three packet number spaces, ACK
// processing with its RTT samples, loss by packet threshold (3) and time
// threshold (9/8 RTT), the probe time-out with back-off (armed before the
// handshake is confirmed even with nothing in flight), persistent
// congestion, and the calls into the congestion controller in the order
// congestion.hpp documents. Sans-IO: every call takes `now`, nothing is sent
// or timed here; the caller sends what the results ask for and calls
// on_timeout when timeout() passes.
//
// How a connection drives it:
//   - on_packet_sent for every packet sent, ACK-only packets included;
//     before sending an in-flight packet ask can_send (probes pass);
//   - on_ack_received for every ACK frame, in the space of the packet that
//     carried it; resend the frames of the packets it returns as lost;
//   - on_timeout when timeout() is reached: resend what it returns as lost,
//     and send `probes` ack-eliciting packets in its space (a PING when
//     there is nothing to resend; an Initial probe is padded);
//   - on_handshake_keys when Handshake keys are installed,
//     on_handshake_confirmed when HANDSHAKE_DONE arrives, discard_space when
//     a space's keys are dropped, on_retry after a valid Retry,
//     set_peer_max_ack_delay from the peer's transport parameters,
//     set_app_limited when the send loop runs out of data with the window
//     open (and clears it when it fills the window), on_mtu_update.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "net/quic/congestion.hpp"
#include "net/quic/rtt.hpp"
#include "net/quic/sent_packets.hpp"
#include "util/result.hpp"

namespace kalv::quic {

// What an ACK frame says, decoded by the caller.
struct AckFrameInfo {
    // Acknowledged packet numbers, as inclusive ranges in any order.
    std::vector<AckRange> ranges;
    // The peer's ACK Delay field, already scaled by its ack_delay_exponent.
    Duration ack_delay{};
};

struct AckOutcome {
    // Newly acknowledged packets, in increasing packet number.
    std::vector<SentPacket> acked;
    // Packets this ACK showed to be lost, in increasing packet number.
    std::vector<SentPacket> lost;
    // The ACK gave an RTT sample.
    bool rtt_sampled = false;
    // The losses amounted to persistent congestion.
    bool persistent_congestion = false;
};

struct TimeoutOutcome {
    PnSpace space = PnSpace::initial;
    // Packets the time threshold declared lost, in increasing packet number.
    std::vector<SentPacket> lost;
    // Ack-eliciting packets to send now in `space`, whatever the window.
    std::size_t probes = 0;
};

class LossRecovery {
public:
    static constexpr std::uint64_t packet_threshold = 3;  // kPacketThreshold
    static constexpr int time_threshold_num = 9;          // kTimeThreshold = 9/8
    static constexpr int time_threshold_den = 8;
    static constexpr int persistent_congestion_threshold = 3;
    static constexpr Duration default_max_ack_delay = std::chrono::milliseconds(25);

    // Builds the connection's controller from `factory` at `now` for the
    // path's current maximum datagram size; the factory is kept for a Retry.
    LossRecovery(std::shared_ptr<const ControllerFactory> factory, Instant now, std::uint16_t mtu,
                 Duration initial_rtt = default_initial_rtt);

    // Records a sent packet; its time_sent is set to `now`. Packets for a
    // discarded space are not recorded.
    void on_packet_sent(PnSpace space, SentPacket packet, Instant now);
    // Processes one ACK frame received in `space`. Fails (the connection
    // should close with PROTOCOL_VIOLATION) when it acknowledges a packet
    // number never sent in that space, or a range is malformed.
    Result<AckOutcome> on_ack_received(PnSpace space, const AckFrameInfo& ack, Instant now);
    // When on_timeout should be called; empty when no timer is armed.
    std::optional<Instant> timeout() const { return timer_; }
    // The loss-detection timer fired. Called before timeout() it does nothing.
    TimeoutOutcome on_timeout(Instant now);

    // The keys of `space` are gone: its packets leave bytes in flight
    // without any congestion signal and are returned; the back-off restarts.
    std::vector<SentPacket> discard_space(PnSpace space, Instant now);
    // A Retry was accepted: the Initial packets sent so far are returned
    // (their CRYPTO data goes out again in new packets), and the RTT
    // estimate, the back-off, the timers and the controller start over.
    // Packet numbers keep counting.
    std::vector<SentPacket> on_retry(Instant now);
    void on_handshake_keys() { has_handshake_keys_ = true; }
    void on_handshake_confirmed(Instant now);
    // The peer's max_ack_delay transport parameter (25 ms until it is known).
    void set_peer_max_ack_delay(Duration max_ack_delay);
    void set_app_limited(bool app_limited) { app_limited_ = app_limited; }
    void on_mtu_update(std::uint16_t mtu);

    // Whether an in-flight packet of `bytes` bytes may be sent now: the
    // window allows it, or a probe is owed (probes ignore the window).
    // ACK-only packets are never held back.
    bool can_send(std::uint64_t bytes) const;
    // Probes still owed from the last probe time-out, and their space. Each
    // ack-eliciting in-flight packet sent counts as one; a newly
    // acknowledged packet cancels the rest.
    std::size_t probes_owed() const { return probes_owed_; }
    PnSpace probe_space() const { return probe_space_; }

    std::uint64_t bytes_in_flight() const;
    const RttEstimator& rtt() const { return rtt_; }
    CongestionController& controller() { return *controller_; }
    const CongestionController& controller() const { return *controller_; }
    std::uint32_t pto_count() const { return pto_count_; }
    // The probe time-out without back-off: smoothed + max(4 var, 1 ms) +
    // the peer's max_ack_delay (for the idle time-out's 3 x PTO floor).
    Duration current_pto() const;
    const SentPacketTable& table(PnSpace space) const { return tables_[index(space)]; }
    bool handshake_confirmed() const { return handshake_confirmed_; }
    // For a client: the server has our address validated once it
    // acknowledged a Handshake packet or the handshake is confirmed.
    bool peer_completed_address_validation() const { return peer_validated_ || handshake_confirmed_; }

private:
    static std::size_t index(PnSpace s) { return static_cast<std::size_t>(s); }
    SentPacketTable& tab(PnSpace s) { return tables_[index(s)]; }
    std::size_t ack_eliciting_in_flight() const;
    std::pair<std::optional<Instant>, PnSpace> earliest_loss_time() const;
    std::pair<std::optional<Instant>, PnSpace> pto_time_and_space(Instant now) const;
    std::vector<SentPacket> detect_lost(PnSpace space, Instant now, bool& persistent);
    bool report_losses(const std::vector<SentPacket>& lost, Instant now, bool persistent);
    void set_timer(Instant now);

    std::shared_ptr<const ControllerFactory> factory_;
    std::uint16_t mtu_;
    Duration initial_rtt_;
    RttEstimator rtt_;
    std::unique_ptr<CongestionController> controller_;
    std::array<SentPacketTable, pn_space_count> tables_;
    std::array<bool, pn_space_count> discarded_{};
    std::optional<Instant> first_rtt_sample_;
    std::optional<Instant> timer_;
    std::uint32_t pto_count_ = 0;
    std::size_t probes_owed_ = 0;
    PnSpace probe_space_ = PnSpace::initial;
    Duration max_ack_delay_ = default_max_ack_delay;
    bool has_handshake_keys_ = false;
    bool handshake_confirmed_ = false;
    bool peer_validated_ = false;
    bool app_limited_ = false;
};

}  // namespace kalv::quic
