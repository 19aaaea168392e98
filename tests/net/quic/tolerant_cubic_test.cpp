/*
 * Drives a congestion controller that wraps CUBIC through scripted events and checks its window,
 * its recent sent and lost byte counts and its two flags. Small functions build the events, others
 * attach the expectations, and one parameterised test plays a table of named scripts, keeping a
 * single controller and RTT estimator from the first step of a script to its last. A separate test
 * covers the factory, the metrics and cloning.
 */
#include "net/quic/tolerant_cubic.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalv::quic {
namespace {

using std::chrono::milliseconds;

// Scripted times are offsets from this point, so offset 0 is still an hour later than a default
// Instant.
const Instant t0 = Instant{} + std::chrono::hours(1);
Instant at_us(std::int64_t us) { return t0 + std::chrono::microseconds(us); }
// Microseconds in a millisecond, as a plain integer: 5 * ms is the offset 5000, which at_us turns
// into a time point.
constexpr std::int64_t ms = 1000;

// One scripted event and the state expected after it (-1: not checked).
struct Step {
    // The operation decides which of the next fields are read; the script runner ignores the rest.
    enum Op { send, sample, ack, end_acks, loss, persistent, mtu } op;
    std::int64_t at_us = 0;       // when it happens
    std::uint64_t bytes = 0;      // sent, acked or lost; bytes in flight for end_acks; MTU
    std::int64_t sent_us = 0;     // for ack and loss: when the packet was sent
    bool app_limited = false;     // for ack
    std::int64_t sample_us = 0;   // for sample: an RTT sample fed to the estimator
    // Zero is a real expectation for the counts and flags below, so -1 stands for unchecked in all
    // five fields.
    std::int64_t window = -1;
    double sent_recent = -1;
    double lost_recent = -1;
    // An int rather than a bool to hold three states: -1 not checked, 0 expected false, 1 expected
    // true.
    int delay_high = -1;
    int window_used = -1;
};

Step send_(std::int64_t at, std::uint64_t bytes) { return {Step::send, at, bytes}; }
Step sample_(std::int64_t rtt) { Step s{Step::sample}; s.sample_us = rtt; return s; }
// The send time comes before the size in the arguments of ack_, loss_ and persistent_, while Step
// stores bytes before sent_us, so the brace lists put them the other way round.
Step ack_(std::int64_t at, std::int64_t sent, std::uint64_t bytes, bool app_limited = false) {
    Step s{Step::ack, at, bytes, sent}; s.app_limited = app_limited; return s;
}
Step end_(std::int64_t at, std::uint64_t in_flight) { return {Step::end_acks, at, in_flight}; }
Step loss_(std::int64_t at, std::int64_t sent, std::uint64_t bytes) { return {Step::loss, at, bytes, sent}; }
Step persistent_(std::int64_t at, std::int64_t sent, std::uint64_t bytes) { return {Step::persistent, at, bytes, sent}; }
Step mtu_(std::uint64_t mtu) { return {Step::mtu, 0, mtu}; }

// These four take the step by value and return the changed copy, so they can be nested:
// window(counts(loss_(...), 50000, 4801), 8400) is one loss event with three expectations, checked
// after the event has been applied.
Step window(Step s, std::int64_t w) { s.window = w; return s; }
Step counts(Step s, double sent, double lost) { s.sent_recent = sent; s.lost_recent = lost; return s; }
Step delay(Step s, bool high) { s.delay_high = high; return s; }
Step used(Step s, bool u) { s.window_used = u; return s; }

struct Case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share one.
    std::string name;
    // The steps build on each other. With 50000 bytes sent, 5 % would be 2500, yet losses of 2400
    // and then 4800 in total leave the window at 12000, and the next single byte cuts it to 8400.
    // With 200000 sent the limit is 10000, again still tolerated when met exactly.
    std::vector<Step> steps;
};

