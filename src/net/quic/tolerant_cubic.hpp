// TolerantCubic: the congestion controller of the status query's
// connections. It wraps our CUBIC and changes two things: small losses do
// not shrink the window (a decaying count of bytes sent and lost decides
// what "small" is, and any loss counts while the RTT shows queueing delay),
// and acknowledgements count as window-limited as soon as half the window
// was in flight. Persistent congestion starts CUBIC over from the initial
// window. Window arithmetic only; no clock, no socket.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/quic/congestion.hpp"
#include "net/quic/cubic.hpp"

namespace kalv::quic {

class TolerantCubic final : public CongestionController {
public:
    // Length of one counting period; the counts halve when a send starts a new one.
    static constexpr Duration period = std::chrono::seconds(2);
    // Losses up to this share of the bytes sent are tolerated...
    static constexpr double tolerated_share = 0.05;
    // ...and never fewer than this many bytes.
    static constexpr double tolerated_floor = 4800;
    // The RTT shows queueing delay when it exceeds the minimum by a quarter
    // of the minimum, and at least by this much.
    static constexpr Duration min_delay_margin = std::chrono::milliseconds(50);

    TolerantCubic(Instant now, std::shared_ptr<const CubicConfig> config, std::uint16_t mtu);

    void on_sent(Instant now, std::uint64_t bytes, std::uint64_t packet_number) override;
    void on_ack(Instant now, Instant sent, std::uint64_t bytes, bool app_limited,
                const RttEstimator& rtt) override;
    void on_end_acks(Instant now, std::uint64_t in_flight, bool app_limited,
                     std::optional<std::uint64_t> largest_acked) override;
    void on_congestion_event(Instant now, Instant sent, bool is_persistent_congestion,
                             std::uint64_t lost_bytes) override;
    void on_mtu_update(std::uint16_t new_mtu) override;

    std::uint64_t window() const override { return cubic_.window(); }
    ControllerMetrics metrics() const override;
    std::unique_ptr<CongestionController> clone() const override;
    std::uint64_t initial_window() const override { return config_->initial_window; }

    // Inner state, for tests and logs.
    Instant epoch() const { return epoch_; }
    const Cubic& cubic() const { return cubic_; }
    double sent_recent() const { return sent_recent_; }
    double lost_recent() const { return lost_recent_; }
    std::uint16_t mtu() const { return mtu_; }
    bool delay_high() const { return delay_high_; }
    bool window_used() const { return window_used_; }

private:
    Instant epoch_;                              // start of the current counting period
    Cubic cubic_;                                // the window arithmetic
    std::shared_ptr<const CubicConfig> config_;  // initial window
    double sent_recent_ = 0;                     // bytes sent, halved each new period
    double lost_recent_ = 0;                     // bytes declared lost, halved each new period
    std::uint16_t mtu_;                          // current path MTU
    bool delay_high_ = false;    // the last acknowledgement saw queueing delay
    bool window_used_ = false;   // the last batch of acks ended with >= half the window in flight
};

// The factory the status query's transport configuration installs.
class TolerantCubicFactory final : public ControllerFactory {
public:
    explicit TolerantCubicFactory(std::shared_ptr<const CubicConfig> config);
    std::unique_ptr<CongestionController> build(Instant now, std::uint16_t current_mtu) const override;
    const std::shared_ptr<const CubicConfig>& config() const { return config_; }

private:
    std::shared_ptr<const CubicConfig> config_;
};

}  // namespace kalv::quic
