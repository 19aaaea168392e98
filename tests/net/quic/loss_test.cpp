/*
 * Drives LossRecovery through sends, acknowledgements and time-outs at hand-picked moments and
 * checks what it declares lost, when its timer is due and what it tells the congestion controller.
 * Times are milliseconds after t0 and no real clock is read, so deadlines can be compared exactly.
 * Conn wraps a LossRecovery whose controller is a Recorder, which turns calls into text lines in a
 * log shared with the test. Where the window itself matters, the tests use TolerantCubic instead.
 * The timer does not fire on its own: a test has to call on_timeout with the time it wants.
 */
#include "net/quic/loss.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/quic/tolerant_cubic.hpp"

namespace kalv::quic {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Lies an hour past the default Instant, so a packet sent at 0 ms does not carry the same time as
// an unset Instant.
const Instant t0 = Instant{} + std::chrono::hours(1);
// Takes fractions, because thresholds such as 112.5 ms do not fall on whole milliseconds.
Instant at(double ms) {
    return t0 + std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms));
}
// Whole milliseconds print bare and other times print in microseconds: 2 ms gives "2" and 115.5 ms
// gives "115500us".
std::string ms_of(Instant t) {
    auto us = std::chrono::duration_cast<microseconds>(t - t0).count();
    if (us % 1000 == 0) return std::to_string(us / 1000);
    return std::to_string(us) + "us";
}

// A controller that writes down every call, with a fixed window.
class Recorder final : public CongestionController {
public:
    // The window stays at the given value whatever is acknowledged or lost, so sending limits in
    // the tests depend on the bytes in flight alone.
    Recorder(std::shared_ptr<std::vector<std::string>> log, std::uint64_t window)
        : log_(std::move(log)), window_(window) {}
    void on_sent(Instant, std::uint64_t bytes, std::uint64_t pn) override {
        log_->push_back("sent " + std::to_string(pn) + " " + std::to_string(bytes));
    }
    void on_ack(Instant, Instant sent, std::uint64_t bytes, bool app_limited, const RttEstimator&) override {
        log_->push_back("ack sent=" + ms_of(sent) + " bytes=" + std::to_string(bytes) +
                        " app=" + std::to_string(app_limited));
    }
    void on_end_acks(Instant, std::uint64_t in_flight, bool, std::optional<std::uint64_t> largest) override {
        log_->push_back("end in_flight=" + std::to_string(in_flight) +
                        " largest=" + (largest ? std::to_string(*largest) : "-"));
    }
    void on_congestion_event(Instant, Instant sent, bool pc, std::uint64_t lost) override {
        log_->push_back("loss sent=" + ms_of(sent) + " bytes=" + std::to_string(lost) +
                        " pc=" + std::to_string(pc));
    }
    void on_mtu_update(std::uint16_t mtu) override { log_->push_back("mtu " + std::to_string(mtu)); }
    std::uint64_t window() const override { return window_; }
    ControllerMetrics metrics() const override { return {window_, std::nullopt, std::nullopt}; }
    // The copy shares the log pointer, so a clone's calls land in the same log as the original's.
    std::unique_ptr<CongestionController> clone() const override { return std::make_unique<Recorder>(*this); }
    std::uint64_t initial_window() const override { return window_; }

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::uint64_t window_;
};

class RecorderFactory final : public ControllerFactory {
public:
    explicit RecorderFactory(std::uint64_t window) : window_(window) {}
    // Each controller built here writes to the factory's one log, so the log runs on across a
    // replacement. The counter is mutable because build is const, and it lets a test see that a
    // new controller was made.
    std::unique_ptr<CongestionController> build(Instant, std::uint16_t) const override {
        ++builds;
        return std::make_unique<Recorder>(log, window_);
    }
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    mutable int builds = 0;

private:
    std::uint64_t window_;
};

struct Conn {
    explicit Conn(std::uint64_t window = 1000000)
        : factory(std::make_shared<RecorderFactory>(window)), r(factory, at(0), 1200) {}

