#include "net/quic/cubic.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kalv::quic {
namespace {

using std::chrono::milliseconds;

const Instant t0 = Instant{} + std::chrono::hours(1);
Instant at_ms(double ms) {
    return t0 + std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms));
}

RttEstimator rtt_of(Duration sample) {
    RttEstimator rtt;
    rtt.update(sample, Duration::zero());
    return rtt;
}

std::shared_ptr<const CubicConfig> config() { return std::make_shared<CubicConfig>(); }

TEST(Cubic, StartsAtTheInitialWindowWithNoThreshold) {
    Cubic cubic(config(), 1200);
    EXPECT_EQ(cubic.window(), 12000u);
    EXPECT_EQ(cubic.initial_window(), 12000u);
    EXPECT_FALSE(cubic.metrics().ssthresh);
    EXPECT_FALSE(cubic.metrics().pacing_rate);
    EXPECT_EQ(cubic.metrics().congestion_window, 12000u);
    EXPECT_FALSE(cubic.recovery_start());
}

TEST(Cubic, SlowStartGrowsByTheBytesAcknowledgedUnlessApplicationLimited) {
    Cubic cubic(config(), 1200);
    auto rtt = rtt_of(milliseconds(100));
    for (int i = 0; i < 3; ++i) cubic.on_ack(at_ms(100), at_ms(0), 1200, false, rtt);
    EXPECT_EQ(cubic.window(), 15600u);
    cubic.on_ack(at_ms(100), at_ms(0), 1200, true, rtt);
    EXPECT_EQ(cubic.window(), 15600u);
}

// A controller that grew to 15600 bytes and then lost a packet at t0.
Cubic after_first_loss() {
    Cubic cubic(config(), 1200);
    auto rtt = rtt_of(milliseconds(100));
    for (int i = 0; i < 3; ++i) cubic.on_ack(at_ms(-50), at_ms(-150), 1200, false, rtt);
    cubic.on_congestion_event(at_ms(0), at_ms(-1), false, 1200);
    return cubic;
}

TEST(Cubic, LossSetsWmaxThresholdAndKAndOpensARecoveryPeriod) {
    Cubic cubic = after_first_loss();
    // W_max = cwnd; ssthresh = cwnd * beta; K = cbrt(W_max (1 - beta) / C) in segments.
    EXPECT_DOUBLE_EQ(cubic.w_max(), 15600.0);
    EXPECT_EQ(cubic.ssthresh(), 10920u);
    EXPECT_EQ(cubic.window(), 10920u);
    EXPECT_NEAR(cubic.k(), std::cbrt(13.0 * 0.3 / 0.4), 1e-12);
    EXPECT_NEAR(cubic.k(), 2.1363293408, 1e-9);
    EXPECT_EQ(cubic.recovery_start(), at_ms(0));
    EXPECT_EQ(cubic.metrics().ssthresh, 10920u);

    // Packets sent before the recovery started neither shrink nor grow the window.
    auto rtt = rtt_of(milliseconds(100));
    cubic.on_congestion_event(at_ms(10), at_ms(0), false, 1200);
    cubic.on_ack(at_ms(10), at_ms(-5), 1200, false, rtt);
    EXPECT_EQ(cubic.window(), 10920u);

    // A loss of a packet sent after it starts a new reduction, with fast
    // convergence: W_max = cwnd (1 + beta) / 2.
    cubic.on_congestion_event(at_ms(20), at_ms(1), false, 1200);
    EXPECT_DOUBLE_EQ(cubic.w_max(), 10920.0 * 0.85);
    EXPECT_EQ(cubic.ssthresh(), 7644u);
    EXPECT_EQ(cubic.window(), 7644u);
    EXPECT_NEAR(cubic.k(), std::cbrt((9282.0 - 7644.0) / 1200.0 / 0.4), 1e-12);
    EXPECT_EQ(cubic.recovery_start(), at_ms(20));
}

