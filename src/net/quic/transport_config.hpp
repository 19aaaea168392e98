// Settings of the QUIC client transport, with the transport's own
// defaults. The status query changes a few of them (net/tls/status_config).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "net/quic/congestion.hpp"

namespace kalv::quic {

struct TransportConfig {
    // Idle time-out offered to the peer; the connection uses the smaller
    // of both sides' values. Zero: none.
    Duration max_idle_timeout = std::chrono::seconds(30);
    // A PING after this long without sending anything the peer must
    // acknowledge, so an idle connection stays open. Empty: none.
    std::optional<Duration> keep_alive_interval;
    // Buffers for unreliable datagrams. This transport does not offer the
    // datagram extension, so they only record the setting.
    std::size_t datagram_receive_buffer = 1250000;
    std::size_t datagram_send_buffer = 1048576;
    // Builds the connection's congestion controller; CUBIC when empty.
    std::shared_ptr<const ControllerFactory> congestion_controller_factory;
    // Flow control offered to the peer.
    std::uint64_t stream_receive_window = 1250000;
    std::uint64_t receive_window = 15625000;
    std::uint64_t max_concurrent_bidi_streams = 100;
    std::uint64_t max_concurrent_uni_streams = 100;
    // RTT assumed before the first sample.
    Duration initial_rtt = std::chrono::milliseconds(333);
    // Largest UDP payload sent; 1200 is safe on every path.
    std::size_t max_datagram_size = 1200;
};

}  // namespace kalv::quic