    // The defaults describe an ordinary data packet. An ACK-only packet is sent with both flags
    // false, and a packet that counts in flight without asking for an acknowledgement has only
    // eliciting false.
    void send(PnSpace space, std::uint64_t pn, double when, std::uint64_t size = 1200,
              bool eliciting = true, bool in_flight = true) {
        SentPacket p;
        p.packet_number = pn;
        p.size = size;
        p.ack_eliciting = eliciting;
        p.in_flight = in_flight;
        r.on_packet_sent(space, std::move(p), at(when));
    }
    // Ranges are {first, last}, both included, and delay_ms is the delay the peer reports. A
    // refused frame fails the test and yields an empty outcome, so tests that expect a refusal
    // call on_ack_received directly.
    AckOutcome ack(PnSpace space, std::vector<AckRange> ranges, double when, double delay_ms = 0) {
        AckFrameInfo info{std::move(ranges),
                          std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(delay_ms))};
        auto out = r.on_ack_received(space, info, at(when));
        EXPECT_TRUE(out) << out.error();
        return out ? std::move(*out) : AckOutcome{};
    }
    // Empties the log as well, so each comparison covers the calls made since the previous one.
    std::vector<std::string> take_log() {
        auto out = *factory->log;
        factory->log->clear();
        return out;
    }

    // Must stay declared before r: members are initialised in declaration order, and r is
    // constructed from the factory.
    std::shared_ptr<RecorderFactory> factory;
    LossRecovery r;
};

// Keeps the order of the packets, so comparisons check the order in which they are reported and
// not just the set.
std::vector<std::uint64_t> numbers(const std::vector<SentPacket>& ps) {
    std::vector<std::uint64_t> out;
    for (const auto& p : ps) out.push_back(p.packet_number);
    return out;
}

using Log = std::vector<std::string>;
using Pns = std::vector<std::uint64_t>;
constexpr auto app = PnSpace::application;

TEST(LossRecovery, ControllerCallsComeInTheDocumentedOrder) {
    Conn c;
    c.r.on_handshake_confirmed(at(0));
    for (std::uint64_t pn = 0; pn < 6; ++pn) c.send(app, pn, static_cast<double>(pn));
    c.send(app, 6, 6, 40, false, false);  // ACK only: not in flight, no on_sent
    EXPECT_EQ(c.take_log(), (Log{"sent 0 1200", "sent 1 1200", "sent 2 1200", "sent 3 1200",
                                 "sent 4 1200", "sent 5 1200"}));
    EXPECT_EQ(c.r.bytes_in_flight(), 7200u);

    // The higher range comes first in the frame, yet the packets are reported in ascending order.
    // Packet 5 was sent at 5 ms, which gives the 100 ms sample.
    auto out = c.ack(app, {{5, 5}, {0, 1}}, 105);
    EXPECT_EQ(numbers(out.acked), (Pns{0, 1, 5}));
    // 5 >= 2 + 3: packet 2 is lost by the packet threshold; 3 and 4 are not yet.
    EXPECT_EQ(numbers(out.lost), (Pns{2}));
    EXPECT_TRUE(out.rtt_sampled);
    EXPECT_EQ(c.r.rtt().smoothed(), milliseconds(100));
    // The end call comes before the loss call and still counts packet 2: 7200 - 3 * 1200 = 3600.
    // The loss then brings the total down to 2400.
    EXPECT_EQ(c.take_log(), (Log{"ack sent=0 bytes=1200 app=0", "ack sent=1 bytes=1200 app=0",
                                 "ack sent=5 bytes=1200 app=0", "end in_flight=3600 largest=5",
                                 "loss sent=2 bytes=1200 pc=0"}));
    EXPECT_EQ(c.r.bytes_in_flight(), 2400u);

    // 3 and 4 wait for the time threshold: sent + 9/8 * 100 ms.
    EXPECT_EQ(c.r.timeout(), at(115.5));
    // A call ahead of the deadline must change nothing. Packet 3 was sent at 3 ms and becomes lost
    // at 3 + 112.5 = 115.5 ms.
    EXPECT_TRUE(c.r.on_timeout(at(115.4)).lost.empty());
    EXPECT_TRUE(c.take_log().empty());
    auto timed = c.r.on_timeout(at(115.5));
    EXPECT_EQ(timed.space, app);
    EXPECT_EQ(numbers(timed.lost), (Pns{3}));
    EXPECT_EQ(timed.probes, 0u);
    EXPECT_EQ(c.take_log(), (Log{"loss sent=3 bytes=1200 pc=0"}));
    // The timer moves on to packet 4, sent one millisecond later.
    EXPECT_EQ(c.r.timeout(), at(116.5));

    // The application-limited flag is passed through; a repeated ACK calls nothing.
    c.r.set_app_limited(true);
    // Packet 5 is already settled, so just 4 is reported. Its deadline of 116.5 ms has passed, but
    // no time-out was run, so it can still be acknowledged.
    c.ack(app, {{4, 5}}, 120);
    EXPECT_EQ(c.take_log(), (Log{"ack sent=4 bytes=1200 app=1", "end in_flight=0 largest=5"}));
    // The range also covers packets 2 and 3, which were declared lost before, and a late
    // acknowledgement does not bring them back as acked.
    auto again = c.ack(app, {{0, 5}}, 121);
    EXPECT_TRUE(again.acked.empty());
    EXPECT_TRUE(c.take_log().empty());
}