TEST(Cubic, CongestionAvoidanceFollowsTheCubicCurveAtChosenPoints) {
    // RTT 500 ms keeps the TCP-friendly estimate below the curve here.
    auto rtt = rtt_of(milliseconds(500));
    Cubic cubic = after_first_loss();
    const double k = std::cbrt(9.75);
    auto w_cubic = [&](double t) { return (0.4 * std::pow(t - k, 3) + 13.0) * 1200.0; };
    auto w_est = [&](double t) { return 10920.0 + 3 * 0.3 / 1.7 * (t / 0.5) * 1200.0; };

    // Concave region, t = 2 s: W_cubic(2) = 15598.78 >= W_est(2) = 13461.18;
    // the window moves (W_cubic(t + RTT) - cwnd) / cwnd per segment acked.
    ASSERT_GE(w_cubic(2.0), w_est(2.0));
    EXPECT_NEAR(w_cubic(2.5), 15623.0869, 1e-3);
    cubic.on_ack(at_ms(2000), at_ms(1500), 1200, false, rtt);
    // 10920 + (15623.0869 - 10920) / 10920 * 1200 = 10920 + 516.82
    EXPECT_EQ(cubic.window(), 11436u);

    // Convex region, t = 4 s: W_cubic(4.5) = 21938.7 is above 1.5 cwnd, so
    // the target is clamped to 17154: growth (17154 - 11436) / 11436 * 1200 = 600.
    ASSERT_GE(w_cubic(4.0), w_est(4.0));
    ASSERT_GT(w_cubic(4.5), 1.5 * 11436);
    cubic.on_ack(at_ms(4000), at_ms(3500), 1200, false, rtt);
    EXPECT_EQ(cubic.window(), 12036u);
}

TEST(Cubic, TcpFriendlyRegionJumpsToTheEstimate) {
    // RTT 100 ms, t = 1 s: W_cubic(1) = 14895.7 < W_est(1) = 10920 + 0.5294 * 10 * 1200 = 17272.94.
    auto rtt = rtt_of(milliseconds(100));
    Cubic cubic = after_first_loss();
    cubic.on_ack(at_ms(1000), at_ms(900), 1200, false, rtt);
    EXPECT_EQ(cubic.window(), 17272u);
}

TEST(Cubic, ApplicationLimitedAcksDoNotGrowInCongestionAvoidance) {
    auto rtt = rtt_of(milliseconds(500));
    Cubic cubic = after_first_loss();
    cubic.on_ack(at_ms(2000), at_ms(1500), 1200, true, rtt);
    EXPECT_EQ(cubic.window(), 10920u);
}

TEST(Cubic, PersistentCongestionDropsToTheMinimumWindowInSlowStart) {
    Cubic cubic = after_first_loss();
    cubic.on_congestion_event(at_ms(5000), at_ms(4000), true, 6000);
    EXPECT_EQ(cubic.window(), 2400u);
    EXPECT_EQ(cubic.ssthresh(), 7644u);
    EXPECT_FALSE(cubic.recovery_start());
    // No recovery period: an ack of any packet grows the window again.
    auto rtt = rtt_of(milliseconds(100));
    cubic.on_ack(at_ms(5100), at_ms(3000), 1200, false, rtt);
    EXPECT_EQ(cubic.window(), 3600u);
}

TEST(Cubic, NeverBelowTwoDatagramsAndMtuUpdatesRaiseTheFloor) {
    Cubic cubic(config(), 1200);
    for (int i = 0; i < 10; ++i) cubic.on_congestion_event(at_ms(10.0 * i + 5), at_ms(10.0 * i + 1), false, 1200);
    EXPECT_EQ(cubic.window(), 2400u);
    EXPECT_EQ(cubic.ssthresh(), 2400u);
    cubic.on_mtu_update(1500);
    EXPECT_EQ(cubic.mtu(), 1500);
    EXPECT_EQ(cubic.minimum_window(), 3000u);
    EXPECT_EQ(cubic.window(), 3000u);
    // A larger window is kept as it is.
    Cubic big(config(), 1200);
    big.on_mtu_update(1500);
    EXPECT_EQ(big.window(), 12000u);
}

TEST(Cubic, CloneIsIndependentAndFactoryUsesTheSharedConfiguration) {
    auto cfg = std::make_shared<CubicConfig>(CubicConfig{20000});
    CubicFactory factory(cfg);
    auto controller = factory.build(t0, 1200);
    ASSERT_NE(controller->as<Cubic>(), nullptr);
    EXPECT_EQ(controller->window(), 20000u);
    auto copy = controller->clone();
    controller->on_congestion_event(at_ms(1), at_ms(0), false, 1200);
    EXPECT_EQ(controller->window(), 14000u);
    EXPECT_EQ(copy->window(), 20000u);
    EXPECT_EQ(copy->initial_window(), 20000u);
}

}  // namespace
}  // namespace kalv::quic
