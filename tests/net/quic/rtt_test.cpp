#include "net/quic/rtt.hpp"

#include <gtest/gtest.h>

namespace kalv::quic {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(RttEstimator, BeforeAnySampleOnlyTheInitialRttIsKnown) {
    RttEstimator rtt;
    EXPECT_FALSE(rtt.has_sample());
    EXPECT_FALSE(rtt.smoothed().has_value());
    EXPECT_EQ(rtt.latest(), milliseconds(333));
    EXPECT_EQ(rtt.get(), milliseconds(333));
    EXPECT_EQ(rtt.min(), milliseconds(333));
    EXPECT_EQ(rtt.variation(), microseconds(166500));
    // 333 + 4 * 166.5
    EXPECT_EQ(rtt.pto_base(), milliseconds(999));
}

TEST(RttEstimator, SamplesFollowTheSmoothingRules) {
    struct Case {
        Duration latest, ack_delay;
        Duration smoothed, variation, min;
    };
    // Worked by hand: variation = 3/4 var + 1/4 |smoothed - adjusted|,
    // smoothed = 7/8 smoothed + 1/8 adjusted, the ack delay subtracted only
    // when latest >= min + ack delay.
    const Case cases[] = {
        // The first sample sets everything and ignores the ack delay.
        {milliseconds(100), milliseconds(10), milliseconds(100), milliseconds(50), milliseconds(100)},
        // 120 >= 100 + 10: adjusted 110.
        {milliseconds(120), milliseconds(10), microseconds(101250), milliseconds(40), milliseconds(100)},
        // 105 < 100 + 10: the delay is not subtracted.
        {milliseconds(105), milliseconds(10), microseconds(101718), microseconds(30937), milliseconds(100)},
        // A new minimum; 80 < 80 + 5, so adjusted 80.
        {milliseconds(80), milliseconds(5), microseconds(99003), microseconds(28632), milliseconds(80)},
    };
    RttEstimator rtt;
    for (const Case& c : cases) {
        rtt.update(c.latest, c.ack_delay);
        ASSERT_TRUE(rtt.smoothed());
        EXPECT_EQ(std::chrono::duration_cast<microseconds>(*rtt.smoothed()), c.smoothed);
        EXPECT_EQ(std::chrono::duration_cast<microseconds>(rtt.variation()), c.variation);
        EXPECT_EQ(rtt.min(), c.min);
        EXPECT_EQ(rtt.latest(), c.latest);
        EXPECT_EQ(rtt.get(), *rtt.smoothed());
    }
}

TEST(RttEstimator, ProbeBaseNeverAddsLessThanTheGranularity) {
    RttEstimator rtt;
    for (int i = 0; i < 200; ++i) rtt.update(milliseconds(40), Duration::zero());
    EXPECT_EQ(rtt.variation(), Duration::zero());
    EXPECT_EQ(rtt.pto_base(), milliseconds(41));
}

TEST(RttEstimator, AnAbsurdAckDelayIsNotSubtractedAndDoesNotOverflow) {
    RttEstimator rtt;
    rtt.update(milliseconds(100), Duration::zero());
    rtt.update(milliseconds(120), Duration::max());
    // 120 is not subtracted from: 7/8 * 100 + 1/8 * 120.
    EXPECT_EQ(rtt.smoothed(), microseconds(102500));
}

}  // namespace
}  // namespace kalv::quic
