// The congestion-controller interface of the QUIC transport, and the
// factory the transport configuration installs to build one controller per
// connection. Controllers are pure window arithmetic: they are told about
// sends, acknowledgements and losses with injected times and never send,
// time or retransmit anything themselves.
//
// Call order, as loss.hpp makes the calls:
//   - on_sent for every in-flight packet, when it is sent;
//   - per ACK frame: on_ack for each newly acknowledged in-flight packet
//     (lowest packet number first, bytes in flight already reduced by it),
//     then on_end_acks once with the bytes still in flight, then at most one
//     on_congestion_event for the in-flight packets that ACK declared lost;
//   - from the loss timer: at most one on_congestion_event for the packets
//     its time threshold declared lost;
//   - on_mtu_update whenever the path's maximum datagram size changes.
// The window gates every in-flight packet except probes (see loss.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/quic/rtt.hpp"

namespace kalv::quic {

// What a controller shows of itself, for logs and tests.
struct ControllerMetrics {
    std::uint64_t congestion_window = 0;
    // Slow-start threshold; empty while it is still "infinite".
    std::optional<std::uint64_t> ssthresh;
    // Pacing rate in bytes per second; empty when the controller does not pace.
    std::optional<std::uint64_t> pacing_rate;
};

class CongestionController {
public:
    virtual ~CongestionController() = default;

    // An in-flight packet of `bytes` bytes was sent.
    virtual void on_sent(Instant now, std::uint64_t bytes, std::uint64_t packet_number) = 0;
    // An in-flight packet sent at `sent` of `bytes` bytes was newly
    // acknowledged. `app_limited`: the sender had too little to send to fill
    // the window when it was sent. `rtt` already holds this ACK's sample.
    virtual void on_ack(Instant now, Instant sent, std::uint64_t bytes, bool app_limited,
                        const RttEstimator& rtt) = 0;
    // The last on_ack of one ACK frame was made; `in_flight` is what is
    // still unacknowledged (before this ACK's losses are taken out).
    virtual void on_end_acks(Instant now, std::uint64_t in_flight, bool app_limited,
                             std::optional<std::uint64_t> largest_acked) = 0;
    // In-flight packets were declared lost: `sent` is the send time of the
    // latest of them, `lost_bytes` their total size.
    virtual void on_congestion_event(Instant now, Instant sent, bool is_persistent_congestion,
                                     std::uint64_t lost_bytes) = 0;
    // The path's maximum datagram size changed.
    virtual void on_mtu_update(std::uint16_t new_mtu) = 0;

    // Bytes that may be in flight.
    virtual std::uint64_t window() const = 0;
    virtual ControllerMetrics metrics() const = 0;
    // An independent copy in the same state (shared configuration stays shared).
    virtual std::unique_ptr<CongestionController> clone() const = 0;
    // The window a fresh controller of this kind starts with.
    virtual std::uint64_t initial_window() const = 0;

    // The controller as its own type, for code and tests that know which
    // kind they installed; nullptr when it is another kind.
    template <class T>
    T* as() { return dynamic_cast<T*>(this); }
    template <class T>
    const T* as() const { return dynamic_cast<const T*>(this); }
};

// Builds one controller per connection, when the connection starts.
class ControllerFactory {
public:
    virtual ~ControllerFactory() = default;
    virtual std::unique_ptr<CongestionController> build(Instant now,
                                                        std::uint16_t current_mtu) const = 0;
};

}  // namespace kalv::quic