TEST(LossRecovery, PacketThreshold) {
    struct Case {
        std::uint64_t acked;
        Pns lost;
    };
    // A packet is lost once the largest acknowledged number is at least three above it:
    // acknowledging 4 loses 0 and 1, and acknowledging 9 loses everything up to 6.
    const Case cases[] = {{2, {}}, {3, {0}}, {4, {0, 1}}, {9, {0, 1, 2, 3, 4, 5, 6}}};
    for (const Case& k : cases) {
        Conn c;
        for (std::uint64_t pn = 0; pn < 10; ++pn) c.send(app, pn, 0);
        // A 10 ms sample: the time threshold (11.25 ms) declares nothing yet.
        auto out = c.ack(app, {{k.acked, k.acked}}, 10);
        EXPECT_EQ(numbers(out.lost), k.lost) << "largest acknowledged " << k.acked;
    }
}

TEST(LossRecovery, TimeThresholdUsesTheLargerOfLatestAndSmoothed) {
    Conn c;
    c.send(app, 0, 0);
    c.ack(app, {{0, 0}}, 100);  // sample 100 ms
    c.send(app, 1, 100);
    c.send(app, 2, 230);
    c.send(app, 3, 250);
    // Sample 200 ms: smoothed 112.5, latest 200; the delay is 9/8 * 200 = 225 ms,
    // so packets sent by 450 - 225 = 225 ms are lost.
    auto out = c.ack(app, {{3, 3}}, 450);
    // 7/8 * 100 + 1/8 * 200 = 112.5 ms. Had the threshold used this value instead of the latest
    // sample, the cutoff would be about 323 ms and packet 2, sent at 230, would be lost as well.
    EXPECT_EQ(c.r.rtt().smoothed(), microseconds(112500));
    EXPECT_EQ(numbers(out.lost), (Pns{1}));
    EXPECT_EQ(c.r.timeout(), at(230 + 225));
    auto timed = c.r.on_timeout(at(455));
    EXPECT_EQ(numbers(timed.lost), (Pns{2}));
}

TEST(LossRecovery, TimeThresholdIsAtLeastTheGranularity) {
    Conn c;
    c.send(app, 0, 0);
    c.send(app, 1, 0.1);
    // 9/8 of the sample is 0.5625 ms, so without the 1 ms floor packet 0 would already be lost at
    // this acknowledgement.
    c.ack(app, {{1, 1}}, 0.6);  // sample 0.5 ms: 9/8 of it is below 1 ms
    EXPECT_EQ(c.r.timeout(), at(1.0));
}

