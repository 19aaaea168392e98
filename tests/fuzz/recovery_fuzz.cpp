// libFuzzer target for loss recovery, which acts on ACK frames from the
// peer: the input is read as a script of sends, ACK frames with arbitrary
// ranges and delays, timer firings, discarded spaces, a Retry and MTU
// changes, run against both congestion controllers. After every step the
// bookkeeping must agree with itself: bytes in flight equal the in-flight
// packets the tables hold, no packet is returned twice, and the window
// stays at least two datagrams. Crashes, sanitizer reports and hangs are
// the other findings.
// fuzz-sources: src/net/quic/rtt.cpp src/net/quic/sent_packets.cpp src/net/quic/loss.cpp src/net/quic/cubic.cpp src/net/quic/tolerant_cubic.cpp
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

#include "net/quic/cubic.hpp"
#include "net/quic/loss.hpp"
#include "net/quic/tolerant_cubic.hpp"

using namespace kalv::quic;

namespace {

struct Input {
    const std::uint8_t* p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    std::uint32_t u16() { return byte() | (std::uint32_t{byte()} << 8); }
};

void check(bool ok) {
    if (!ok) std::abort();
}

void check_consistent(const LossRecovery& r, std::uint16_t mtu) {
    std::uint64_t in_flight = 0;
    for (PnSpace s : {PnSpace::initial, PnSpace::handshake, PnSpace::application}) {
        std::uint64_t space_bytes = 0;
        for (const auto& [pn, p] : r.table(s).packets()) {
            check(pn == p.packet_number);
            if (p.in_flight) space_bytes += p.size;
        }
        check(space_bytes == r.table(s).bytes_in_flight());
        in_flight += space_bytes;
    }
    check(in_flight == r.bytes_in_flight());
    check(r.controller().window() >= 2 * std::uint64_t{mtu});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    auto config = std::make_shared<CubicConfig>();
    std::shared_ptr<const ControllerFactory> factory;
    if (in.byte() & 1) {
        factory = std::make_shared<TolerantCubicFactory>(config);
    } else {
        factory = std::make_shared<CubicFactory>(config);
    }
    Instant now = Instant{} + std::chrono::hours(1);
    std::uint16_t mtu = 1200;
    LossRecovery r(factory, now, mtu);
    std::array<std::uint64_t, 3> next_pn{};
    std::set<std::pair<int, std::uint64_t>> outstanding;  // (space, number) handed to recovery
    auto settle = [&](int space, const std::vector<SentPacket>& ps) {
        for (const SentPacket& p : ps) check(outstanding.erase({space, p.packet_number}) == 1);
    };
    int steps = 0;
    while (!in.empty() && steps++ < 4000) {
        now += std::chrono::microseconds(in.byte() * 997);
        const int space = in.byte() % 3;
        const PnSpace s = static_cast<PnSpace>(space);
        switch (in.byte() % 8) {
        case 0: {
            SentPacket p;
            p.packet_number = next_pn[space]++;
            p.size = 1 + in.u16() % 1500;
            std::uint8_t flags = in.byte();
            p.ack_eliciting = flags & 1;
            p.in_flight = p.ack_eliciting || (flags & 2);
            r.on_packet_sent(s, p, now);
            // A discarded space records nothing.
            if (r.table(s).packets().count(p.packet_number)) outstanding.insert({space, p.packet_number});
            break;
        }
        case 1: {
            AckFrameInfo ack;
            const int count = 1 + in.byte() % 4;
            for (int i = 0; i < count; ++i) {
                std::uint64_t largest = in.u16() % (next_pn[space] + 2);
                std::uint64_t len = in.byte();
                if (in.byte() == 255) largest = (std::uint64_t{1} << 62) - 1;
                ack.ranges.push_back({largest - std::min(len, largest), largest});
            }
            ack.ack_delay = std::chrono::milliseconds(in.byte());
            auto out = r.on_ack_received(s, ack, now);
            if (out) {
                settle(space, out->acked);
                settle(space, out->lost);
            }
            break;
        }
        case 2:
            if (auto t = r.timeout()) {
                if (*t > now) now = *t;
                auto out = r.on_timeout(now);
                settle(static_cast<int>(out.space), out.lost);
            }
            break;
        case 3:
            if (in.byte() < 32) settle(space, r.discard_space(s, now));
            break;
        case 4:
            if (in.byte() < 16) {
                auto again = r.on_retry(now);
                settle(0, again);
                // The other spaces are emptied too.
                std::erase_if(outstanding, [](const auto& e) { return e.first != 0; });
            }
            break;
        case 5:
            if (in.byte() & 1) {
                r.on_handshake_keys();
            } else {
                r.on_handshake_confirmed(now);
            }
            break;
        case 6:
            mtu = static_cast<std::uint16_t>(1200 + in.u16() % 301);
            r.on_mtu_update(mtu);
            break;
        case 7:
            r.set_app_limited(in.byte() & 1);
            r.can_send(in.u16());
            break;
        }
        check_consistent(r, mtu);
        std::size_t held = 0;
        for (PnSpace t : {PnSpace::initial, PnSpace::handshake, PnSpace::application}) held += r.table(t).packets().size();
        check(held == outstanding.size());
    }
    return 0;
}