// CUBIC's reductions from 12000 bytes: 12000 * 0.7 = 8400, 8400 * 0.7 = 5880.
const std::vector<Case> cases = {
    {"five_percent_floor_of_4800_bytes",
     {sample_(100 * ms), send_(0, 50000),
      window(counts(loss_(10 * ms, 1 * ms, 2400), 50000, 2400), 12000),
      window(counts(loss_(20 * ms, 2 * ms, 2400), 50000, 4800), 12000),
      window(counts(loss_(30 * ms, 3 * ms, 1), 50000, 4801), 8400)}},
    {"five_percent_of_200000_bytes_is_10000",
     {sample_(100 * ms), send_(0, 200000),
      window(loss_(10 * ms, 1 * ms, 6000), 12000),
      window(counts(loss_(20 * ms, 2 * ms, 4000), 200000, 10000), 12000),
      window(loss_(30 * ms, 3 * ms, 1), 8400)}},
    {"over_the_tolerance_every_loss_counts_until_sending_or_halving_brings_it_back",
     {sample_(100 * ms), send_(0, 50000),
      window(loss_(10 * ms, 1 * ms, 6000), 8400),
      window(loss_(20 * ms, 11 * ms, 1200), 5880),
      // More sending: 5 % of 160000 is 8000, above the 7200 lost.
      send_(25 * ms, 110000),
      window(counts(loss_(30 * ms, 21 * ms, 700), 160000, 7900), 5880),
      // The halving at a new period: 84500 sent, 4250 lost, under the floor.
      counts(send_(2025 * ms, 4500), 84500, 3950),
      window(counts(loss_(2030 * ms, 2026 * ms, 300), 84500, 4250), 5880)}},
    {"queueing_delay_makes_the_first_loss_count",
     // Samples 100 then 1700 ms: smoothed 300, minimum 100, margin 50.
     {sample_(100 * ms), sample_(1700 * ms), send_(0, 50000),
      delay(ack_(5 * ms, 0, 1200), true),
      // The ack grew the window to 13200 in slow start: 13200 * 0.7.
      window(counts(loss_(10 * ms, 6 * ms, 1200), 50000, 1200), 9240)}},
    {"a_later_ack_without_delay_clears_it",
     {sample_(100 * ms), sample_(1700 * ms), send_(0, 50000),
      delay(ack_(5 * ms, 0, 1200), true),
      // Ten samples of 100 ms bring smoothed to 100 + 200 * (7/8)^10 = 152.6:
      // still delay; the eleventh to 146.0.
      sample_(100 * ms), sample_(100 * ms), sample_(100 * ms), sample_(100 * ms), sample_(100 * ms),
      sample_(100 * ms), sample_(100 * ms), sample_(100 * ms), sample_(100 * ms), sample_(100 * ms),
      delay(ack_(6 * ms, 0, 1200), true), sample_(100 * ms),
      delay(ack_(7 * ms, 0, 1200), false),
      window(loss_(10 * ms, 8 * ms, 1200), 15600)}},
    {"margin_is_a_quarter_of_a_400_ms_minimum_exact_boundary",
     // 400 then 1200 ms: smoothed exactly 500 = 400 + 100.
     {sample_(400 * ms), sample_(1200 * ms), delay(ack_(5 * ms, 0, 1200), false)}},
    {"just_over_the_400_ms_boundary_is_delay",
     // 400 then 1200.008 ms: smoothed 500.001 ms.
     {sample_(400 * ms), sample_(1200008), delay(ack_(5 * ms, 0, 1200), true)}},
    {"margin_is_at_least_50_ms",
     // 100 then 500 ms: smoothed exactly 150 = 100 + 50 (a quarter would be 25).
     {sample_(100 * ms), sample_(500 * ms), delay(ack_(5 * ms, 0, 1200), false)}},
    {"just_over_the_50_ms_margin_is_delay",
     {sample_(100 * ms), sample_(500008), delay(ack_(5 * ms, 0, 1200), true)}},
    {"persistent_congestion_resets_to_12000_and_clears_both_counts",
     {sample_(100 * ms), sample_(1700 * ms), send_(0, 50000),
      ack_(5 * ms, 0, 8000), ack_(6 * ms, 0, 8000),
      window(delay(ack_(7 * ms, 0, 8000), true), 36000),
      window(persistent_(10 * ms, 8 * ms, 24000), 12000),
      window(counts(delay(persistent_(10 * ms, 8 * ms, 0), false), 0, 0), 12000),
      // Slow start again, no recovery period left behind.
      window(ack_(11 * ms, 0, 1200), 13200)}},
    {"half_the_window_in_flight_makes_acks_window_limited",
     {sample_(100 * ms), used(end_(1 * ms, 6000), true),
      window(ack_(5 * ms, 0, 1200, true), 13200)}},
    {"less_than_half_in_flight_leaves_the_application_limit",
     {sample_(100 * ms), used(end_(1 * ms, 5999), false),
      window(ack_(5 * ms, 0, 1200, true), 12000),
      window(ack_(6 * ms, 0, 1200, false), 13200)}},
    {"counts_halve_at_two_seconds_not_before",
     {counts(send_(0, 1000), 1000, 0), loss_(1 * ms, 0, 400),
      counts(send_(1900 * ms, 1000), 2000, 400),
      counts(send_(1999999, 1000), 3000, 400),
      counts(send_(2000 * ms, 1000), 2500, 200),
      // The new period counts from 2.0 s.
      counts(send_(3999 * ms, 500), 3000, 200),
      counts(send_(4000 * ms, 500), 2000, 100)}},
    {"a_clock_that_went_backwards_is_no_time",
     // The first send starts a new period at 3 s; the one at 1 s changes nothing.
     {counts(send_(3000 * ms, 1000), 1000, 0), counts(send_(1000 * ms, 1000), 2000, 0),
      counts(send_(4999 * ms, 1000), 3000, 0), counts(send_(5000 * ms, 1000), 2500, 0)}},
    {"mtu_update_reaches_cubic",
     {mtu_(1500), window(loss_(10 * ms, 1 * ms, 20000), 8400),
      window(loss_(20 * ms, 11 * ms, 1), 5880), window(loss_(30 * ms, 21 * ms, 1), 4116),
      window(loss_(40 * ms, 31 * ms, 1), 3000)}},
};

