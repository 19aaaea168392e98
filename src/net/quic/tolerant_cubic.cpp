// TolerantCubic's bookkeeping around CUBIC; see tolerant_cubic.hpp.
#include "net/quic/tolerant_cubic.hpp"

#include <algorithm>

namespace kalv::quic {

TolerantCubic::TolerantCubic(Instant now, std::shared_ptr<const CubicConfig> config,
                             std::uint16_t mtu)
    : epoch_(now), cubic_(config, mtu), config_(std::move(config)), mtu_(mtu) {}

void TolerantCubic::on_sent(Instant now, std::uint64_t bytes, std::uint64_t) {
    // A clock that went backwards counts as no time passed.
    if (now > epoch_ && now - epoch_ >= period) {
        epoch_ = now;
        sent_recent_ *= 0.5;
        lost_recent_ *= 0.5;
    }
    sent_recent_ += static_cast<double>(bytes);
}

void TolerantCubic::on_ack(Instant now, Instant sent, std::uint64_t bytes, bool app_limited,
                           const RttEstimator& rtt) {
    const Duration r = rtt.get();
    const Duration m = rtt.min();
    const Duration margin = std::max<Duration>(m / 4, min_delay_margin);
    delay_high_ = r > m + margin;
    cubic_.on_ack(now, sent, bytes, app_limited && !window_used_, rtt);
}

void TolerantCubic::on_end_acks(Instant, std::uint64_t in_flight, bool,
                                std::optional<std::uint64_t>) {
    window_used_ = in_flight >= cubic_.window() / 2;
}

void TolerantCubic::on_congestion_event(Instant now, Instant sent, bool is_persistent_congestion,
                                        std::uint64_t lost_bytes) {
    lost_recent_ += static_cast<double>(lost_bytes);
    if (is_persistent_congestion) {
        cubic_ = Cubic(config_, mtu_);
        delay_high_ = false;
        sent_recent_ = 0;
        lost_recent_ = 0;
        return;
    }
    const double tolerance = std::max(sent_recent_ * tolerated_share, tolerated_floor);
    if (!delay_high_ && lost_recent_ <= tolerance) return;
    cubic_.on_congestion_event(now, sent, false, lost_bytes);
}

void TolerantCubic::on_mtu_update(std::uint16_t new_mtu) {
    mtu_ = new_mtu;
    cubic_.on_mtu_update(new_mtu);
}

ControllerMetrics TolerantCubic::metrics() const {
    ControllerMetrics m = cubic_.metrics();
    m.pacing_rate.reset();
    return m;
}

std::unique_ptr<CongestionController> TolerantCubic::clone() const {
    return std::make_unique<TolerantCubic>(*this);
}

TolerantCubicFactory::TolerantCubicFactory(std::shared_ptr<const CubicConfig> config)
    : config_(std::move(config)) {}

std::unique_ptr<CongestionController> TolerantCubicFactory::build(Instant now,
                                                                  std::uint16_t current_mtu) const {
    return std::make_unique<TolerantCubic>(now, config_, current_mtu);
}

}  // namespace kalv::quic
