// The transport's own CUBIC congestion controller: slow start, the cubic
// window curve of RFC 8312 (with the target clamp and fast convergence of
// RFC 9438), its TCP-friendly estimate, and RFC 9002's recovery period and
// minimum window. Window arithmetic only, in bytes; it never looks at a
// clock or a socket. It does not pace and does not use HyStart.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "net/quic/congestion.hpp"

namespace kalv::quic {

// Shared by a factory and every controller it builds.
struct CubicConfig {
    // The window a connection starts with.
    std::uint64_t initial_window = 12000;
};

class Cubic final : public CongestionController {
public:
    // RFC 8312's constants: multiplicative decrease factor and cubic scale.
    static constexpr double beta = 0.7;
    static constexpr double c = 0.4;

    Cubic(std::shared_ptr<const CubicConfig> config, std::uint16_t mtu);

    void on_sent(Instant now, std::uint64_t bytes, std::uint64_t packet_number) override;
    void on_ack(Instant now, Instant sent, std::uint64_t bytes, bool app_limited,
                const RttEstimator& rtt) override;
    void on_end_acks(Instant now, std::uint64_t in_flight, bool app_limited,
                     std::optional<std::uint64_t> largest_acked) override;
    void on_congestion_event(Instant now, Instant sent, bool is_persistent_congestion,
                             std::uint64_t lost_bytes) override;
    void on_mtu_update(std::uint16_t new_mtu) override;

    std::uint64_t window() const override { return window_; }
    ControllerMetrics metrics() const override;
    std::unique_ptr<CongestionController> clone() const override;
    std::uint64_t initial_window() const override { return config_->initial_window; }

    // Inner state, for tests and logs.
    std::uint64_t ssthresh() const { return ssthresh_; }
    std::uint16_t mtu() const { return mtu_; }
    // Two maximum datagrams: the window never goes below this.
    std::uint64_t minimum_window() const { return 2 * std::uint64_t{mtu_}; }
    // Packets sent at or before this instant belong to the current recovery
    // period: their losses do not shrink the window again and their
    // acknowledgements do not grow it.
    std::optional<Instant> recovery_start() const { return recovery_start_; }
    // W_max of the curve, in bytes, and K, in seconds.
    double w_max() const { return w_max_; }
    double k() const { return k_; }

private:
    void start_epoch(Instant now);

    std::shared_ptr<const CubicConfig> config_;
    std::uint16_t mtu_;
    std::uint64_t window_;
    std::uint64_t ssthresh_;
    std::optional<Instant> recovery_start_;
    // Congestion-avoidance epoch: when it began, the window it began with.
    std::optional<Instant> epoch_start_;
    std::uint64_t cwnd_epoch_ = 0;
    double w_max_ = 0;
    double k_ = 0;
    // Fraction of a byte of window growth not yet added.
    double pending_growth_ = 0;
};

// The transport's default controller factory.
class CubicFactory final : public ControllerFactory {
public:
    explicit CubicFactory(std::shared_ptr<const CubicConfig> config);
    std::unique_ptr<CongestionController> build(Instant now, std::uint16_t current_mtu) const override;
    const std::shared_ptr<const CubicConfig>& config() const { return config_; }

private:
    std::shared_ptr<const CubicConfig> config_;
};

}  // namespace kalv::quic