TEST(LossRecovery, ProbeTimeoutArmedBeforeConfirmationWithNothingInFlight) {
    Conn c;
    // With nothing sent there is no time-out to wait for.
    EXPECT_FALSE(c.r.timeout());
    c.send(PnSpace::initial, 0, 0);
    // No sample yet: 333 + 4 * 166.5 ms.
    EXPECT_EQ(c.r.timeout(), at(999));
    // The Initial ACK's delay is ignored: sample 100 ms, variation 50.
    c.ack(PnSpace::initial, {{0, 0}}, 100, 30);
    EXPECT_EQ(c.r.rtt().smoothed(), milliseconds(100));
    EXPECT_FALSE(c.r.peer_completed_address_validation());
    // Nothing in flight, but the server has not validated us: now + 300 ms.
    EXPECT_EQ(c.r.timeout(), at(400));
    // No Handshake keys exist yet, so the probe has to go out in an Initial packet. With nothing
    // in flight a single probe is asked for.
    auto first = c.r.on_timeout(at(400));
    EXPECT_EQ(first.space, PnSpace::initial);
    EXPECT_EQ(first.probes, 1u);
    EXPECT_EQ(c.r.pto_count(), 1u);
    // The wait has doubled: 2 * (100 + 4 * 50) = 600 ms, counted from the time-out because no
    // packet is in flight.
    EXPECT_EQ(c.r.timeout(), at(400 + 600));

    // From here on the probe belongs to the Handshake space, as the next time-out shows.
    c.r.on_handshake_keys();
    auto second = c.r.on_timeout(at(1000));
    EXPECT_EQ(second.space, PnSpace::handshake);
    EXPECT_EQ(second.probes, 1u);
    EXPECT_EQ(c.r.pto_count(), 2u);
    EXPECT_EQ(c.r.timeout(), at(1000 + 1200));

    // The probe goes out; its own time-out keeps the back-off: 4 x 300.
    c.send(PnSpace::handshake, 0, 2200);
    EXPECT_EQ(c.r.probes_owed(), 0u);
    EXPECT_EQ(c.r.timeout(), at(2200 + 1200));
    // A Handshake ACK shows the server validated us: back-off reset, no timer.
    c.ack(PnSpace::handshake, {{0, 0}}, 2300);
    EXPECT_TRUE(c.r.peer_completed_address_validation());
    EXPECT_EQ(c.r.pto_count(), 0u);
    EXPECT_FALSE(c.r.timeout());
}

TEST(LossRecovery, ProbeTimeoutBacksOffAndIncludesMaxAckDelayAfterConfirmation) {
    Conn c;
    c.r.on_handshake_confirmed(at(0));
    c.send(app, 0, 0);
    c.ack(app, {{0, 0}}, 100);  // pto base 300 ms
    EXPECT_FALSE(c.r.timeout());
    c.send(app, 1, 200);
    // 100 + 4 * 50 ms from the first sample, plus the peer's default max_ack_delay of 25 ms.
    EXPECT_EQ(c.r.current_pto(), milliseconds(325));
    EXPECT_EQ(c.r.timeout(), at(200 + 325));
    EXPECT_EQ(c.r.on_timeout(at(524)).probes, 0u);
    auto first = c.r.on_timeout(at(525));
    EXPECT_EQ(first.space, app);
    // With application data in flight the time-out asks for two probes. It declares nothing lost,
    // since silence alone does not prove a loss.
    EXPECT_EQ(first.probes, 2u);
    EXPECT_TRUE(first.lost.empty());
    // The back-off is counted from the last send at 200 ms, not from the moment the timer fired:
    // 200 + 650 = 850.
    EXPECT_EQ(c.r.timeout(), at(200 + 2 * 325));
    c.r.on_timeout(at(850));
    EXPECT_EQ(c.r.pto_count(), 2u);
    EXPECT_EQ(c.r.timeout(), at(200 + 4 * 325));
    // A new packet restarts the wait from its own send time but leaves the back-off at four times
    // the base.
    c.send(app, 2, 900);
    EXPECT_EQ(c.r.timeout(), at(900 + 4 * 325));
    // The probe is acknowledged: packet 1 is lost by time, the back-off ends.
    auto out = c.ack(app, {{2, 2}}, 1000);
    EXPECT_EQ(numbers(out.lost), (Pns{1}));
    EXPECT_EQ(c.r.pto_count(), 0u);
    EXPECT_FALSE(c.r.timeout());
}

TEST(LossRecovery, BackOffStopsGrowingAtADayAndMaxAckDelayIsBounded) {
    Conn c;
    c.r.on_handshake_confirmed(at(0));
    c.r.set_peer_max_ack_delay(std::chrono::hours(1000));
    // The thousand hours are cut to 16383 ms, and 999 ms is the base before any sample, as nothing
    // has been acknowledged.
    EXPECT_EQ(c.r.current_pto(), milliseconds(999 + 16383));
    c.send(app, 0, 0);
    Instant last = *c.r.timeout();
    // A hundred plain doublings would overflow a 64-bit count. The 999 ms base reaches the one-day
    // limit at the 17th doubling and the delay at the 13th, and the deadline must not move
    // backwards on the way.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(c.r.on_timeout(*c.r.timeout()).probes, 2u);
        ASSERT_TRUE(c.r.timeout());
        EXPECT_GE(*c.r.timeout(), last);
        last = *c.r.timeout();
    }
    EXPECT_EQ(c.r.pto_count(), 100u);
    // Sent at 0: a day of back-off on the base and a day on max_ack_delay.
    EXPECT_EQ(last, at(0) + std::chrono::hours(48));
}

