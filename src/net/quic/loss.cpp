// RFC 9002 loss detection for the client; see loss.hpp. The structure
// follows the RFC's own pseudocode (appendix A), with the congestion
// controller called in the order congestion.hpp documents.
#include "net/quic/loss.hpp"

#include <algorithm>
#include <string>

namespace kalv::quic {

namespace {

// Works out which packets a client sent have arrived, which are lost and when to look again, from
// one table of sent packets per packet number space. Sending fills a table, an ACK takes packets
// out, and those it passed over go through the loss rules before the congestion controller hears
// of them. The spaces share one controller, one RTT estimate, one back-off count and one timer. An
// event that changes what is in flight therefore ends by computing that timer again, where a
// pending loss time goes ahead of a probe time-out.
constexpr PnSpace all_spaces[] = {PnSpace::initial, PnSpace::handshake, PnSpace::application};

// The longest back-off: far beyond any idle time-out, and small enough that
// sums of a few of them added to an instant cannot overflow.
constexpr Duration max_backed_off = std::chrono::hours(24);
// The largest max_ack_delay a peer may announce is 2^14 - 1 ms.
constexpr Duration max_peer_ack_delay = std::chrono::milliseconds(16383);

// d * 2^exponent, capped at max_backed_off.
Duration backed_off(Duration d, std::uint32_t exponent) {
    // The count of time-outs has no bound, and a shift by 64 or more is undefined. At 30 any d
    // above about 80 microseconds has already reached the cap.
    const std::uint32_t e = std::min<std::uint32_t>(exponent, 30);
    // Comparing against the shifted cap avoids a product that could overflow. With d = 1 s,
    // exponent 16 gives 65536 s, while at 17 the shifted cap is about 0.66 s, so the result is 24
    // hours.
    if (d.count() > (max_backed_off.count() >> e)) return max_backed_off;
    return d * (std::int64_t{1} << e);
}

}  // namespace

LossRecovery::LossRecovery(std::shared_ptr<const ControllerFactory> factory, Instant now,
                           std::uint16_t mtu, Duration initial_rtt)
    : factory_(std::move(factory)), mtu_(mtu), initial_rtt_(initial_rtt), rtt_(initial_rtt),
      controller_(factory_->build(now, mtu)) {}

std::uint64_t LossRecovery::bytes_in_flight() const {
    std::uint64_t total = 0;
    for (const auto& t : tables_) total += t.bytes_in_flight();
    return total;
}

std::size_t LossRecovery::ack_eliciting_in_flight() const {
    std::size_t total = 0;
    for (const auto& t : tables_) total += t.ack_eliciting_in_flight();
    return total;
}

// Owed probes pass before the window is looked at. Otherwise the window may be filled exactly:
// with 11000 of 12000 bytes in flight, 1000 more pass and 1200 do not.
bool LossRecovery::can_send(std::uint64_t bytes) const {
    if (probes_owed_ > 0) return true;
    return bytes_in_flight() + bytes <= controller_->window();
}

void LossRecovery::set_peer_max_ack_delay(Duration max_ack_delay) {
    // The bounds keep a peer's value from pulling a time-out below pto_base or stretching the sums
    // built on it.
    max_ack_delay_ = std::clamp(max_ack_delay, Duration::zero(), max_peer_ack_delay);
}

Duration LossRecovery::current_pto() const { return rtt_.pto_base() + max_ack_delay_; }

void LossRecovery::on_packet_sent(PnSpace space, SentPacket packet, Instant now) {
    // Nothing can acknowledge a packet of a discarded space, so recording it would leave its bytes
    // in flight for good.
    if (discarded_[index(space)]) return;
    packet.time_sent = now;
    SentPacketTable& t = tab(space);
    // Read before the packet is moved into the table, since the timer decision below still needs
    // it.
    const bool in_flight = packet.in_flight;
    if (in_flight) {
        if (packet.ack_eliciting) {
            t.time_of_last_ack_eliciting = now;
            if (probes_owed_ > 0) --probes_owed_;
        }
        controller_->on_sent(now, packet.size, packet.packet_number);
    }
    t.add(std::move(packet));
    // ACK-only packets leave the timer alone; it moves only for packets that count as in flight.
    if (in_flight) set_timer(now);
}

Result<AckOutcome> LossRecovery::on_ack_received(PnSpace space, const AckFrameInfo& ack, Instant now) {
    AckOutcome out;
    // A late ACK for a discarded space is no error: it yields an empty outcome and changes
    // nothing.
    if (discarded_[index(space)]) return out;
    if (ack.ranges.empty()) return fail("the peer sent an ACK frame without ranges");
    std::uint64_t largest = 0;
    // The ranges come in any order, so each is checked and the largest number is searched for. All
    // checks come before the first change of state, so a bad frame leaves the tables as they were.
    for (const AckRange& r : ack.ranges) {
        if (r.smallest > r.largest) return fail("the peer sent an ACK range that ends before it starts");
        largest = std::max(largest, r.largest);
    }
    SentPacketTable& t = tab(space);
    if (!t.largest_sent() || largest > *t.largest_sent()) {
        return fail("the peer acknowledged packet " + std::to_string(largest) + ", which was never sent");
    }
    // ACK frames can arrive out of order, and an older one must not move this value back.
    t.largest_acked = std::max(t.largest_acked.value_or(0), largest);
    // Set ahead of the early return below, so an ACK that acknowledges nothing new still counts as
    // validation.
    if (space == PnSpace::handshake) peer_validated_ = true;

    out.acked = t.remove_acked(ack.ranges);
    // A repeated ACK finds its packets gone from the table. It then keeps the back-off, the owed
    // probes and the timer as they are.
    if (out.acked.empty()) return out;
    probes_owed_ = 0;

    // An RTT sample needs the largest acknowledged packet to be newly
    // acknowledged, and something ack-eliciting among the new ones.
    const SentPacket& newest = out.acked.back();
    const bool any_eliciting = std::any_of(out.acked.begin(), out.acked.end(),
                                           [](const SentPacket& p) { return p.ack_eliciting; });
    // If packet 5 was acknowledged earlier and this ACK covers 3 to 5, only 3 and 4 are new. Their
    // age would include the wait for a later ACK, so no sample is taken.
    if (newest.packet_number == largest && any_eliciting) {
        Duration delay = ack.ack_delay;
        // Initial packets are acknowledged at once; the peer's delay there
        // is noise. After confirmation the peer promised max_ack_delay.
        if (space == PnSpace::initial) delay = Duration::zero();
        if (handshake_confirmed_) delay = std::min(delay, max_ack_delay_);
        // Comes before the controller calls, which are handed the updated estimate.
        rtt_.update(now - newest.time_sent, delay);
        if (!first_rtt_sample_) first_rtt_sample_ = now;
        out.rtt_sampled = true;
    }

    for (const SentPacket& p : out.acked) {
        if (p.in_flight) controller_->on_ack(now, p.time_sent, p.size, app_limited_, rtt_);
    }
    // At this point the acknowledged packets have left bytes in flight, but those about to be
    // declared lost are still counted.
    controller_->on_end_acks(now, bytes_in_flight(), app_limited_, t.largest_acked);

    bool persistent = false;
    out.lost = detect_lost(space, now, persistent);
    out.persistent_congestion = report_losses(out.lost, now, persistent);

    // Until the server has validated the client's address, an ACK does not shorten the back-off.
    if (peer_completed_address_validation()) pto_count_ = 0;
    set_timer(now);
    return out;
}

// Removes and returns the lost packets of one space and sets its loss_time to the earliest moment
// another one would pass the time threshold. It needs largest_acked and the RTT estimate to be
// current, so the ACK path updates both first.
std::vector<SentPacket> LossRecovery::detect_lost(PnSpace space, Instant now, bool& persistent) {
    persistent = false;
    SentPacketTable& t = tab(space);
    t.loss_time.reset();
    std::vector<SentPacket> lost;
    if (!t.largest_acked) return lost;
    const std::uint64_t largest_acked = *t.largest_acked;

    // The larger of the latest and smoothed RTT is used, so a sudden rise in delay is not taken
    // for loss. With 80 ms and 72 ms the loss delay is 90 ms.
    const Duration base = std::max(rtt_.latest(), rtt_.get());
    const Duration loss_delay =
        std::max(base * time_threshold_num / time_threshold_den, timer_granularity);
    const Instant lost_send_time = now - loss_delay;
    const Duration congestion_period =
        (rtt_.pto_base() + max_ack_delay_) * persistent_congestion_threshold;

    // Persistent congestion: two ack-eliciting packets declared lost, sent
    // after the first RTT sample and more than the period apart, with no
    // packet between them acknowledged. A gap in the numbers may be an
    // acknowledged packet, so it ends the run.
    std::optional<Instant> run_start;
    std::optional<std::uint64_t> previous;
    std::vector<std::uint64_t> lost_numbers;
    for (const auto& [pn, p] : t.packets()) {
        // The table is walked in increasing packet number, and a packet above the largest
        // acknowledged one has not been overtaken, so it cannot be judged yet.
        if (pn > largest_acked) break;
        if (previous && pn != *previous + 1) run_start.reset();
        previous = pn;
        const bool is_lost =
            p.time_sent <= lost_send_time || largest_acked >= pn + packet_threshold;
        if (!is_lost) {
            // Not lost yet, but it will be at this instant unless an ACK comes first. With 10 the
            // largest acknowledged, 7 is lost by count, while 8 and 9 wait here.
            const Instant when = p.time_sent + loss_delay;
            if (!t.loss_time || when < *t.loss_time) t.loss_time = when;
            run_start.reset();
            continue;
        }
        // Only the number is noted, because removing the packet now would change the table during
        // the walk.
        lost_numbers.push_back(pn);
        // Lost packets that are not ack-eliciting neither start nor end a run. With pto_base 100
        // ms and max_ack_delay 25 ms the period is 375 ms: losses sent 400 ms apart in an unbroken
        // run qualify, those exactly 375 ms apart do not.
        if (p.ack_eliciting && first_rtt_sample_ && p.time_sent > *first_rtt_sample_) {
            if (!run_start) {
                run_start = p.time_sent;
            } else if (p.time_sent - *run_start > congestion_period) {
                persistent = true;
            }
        }
    }
    lost.reserve(lost_numbers.size());
    for (std::uint64_t pn : lost_numbers) {
        if (auto p = t.remove(pn)) lost.push_back(std::move(*p));
    }
    return lost;
}

// Passes a batch of losses to the controller as one event, with the total bytes and the latest
// send time. The result is true only if that event was reported as persistent congestion.
bool LossRecovery::report_losses(const std::vector<SentPacket>& lost, Instant now, bool persistent) {
    std::uint64_t lost_bytes = 0;
    std::optional<Instant> latest_sent;
    for (const SentPacket& p : lost) {
        if (!p.in_flight) continue;
        lost_bytes += p.size;
        if (!latest_sent || p.time_sent > *latest_sent) latest_sent = p.time_sent;
    }
    // Only ACK-only packets lost: nothing for congestion control.
    if (!latest_sent) return false;
    controller_->on_congestion_event(now, *latest_sent, persistent, lost_bytes);
    return persistent;
}

// The space means something only when the instant is set. On a tie the earlier entry of all_spaces
// wins.
std::pair<std::optional<Instant>, PnSpace> LossRecovery::earliest_loss_time() const {
    std::optional<Instant> best;
    PnSpace space = PnSpace::initial;
    for (PnSpace s : all_spaces) {
        const auto& lt = table(s).loss_time;
        if (lt && (!best || *lt < *best)) {
            best = lt;
            space = s;
        }
    }
    return {best, space};
}

// Yields the earliest probe time-out and the space to probe. The instant is empty when only
// application packets are in flight before the handshake is confirmed.
std::pair<std::optional<Instant>, PnSpace> LossRecovery::pto_time_and_space(Instant now) const {
    Duration duration = backed_off(rtt_.pto_base(), pto_count_);
    if (ack_eliciting_in_flight() == 0) {
        // Nothing in flight before the server validated us: probe from now
        // so a lost server flight cannot deadlock the handshake.
        return {now + duration, has_handshake_keys_ ? PnSpace::handshake : PnSpace::initial};
    }
    std::optional<Instant> best;
    PnSpace space = PnSpace::initial;
    for (PnSpace s : all_spaces) {
        const SentPacketTable& t = table(s);
        if (t.ack_eliciting_in_flight() == 0 || !t.time_of_last_ack_eliciting) continue;
        if (s == PnSpace::application) {
            // 1-RTT data is not probed until the handshake is confirmed.
            if (!handshake_confirmed_) return {best, space};
            // Added to the shared duration, which is correct only because application comes last
            // in all_spaces. With pto_base 100 ms, a 25 ms delay and two time-outs so far, the
            // other spaces wait 400 ms and this one 500 ms.
            duration += backed_off(max_ack_delay_, pto_count_);
        }
        const Instant when = *t.time_of_last_ack_eliciting + duration;
        if (!best || when < *best) {
            best = when;
            space = s;
        }
    }
    return {best, space};
}

void LossRecovery::set_timer(Instant now) {
    if (auto [loss_time, space] = earliest_loss_time(); loss_time) {
        timer_ = loss_time;
        return;
    }
    // With nothing to be acknowledged and the address validated, neither side is waiting for a
    // probe.
    if (ack_eliciting_in_flight() == 0 && peer_completed_address_validation()) {
        timer_.reset();
        return;
    }
    timer_ = pto_time_and_space(now).first;
}

TimeoutOutcome LossRecovery::on_timeout(Instant now) {
    TimeoutOutcome out;
    // Makes an early or stray call harmless to the back-off count.
    if (!timer_ || now < *timer_) return out;
    // Same precedence as in set_timer, so a pending loss time means the timer was armed for it.
    // This path sends no probes and leaves the back-off alone.
    if (auto [loss_time, space] = earliest_loss_time(); loss_time) {
        out.space = space;
        bool persistent = false;
        out.lost = detect_lost(space, now, persistent);
        report_losses(out.lost, now, persistent);
        set_timer(now);
        return out;
    }
    if (ack_eliciting_in_flight() == 0) {
        // The handshake's anti-deadlock probe: a padded Initial, or a
        // Handshake packet once there are Handshake keys.
        out.space = has_handshake_keys_ ? PnSpace::handshake : PnSpace::initial;
        out.probes = 1;
    } else {
        // Asked before the count goes up, so the space is chosen with the same back-off the timer
        // was armed with.
        out.space = pto_time_and_space(now).second;
        out.probes = 2;
    }
    ++pto_count_;
    probes_owed_ = out.probes;
    probe_space_ = out.space;
    // Runs after the increment, so the next probe time-out waits twice as long, up to the cap.
    set_timer(now);
    return out;
}

std::vector<SentPacket> LossRecovery::discard_space(PnSpace space, Instant now) {
    SentPacketTable& t = tab(space);
    std::vector<SentPacket> packets = t.take_all();
    t.time_of_last_ack_eliciting.reset();
    t.loss_time.reset();
    // From here on packets sent and ACKs received in this space are ignored.
    discarded_[index(space)] = true;
    // Probes owed to another space stay owed.
    if (probe_space_ == space) probes_owed_ = 0;
    pto_count_ = 0;
    set_timer(now);
    return packets;
}

std::vector<SentPacket> LossRecovery::on_retry(Instant now) {
    std::vector<SentPacket> initial;
    for (PnSpace s : all_spaces) {
        SentPacketTable& t = tab(s);
        std::vector<SentPacket> packets = t.take_all();
        t.time_of_last_ack_eliciting.reset();
        t.loss_time.reset();
        // The loss rules compare against this value, so one kept from before the Retry would judge
        // the new packets by it.
        t.largest_acked.reset();
        if (s == PnSpace::initial) initial = std::move(packets);
    }
    rtt_ = RttEstimator(initial_rtt_);
    // Uses the current mtu_, which on_mtu_update may have changed since construction.
    controller_ = factory_->build(now, mtu_);
    first_rtt_sample_.reset();
    pto_count_ = 0;
    probes_owed_ = 0;
    set_timer(now);
    return initial;
}

void LossRecovery::on_handshake_confirmed(Instant now) {
    handshake_confirmed_ = true;
    // Confirmation lets application packets arm a probe time-out and counts as address validation,
    // so the old timer may be missing or no longer needed.
    set_timer(now);
}

void LossRecovery::on_mtu_update(std::uint16_t mtu) {
    // Stored as well as passed on, so that a controller built after a Retry starts from it.
    mtu_ = mtu;
    controller_->on_mtu_update(mtu);
}

}  // namespace kalv::quic
