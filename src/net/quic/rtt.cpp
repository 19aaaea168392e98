// RFC 9002 section 5 arithmetic for the RTT estimator; see rtt.hpp.
#include "net/quic/rtt.hpp"

#include <algorithm>

namespace kalv::quic {

// Keeps the RTT state, starting from an assumed value that the first sample replaces entirely.
RttEstimator::RttEstimator(Duration initial_rtt)
    : latest_(initial_rtt), variation_(initial_rtt / 2), min_(initial_rtt) {}

void RttEstimator::update(Duration latest, Duration ack_delay) {
    if (latest < Duration::zero()) latest = Duration::zero();
    if (ack_delay < Duration::zero()) ack_delay = Duration::zero();
    latest_ = latest;
    if (!smoothed_) {
        min_ = latest;
        smoothed_ = latest;
        variation_ = latest / 2;
        return;
    }
    min_ = std::min(min_, latest);
    Duration adjusted = latest;
    // With a minimum of 40 ms and a sample of 50 ms, a delay of 8 gives 42, while 15 is ignored.
    if (latest - min_ >= ack_delay) adjusted = latest - ack_delay;
    Duration deviation = *smoothed_ > adjusted ? *smoothed_ - adjusted : adjusted - *smoothed_;
    // Must precede the smoothed update, since the deviation is measured against the old value.
    variation_ = (3 * variation_ + deviation) / 4;
    smoothed_ = (7 * *smoothed_ + adjusted) / 8;
}

Duration RttEstimator::pto_base() const {
    return get() + std::max(4 * variation_, timer_granularity);
}

}  // namespace kalv::quic
