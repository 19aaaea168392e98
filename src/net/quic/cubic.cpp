// CUBIC window arithmetic; see cubic.hpp. Windows are whole bytes; the
// curve is evaluated in segments of one maximum datagram, as the RFCs
// write it, and converted back to bytes.
#include "net/quic/cubic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalv::quic {

namespace {

constexpr std::uint64_t no_threshold = std::numeric_limits<std::uint64_t>::max();

double seconds(Duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

Cubic::Cubic(std::shared_ptr<const CubicConfig> config, std::uint16_t mtu)
    : config_(std::move(config)), mtu_(mtu), window_(config_->initial_window),
      ssthresh_(no_threshold) {}

void Cubic::on_sent(Instant, std::uint64_t, std::uint64_t) {}

void Cubic::on_end_acks(Instant, std::uint64_t, bool, std::optional<std::uint64_t>) {}

void Cubic::start_epoch(Instant now) {
    epoch_start_ = now;
    cwnd_epoch_ = window_;
    if (w_max_ < static_cast<double>(window_)) w_max_ = static_cast<double>(window_);
    // K = cbrt((W_max - cwnd_epoch) / C), in segments; with cwnd_epoch =
    // beta * W_max this is RFC 8312's cbrt(W_max * (1 - beta) / C).
    double mss = mtu_;
    k_ = std::cbrt(std::max(0.0, (w_max_ - static_cast<double>(cwnd_epoch_)) / mss) / c);
}

void Cubic::on_ack(Instant now, Instant sent, std::uint64_t bytes, bool app_limited,
                   const RttEstimator& rtt) {
    // An under-used window is no evidence that a larger one would work.
    if (app_limited) return;
    if (recovery_start_ && sent <= *recovery_start_) return;
    if (window_ < ssthresh_) {
        window_ += bytes;
        return;
    }
    if (!epoch_start_) start_epoch(now);

    const double mss = mtu_;
    const double cwnd = static_cast<double>(window_);
    const double t = seconds(now - *epoch_start_);
    double rtt_s = seconds(rtt.get());
    if (rtt_s <= 0) rtt_s = seconds(timer_granularity);
    const double w_max_seg = w_max_ / mss;
    auto w_cubic = [&](double at) {
        double d = at - k_;
        return (c * d * d * d + w_max_seg) * mss;
    };
    // TCP-friendly estimate: starts at the epoch's window and grows by
    // 3(1 - beta)/(1 + beta) segments per RTT.
    const double alpha = 3.0 * (1.0 - beta) / (1.0 + beta);
    const double w_est = static_cast<double>(cwnd_epoch_) + alpha * (t / rtt_s) * mss;

    double growth = 0;
    if (w_cubic(t) < w_est) {
        if (w_est > cwnd) growth = w_est - cwnd;
    } else {
        double target = std::min(w_cubic(t + rtt_s), 1.5 * cwnd);
        if (target > cwnd) growth = (target - cwnd) / cwnd * static_cast<double>(bytes);
    }
    pending_growth_ += growth;
    double whole = std::floor(pending_growth_);
    if (whole >= 1) {
        window_ += static_cast<std::uint64_t>(whole);
        pending_growth_ -= whole;
    }
}

void Cubic::on_congestion_event(Instant now, Instant sent, bool is_persistent_congestion,
                                std::uint64_t) {
    if (recovery_start_ && sent <= *recovery_start_) return;
    recovery_start_ = now;
    const double cwnd = static_cast<double>(window_);
    // Fast convergence: a loss below the last W_max means the path shrank,
    // so aim lower to leave room for other flows.
    w_max_ = cwnd < w_max_ ? cwnd * (1.0 + beta) / 2.0 : cwnd;
    ssthresh_ = std::max(window_ * 7 / 10, minimum_window());
    window_ = ssthresh_;
    pending_growth_ = 0;
    start_epoch(now);
    if (is_persistent_congestion) {
        // Everything in flight was lost for a long time: start over from the
        // minimum window in slow start, with no recovery period.
        window_ = minimum_window();
        recovery_start_.reset();
        epoch_start_.reset();
    }
}

void Cubic::on_mtu_update(std::uint16_t new_mtu) {
    mtu_ = new_mtu;
    window_ = std::max(window_, minimum_window());
}

ControllerMetrics Cubic::metrics() const {
    ControllerMetrics m;
    m.congestion_window = window_;
    if (ssthresh_ != no_threshold) m.ssthresh = ssthresh_;
    return m;
}

std::unique_ptr<CongestionController> Cubic::clone() const {
    return std::make_unique<Cubic>(*this);
}

CubicFactory::CubicFactory(std::shared_ptr<const CubicConfig> config)
    : config_(std::move(config)) {}

std::unique_ptr<CongestionController> CubicFactory::build(Instant, std::uint16_t current_mtu) const {
    return std::make_unique<Cubic>(config_, current_mtu);
}

}  // namespace kalv::quic