TEST(LossRecovery, ApplicationDataIsNotProbedBeforeConfirmation) {
    Conn c;
    c.send(PnSpace::handshake, 0, 0);
    c.send(app, 0, 0);
    EXPECT_EQ(c.r.timeout(), at(999));
    // This acknowledgement validates the address and empties the Handshake space. The application
    // packet is still outstanding, but it may not arm the timer yet.
    c.ack(PnSpace::handshake, {{0, 0}}, 100);
    EXPECT_FALSE(c.r.timeout());
    // Confirmation arms the timer from the time the packet was sent, so it is due at 325 ms and
    // not at 150 + 325.
    c.r.on_handshake_confirmed(at(150));
    // Sent at 0; 300 ms base and the peer's 25 ms max_ack_delay.
    EXPECT_EQ(c.r.timeout(), at(325));
    c.r.set_peer_max_ack_delay(milliseconds(5));
    c.send(app, 1, 200);
    // 200 + 300 + 5: the peer's new delay replaces the default of 25 ms.
    EXPECT_EQ(c.r.timeout(), at(505));
}

TEST(LossRecovery, TheWindowGatesEverythingButProbes) {
    Conn c(3600);
    c.r.on_handshake_confirmed(at(0));
    // A packet that fills the window exactly may go, and one byte more may not.
    EXPECT_TRUE(c.r.can_send(3600));
    EXPECT_FALSE(c.r.can_send(3601));
    for (std::uint64_t pn = 0; pn < 3; ++pn) c.send(app, pn, 0);
    EXPECT_FALSE(c.r.can_send(1));
    auto pto = c.r.on_timeout(*c.r.timeout());
    EXPECT_EQ(pto.probes, 2u);
    EXPECT_EQ(c.r.probes_owed(), 2u);
    // The window is still full with 3600 bytes, so it is the owed probes that allow this send.
    EXPECT_TRUE(c.r.can_send(1200));
    c.send(app, 3, 1000);
    EXPECT_TRUE(c.r.can_send(1200));
    c.send(app, 4, 1000, 1200, false, false);  // an ACK-only packet is no probe
    EXPECT_EQ(c.r.probes_owed(), 1u);
    c.send(app, 5, 1000);
    // Each ack-eliciting packet pays off one probe. With both paid, the window blocks sending
    // again.
    EXPECT_EQ(c.r.probes_owed(), 0u);
    EXPECT_FALSE(c.r.can_send(1));
    // Packets 0, 1, 2, 3 and 5 make 5 * 1200 bytes, above the window of 3600, because probes count
    // in flight even though they were let past it. Packet 4 does not count.
    EXPECT_EQ(c.r.bytes_in_flight(), 6000u);

    // A new acknowledgement cancels probes still owed.
    c.r.on_timeout(*c.r.timeout());
    EXPECT_EQ(c.r.probes_owed(), 2u);
    c.ack(app, {{5, 5}}, 1100);
    EXPECT_EQ(c.r.probes_owed(), 0u);
}

// Packets 1 and 2 are lost when the non-eliciting packet 3 (no RTT sample, so
// the period stays (300 + 25) * 3 = 975 ms) is acknowledged at 1200 ms; the
// first sample was taken at 100 ms.
struct PersistentCase {
    const char* name;
    // In milliseconds. Below 100 the packet leaves before the first RTT sample, which rules it out
    // as the start of a persistent congestion period.
    double first_sent;
    bool first_eliciting;
    double second_sent;
    bool ack_between;  // a packet sent between them is acknowledged
    bool persistent;
};

