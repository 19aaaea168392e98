// Round-trip time estimate of one QUIC connection, kept the way RFC 9002
// section 5 describes: the latest sample, the smoothed RTT (empty until the
// first sample), the RTT variation and the minimum RTT. It only does the
// arithmetic on samples it is handed; it never reads a clock, and it does
// not decide which acknowledgements give a sample (loss.hpp does that).
#pragma once

#include <chrono>
#include <optional>

namespace kalv::quic {

// Time as the transport sees it. Callers inject `now`; nothing in the
// recovery code reads a clock itself, so tests run on a fake one.
using Instant = std::chrono::steady_clock::time_point;
using Duration = std::chrono::nanoseconds;

// Timer granularity of RFC 9002 (kGranularity).
inline constexpr Duration timer_granularity = std::chrono::milliseconds(1);
// RTT assumed before the first sample (kInitialRtt).
inline constexpr Duration default_initial_rtt = std::chrono::milliseconds(333);

class RttEstimator {
public:
    explicit RttEstimator(Duration initial_rtt = default_initial_rtt);

    // Takes one sample: `latest` is the time from sending the largest newly
    // acknowledged packet to receiving its acknowledgement; `ack_delay` is
    // the delay the peer reported, already capped by the caller where the
    // rules say so (see loss.hpp). The delay is subtracted only when that
    // leaves at least the minimum RTT. The first sample sets everything.
    void update(Duration latest, Duration ack_delay);

    bool has_sample() const { return smoothed_.has_value(); }
    // The latest sample; the initial RTT before any.
    Duration latest() const { return latest_; }
    // The smoothed RTT; empty until the first sample.
    std::optional<Duration> smoothed() const { return smoothed_; }
    // The smoothed RTT, or the latest sample while there is none yet: the
    // value congestion control reads as "the RTT".
    Duration get() const { return smoothed_.value_or(latest_); }
    // The RTT variation; half the initial RTT before any sample.
    Duration variation() const { return variation_; }
    // The minimum RTT seen (ack delay not subtracted); the initial RTT
    // before any sample.
    Duration min() const { return min_; }
    // smoothed + max(4 * variation, granularity), with the initial RTT
    // standing in for the smoothed value before any sample. The base of
    // the probe time-out, before max_ack_delay and back-off.
    Duration pto_base() const;

private:
    Duration latest_;
    std::optional<Duration> smoothed_;
    Duration variation_;
    Duration min_;
};

}  // namespace kalv::quic