class TolerantCubicTable : public testing::TestWithParam<Case> {};

TEST_P(TolerantCubicTable, Script) {
    TolerantCubicFactory factory(std::make_shared<CubicConfig>());
    // The build time is where the first two-second period starts: a send at offset 1999999 still
    // adds to the full counts, and one at 2000000 halves them first, so 3000 sent becomes 1500 +
    // 1000 = 2500.
    auto controller = factory.build(t0, 1200);
    auto* tc = controller->as<TolerantCubic>();
    ASSERT_NE(tc, nullptr);
    // Only the sample steps feed the estimator, and only on_ack is handed it. A sample therefore
    // shows in delay_high no sooner than the next ack, and a loss is judged by what the last ack
    // saw.
    RttEstimator rtt;
    int index = 0;
    for (const Step& s : GetParam().steps) {
        // All steps run through the same lines, so without the index, which counts from 0, a
        // failure would not tell which step it belongs to.
        SCOPED_TRACE("step " + std::to_string(index++));
        switch (s.op) {
        case Step::send: controller->on_sent(at_us(s.at_us), s.bytes, 0); break;
        // With no ack delay the sample is smoothed as it is: 100 ms and then 1700 ms give 7/8 *
        // 100 + 1/8 * 1700 = 300 ms.
        case Step::sample: rtt.update(std::chrono::microseconds(s.sample_us), Duration::zero()); break;
        case Step::ack:
            controller->on_ack(at_us(s.at_us), at_us(s.sent_us), s.bytes, s.app_limited, rtt);
            break;
        // Here bytes is what remains in flight. Against a window of 12000, 6000 counts as using it
        // and 5999 does not, and that result decides whether a later application-limited ack may
        // grow the window.
        case Step::end_acks: controller->on_end_acks(at_us(s.at_us), s.bytes, true, std::nullopt); break;
        case Step::loss: controller->on_congestion_event(at_us(s.at_us), at_us(s.sent_us), false, s.bytes); break;
        // Differs from a plain loss only in the flag. It takes the window back to 12000 and clears
        // both counts and the delay flag, whatever the number of bytes.
        case Step::persistent: controller->on_congestion_event(at_us(s.at_us), at_us(s.sent_us), true, s.bytes); break;
        case Step::mtu: controller->on_mtu_update(static_cast<std::uint16_t>(s.bytes)); break;
        }
        // The check has to come before the cast: -1 turned into an unsigned value would be
        // compared as a huge window.
        if (s.window >= 0) {
            EXPECT_EQ(controller->window(), static_cast<std::uint64_t>(s.window));
        }
        if (s.sent_recent >= 0) {
            EXPECT_DOUBLE_EQ(tc->sent_recent(), s.sent_recent);
        }
        if (s.lost_recent >= 0) {
            EXPECT_DOUBLE_EQ(tc->lost_recent(), s.lost_recent);
        }
        if (s.delay_high >= 0) {
            EXPECT_EQ(tc->delay_high(), s.delay_high == 1);
        }
        if (s.window_used >= 0) {
            EXPECT_EQ(tc->window_used(), s.window_used == 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TolerantCubicTable, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(TolerantCubic, FactoryStateAndTheOperationsAroundTheWindow) {
    auto cfg = std::make_shared<CubicConfig>();
    TolerantCubicFactory factory(cfg);
    // Values other than those of the scripts, so the checks below show that the time and MTU given
    // to build reach both the wrapper and the CUBIC inside it.
    auto controller = factory.build(at_us(5), 1350);
    auto* tc = controller->as<TolerantCubic>();
    ASSERT_NE(tc, nullptr);
    // The cast finds the controller's own type and not the one it wraps; the inner CUBIC is
    // reached through cubic().
    EXPECT_EQ(controller->as<Cubic>(), nullptr);
    EXPECT_EQ(tc->epoch(), at_us(5));
    EXPECT_EQ(tc->mtu(), 1350);
    EXPECT_EQ(tc->cubic().mtu(), 1350);
    EXPECT_EQ(tc->sent_recent(), 0);
    EXPECT_EQ(tc->lost_recent(), 0);
    EXPECT_FALSE(tc->delay_high());
    EXPECT_FALSE(tc->window_used());
    // The same 12000 as with an MTU of 1200, so the larger MTU does not raise the starting window.
    EXPECT_EQ(controller->window(), 12000u);
    EXPECT_EQ(controller->initial_window(), 12000u);
    // No threshold exists until a first reduction; the loss below sets it to 8400.
    EXPECT_FALSE(controller->metrics().ssthresh);
    EXPECT_FALSE(controller->metrics().pacing_rate);

    // Sends are counted but CUBIC is not told; a loss over the tolerance
    // shows CUBIC's window and threshold in the metrics.
    controller->on_sent(at_us(10), 1200, 0);
    // 5 % of the 1200 bytes sent is only 60, so the floor of 4800 applies. 6000 is above it and
    // the cut goes through: 12000 * 0.7 = 8400.
    controller->on_congestion_event(at_us(20), at_us(10), false, 6000);
    EXPECT_EQ(controller->metrics().congestion_window, 8400u);
    EXPECT_EQ(controller->metrics().ssthresh, 8400u);

    // A clone is independent and shares the configuration.
    auto copy = controller->clone();
    // Persistent congestion resets the original only. The copy still has the reduced window and
    // the 6000 lost bytes it had when it was cloned.
    controller->on_congestion_event(at_us(30 * ms), at_us(25 * ms), true, 1200);
    EXPECT_EQ(controller->window(), 12000u);
    EXPECT_EQ(copy->window(), 8400u);
    EXPECT_EQ(copy->as<TolerantCubic>()->lost_recent(), 6000);
}

}  // namespace
}  // namespace kalv::quic