TEST(LossRecovery, PersistentCongestion) {
    // The span between the two lost packets must exceed the period: 1085 - 110 is exactly 975 ms
    // and does not count, while a microsecond more does.
    const PersistentCase cases[] = {
        {"exactly_the_period_is_not_enough", 110, true, 1085, false, false},
        {"just_over_the_period", 110, true, 1085.001, false, true},
        {"an_acknowledged_packet_between", 110, true, 1086, true, false},
        {"the_first_sent_before_the_first_sample", 50, true, 1086, false, false},
        {"the_first_not_ack_eliciting", 110, false, 1086, false, false},
    };
    for (const PersistentCase& k : cases) {
        SCOPED_TRACE(k.name);
        Conn c;
        c.r.on_handshake_confirmed(at(0));
        c.send(app, 0, 0);
        // The send happens either here or after the first acknowledgement, so that the calls reach
        // LossRecovery in time order.
        if (k.first_sent < 100) c.send(app, 1, k.first_sent, 1200, k.first_eliciting);
        c.ack(app, {{0, 0}}, 100);
        if (k.first_sent >= 100) c.send(app, 1, k.first_sent, 1200, k.first_eliciting);
        // Numbers shift with the optional packet: without it the second lost packet is 2 and the
        // trigger 3, with it they are 3 and 4.
        std::uint64_t pn = 2;
        if (k.ack_between) c.send(app, pn++, 500);
        const std::uint64_t second = pn++;
        c.send(app, second, k.second_sent);
        const std::uint64_t trigger = pn++;
        c.send(app, trigger, 1100, 1200, false, true);
        // Drops the lines for the sends, so what remains comes from the acknowledgement.
        c.take_log();
        std::vector<AckRange> ranges{{trigger, trigger}};
        if (k.ack_between) ranges.push_back({2, 2});
        auto out = c.ack(app, ranges, 1200);
        // Both are lost by time: the cutoff is 1200 - 112.5 = 1087.5 ms, which lies after each
        // second_sent in the table. A later second_sent would need a later acknowledgement.
        EXPECT_EQ(numbers(out.lost), (Pns{1, second}));
        EXPECT_EQ(out.persistent_congestion, k.persistent);
        auto log = c.take_log();
        ASSERT_FALSE(log.empty());
        // The two losses arrive as one call with their bytes added up and the send time of the
        // later packet.
        EXPECT_EQ(log.back(), "loss sent=" + ms_of(at(k.second_sent)) + " bytes=2400 pc=" +
                                  std::to_string(k.persistent));
    }
}

TEST(LossRecovery, PersistentCongestionResetsTheTolerantControllerToItsInitialWindow) {
    auto factory = std::make_shared<TolerantCubicFactory>(std::make_shared<CubicConfig>());
    LossRecovery r(factory, at(0), 1200);
    r.on_handshake_confirmed(at(0));
    // The same steps as Conn::send, repeated because Conn is tied to the recording controller.
    auto send = [&](std::uint64_t pn, double when, bool eliciting = true) {
        SentPacket p;
        p.packet_number = pn;
        p.size = 1200;
        p.ack_eliciting = eliciting;
        p.in_flight = true;
        r.on_packet_sent(app, std::move(p), at(when));
    };
    send(0, 0);
    ASSERT_TRUE(r.on_ack_received(app, {{{0, 0}}, {}}, at(100)));
    // One packet acknowledged in slow start adds its size: 12000 + 1200.
    EXPECT_EQ(r.controller().window(), 13200u);
    send(1, 110);
    send(2, 1086);
    send(3, 1100, false);
    // Packets 1 and 2 are lost and lie 976 ms apart, just over the period of 975 ms.
    auto out = r.on_ack_received(app, {{{3, 3}}, {}}, at(1200));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->persistent_congestion);
    const auto* tc = r.controller().as<TolerantCubic>();
    ASSERT_NE(tc, nullptr);
    // Back at the initial window, not down at the two-datagram minimum of 2400 bytes. The counts
    // of recent traffic start again from zero too.
    EXPECT_EQ(tc->window(), 12000u);
    EXPECT_EQ(tc->sent_recent(), 0);
    EXPECT_EQ(tc->lost_recent(), 0);
}

TEST(LossRecovery, SmallLossesLeaveTheTolerantWindowAlone) {
    auto factory = std::make_shared<TolerantCubicFactory>(std::make_shared<CubicConfig>());
    LossRecovery r(factory, at(0), 1200);
    r.on_handshake_confirmed(at(0));
    for (std::uint64_t pn = 0; pn < 8; ++pn) {
        SentPacket p;
        p.packet_number = pn;
        p.size = 1200;
        p.ack_eliciting = true;
        p.in_flight = true;
        r.on_packet_sent(app, std::move(p), at(static_cast<double>(pn)));
    }
    // Packet 0 is lost behind 4..7: 1200 of 9600 bytes, under 4800.
    auto out = r.on_ack_received(app, {{{1, 7}}, {}}, at(110));
    ASSERT_TRUE(out);
    EXPECT_EQ(numbers(out->lost), (Pns{0}));
    // The seven acknowledged packets still grow the window in slow start, and the loss takes
    // nothing off: 12000 + 8400 = 20400.
    EXPECT_EQ(r.controller().window(), 12000u + 7 * 1200u);
}

TEST(LossRecovery, RttSampleRules) {
    struct Case {
        const char* name;
        PnSpace space;
        bool confirmed;
        // Smoothed RTT after the second sample, 7/8 * 100 ms plus 1/8 of the adjusted sample. An
        // adjusted sample of 125 ms gives 87.5 + 15.625 = 103.125 ms.
        Duration smoothed;
    };
    // First sample 100 ms; second: latest 150 ms with a reported delay of 40 ms.
    const Case cases[] = {
        // After confirmation the delay is capped at max_ack_delay (25): 125.
        {"capped_after_confirmation", app, true, microseconds(103125)},
        // Before it the whole delay counts: 110.
        {"whole_delay_before_confirmation", app, false, microseconds(101250)},
        {"whole_delay_in_handshake_packets", PnSpace::handshake, false, microseconds(101250)},
        // Initial ACK delays are ignored: 150.
        {"ignored_in_initial_packets", PnSpace::initial, false, microseconds(106250)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Conn c;
        if (k.confirmed) c.r.on_handshake_confirmed(at(0));
        c.send(k.space, 0, 0);
        // The first sample is taken whole even though a delay of 40 ms is reported, so smoothing
        // starts at 100 and not at 60.
        c.ack(k.space, {{0, 0}}, 100, 40);
        c.send(k.space, 1, 200);
        auto out = c.ack(k.space, {{1, 1}}, 350, 40);
        EXPECT_TRUE(out.rtt_sampled);
        EXPECT_EQ(c.r.rtt().smoothed(), k.smoothed);
        EXPECT_EQ(c.r.rtt().min(), milliseconds(100));
    }

    // No sample when the largest acknowledged was acknowledged before...
    Conn c;
    c.send(app, 0, 0);
    c.send(app, 1, 0);
    c.ack(app, {{1, 1}}, 100);
    // Packet 0 is newly acknowledged, but the largest number in the frame, 1, was settled at 100
    // ms. Measuring now would take the repeat for a 300 ms round trip.
    auto late = c.ack(app, {{0, 1}}, 300);
    EXPECT_EQ(numbers(late.acked), (Pns{0}));
    EXPECT_FALSE(late.rtt_sampled);
    EXPECT_EQ(c.r.rtt().smoothed(), milliseconds(100));
    // ...nor when only ACK-only packets are newly acknowledged.
    c.send(app, 2, 300, 40, false, false);
    // The packet is reported as acknowledged, but the latest sample stays at 100 ms instead of
    // becoming 200.
    auto ack_only = c.ack(app, {{2, 2}}, 500);
    EXPECT_EQ(numbers(ack_only.acked), (Pns{2}));
    EXPECT_FALSE(ack_only.rtt_sampled);
    EXPECT_EQ(c.r.rtt().latest(), milliseconds(100));
}

TEST(LossRecovery, RefusesAcknowledgementsOfPacketsNeverSent) {
    Conn c;
    auto nothing_sent = c.r.on_ack_received(app, {{{0, 0}}, {}}, at(1));
    ASSERT_FALSE(nothing_sent);
    EXPECT_EQ(nothing_sent.error(), "the peer acknowledged packet 0, which was never sent");
    c.send(app, 0, 0);
    c.send(app, 1, 0);
    // The first range is valid, but the frame is refused as a whole, so packet 0 must not be taken
    // out on the way to finding the bad range.
    auto beyond = c.r.on_ack_received(app, {{{0, 0}, {5, 9}}}, at(1));
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error(), "the peer acknowledged packet 9, which was never sent");
    // A range whose first number is above its last is refused, and so is a frame with no ranges.
    EXPECT_FALSE(c.r.on_ack_received(app, {{{1, 0}}, {}}, at(1)));
    EXPECT_FALSE(c.r.on_ack_received(app, {{}, {}}, at(1)));
    // Nothing was taken out by the refused frames.
    EXPECT_EQ(c.r.bytes_in_flight(), 2400u);
    EXPECT_EQ(c.r.table(app).packets().size(), 2u);
}

TEST(LossRecovery, DiscardingASpaceDropsItsBytesWithoutACongestionSignal) {
    Conn c;
    c.send(PnSpace::initial, 0, 0);
    c.send(PnSpace::initial, 1, 1);
    c.r.on_handshake_keys();
    c.send(PnSpace::handshake, 0, 2);
    c.take_log();
    // The dropped packets are handed back to the caller. They were neither acknowledged nor lost,
    // so the controller hears nothing about them.
    auto dropped = c.r.discard_space(PnSpace::initial, at(10));
    EXPECT_EQ(numbers(dropped), (Pns{0, 1}));
    EXPECT_EQ(c.r.bytes_in_flight(), 1200u);
    EXPECT_TRUE(c.take_log().empty());
    // The timer now follows the Handshake packet sent at 2 ms, with the 999 ms wait that applies
    // before any sample.
    EXPECT_EQ(c.r.timeout(), at(2 + 999));
    // Packets and ACKs of a discarded space are ignored.
    c.send(PnSpace::initial, 2, 20);
    EXPECT_TRUE(c.r.table(PnSpace::initial).empty());
    // An acknowledgement for a discarded space succeeds with an empty outcome. It may simply have
    // arrived late, so it is no error.
    auto late = c.r.on_ack_received(PnSpace::initial, {{{0, 1}}, {}}, at(30));
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->acked.empty());
    // With nothing left in flight and no Handshake ACK yet, the anti-deadlock timer runs.
    c.r.discard_space(PnSpace::handshake, at(40));
    EXPECT_EQ(c.r.timeout(), at(40 + 999));
}

TEST(LossRecovery, RetryStartsRecoveryOverButKeepsNumbering) {
    Conn c;
    c.send(PnSpace::initial, 0, 0);
    c.send(PnSpace::initial, 1, 0);
    // Leaves a back-off and an owed probe behind, so the checks after the Retry have something to
    // see cleared.
    c.r.on_timeout(at(999));
    EXPECT_EQ(c.r.pto_count(), 1u);
    EXPECT_EQ(c.factory->builds, 1);
    // Returns the outstanding packets, whose contents have to be sent again under new numbers.
    auto resend = c.r.on_retry(at(1000));
    EXPECT_EQ(numbers(resend), (Pns{0, 1}));
    EXPECT_EQ(c.factory->builds, 2);
    EXPECT_EQ(c.r.pto_count(), 0u);
    EXPECT_EQ(c.r.probes_owed(), 0u);
    EXPECT_EQ(c.r.bytes_in_flight(), 0u);
    EXPECT_FALSE(c.r.rtt().has_sample());
    // The largest number sent survives the restart, so the next packet has to be 2. Numbers 0 and
    // 1 are not used again.
    EXPECT_EQ(c.r.table(PnSpace::initial).largest_sent(), 1u);
    c.send(PnSpace::initial, 2, 1000);
    EXPECT_EQ(c.r.timeout(), at(1999));
    // The range covers packet 1 from before the Retry, which is no longer tracked. Only packet 2
    // is reported, and its 50 ms is a first sample, so it becomes the smoothed value directly.
    auto out = c.ack(PnSpace::initial, {{1, 2}}, 1050);
    EXPECT_EQ(numbers(out.acked), (Pns{2}));
    EXPECT_EQ(c.r.rtt().smoothed(), milliseconds(50));
}

TEST(LossRecovery, MtuUpdatesReachTheController) {
    Conn c;
    c.take_log();
    c.r.on_mtu_update(1200);
    c.r.on_mtu_update(1452);
    EXPECT_EQ(c.take_log(), (Log{"mtu 1200", "mtu 1452"}));

    auto factory = std::make_shared<TolerantCubicFactory>(std::make_shared<CubicConfig>());
    LossRecovery r(factory, at(0), 1200);
    r.on_mtu_update(1500);
    EXPECT_EQ(r.controller().as<TolerantCubic>()->mtu(), 1500);
    // The new size has to reach the Cubic inside the tolerant controller as well, where the
    // minimum window is two datagrams: 2 * 1500 = 3000.
    EXPECT_EQ(r.controller().as<TolerantCubic>()->cubic().minimum_window(), 3000u);
}

}  // namespace
}  // namespace kalv::quic
