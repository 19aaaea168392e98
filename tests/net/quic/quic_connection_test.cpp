// The client connection alone, on a fake clock and fed bytes: the first
// flight, its resending when nothing comes back, the idle time-out, and
// damaged or hostile packets, which must never crash it and, when they
// decrypt, close it with the right transport error.
#include "net/quic/connection.hpp"

#include <gtest/gtest.h>

#include "net/status/status_config.hpp"

namespace kalv::quic {
namespace {

using namespace std::chrono_literals;

// One decrypted packet as the tests see it: the parsed header together with the plaintext frames,
// so a test can check connection IDs and token as well as the payload.
struct Flight {
    Header header;
    Bytes payload;
};

// Opens the client's Initial packet with the Initial keys of its DCID.
std::optional<Flight> open_client_initial(const Bytes& datagram, bool client_side = true,
                                          std::optional<Bytes> odcid = std::nullopt) {
    auto h = parse_header(view(datagram), 0);
    if (!h || h->type != PacketType::initial) return std::nullopt;
    // Initial keys depend on the DCID of the client's first Initial, not on that of the packet at
    // hand. Once a server packet has arrived, the client writes to the server's own ID, so
    // deriving from h->dcid would give keys that do not open it. Tests that open such later
    // packets pass the first DCID as `odcid`.
    auto secrets = initial_secrets(view(odcid ? *odcid : h->dcid));
    auto keys = derive_packet_keys(Aead::aes128_gcm, Hash::sha256,
                                   view(client_side ? secrets.client : secrets.server));
    // The view is cut to h->length because the AEAD tag is read from the end of the packet; bytes
    // that follow in the same datagram would make authentication fail.
    auto o = open_packet(view(datagram).first(h->length), *h, keys, std::nullopt);
    if (!o) return std::nullopt;
    return Flight{*h, o->payload};
}

class QuicConnectionTest : public ::testing::Test {
protected:
    // The tests derive every time they pass in from t0, so timer results are exact and repeatable.
    Instant t0 = Instant{} + std::chrono::hours(1);
    std::unique_ptr<Connection> conn;
    Bytes first;

    // Leaves the connection with its first flight already taken out into `first`, so a test begins
    // at the point where the client waits for an answer. The close test also calls it by hand to
    // replace `conn` and `first` together; they must stay a pair, since `first` holds the DCID
    // that keys the replies.
    void SetUp() override {
        auto config = tls::status_client_config(std::nullopt, {"kalv-status/1"});
        ASSERT_TRUE(config) << config.error();
        auto c = Connection::connect(*config, "tovy", t0);
        ASSERT_TRUE(c) << c.error();
        conn = std::move(*c);
        auto d = conn->poll_transmit(t0);
        ASSERT_TRUE(d);
        first = *d;
    }

    // A server Initial sealed with the server's Initial keys for this
    // connection, carrying `payload`.
    Bytes server_initial(ByteView payload, std::uint64_t pn = 0) {
        auto h = parse_header(view(first), 0);
        auto secrets = initial_secrets(view(h->dcid));
        auto keys = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.server));
        Header sh;
        sh.type = PacketType::initial;
        sh.dcid = h->scid;
        sh.scid = {0xaa, 0xbb, 0xcc, 0xdd};
        return seal_packet(sh, pn, 2, payload, keys);
    }
};

TEST_F(QuicConnectionTest, FirstFlightIsAPaddedInitialWithTheClientHello) {
    // QUIC asks clients to pad datagrams that carry an Initial, so the size is fixed however short
    // the ClientHello is.
    EXPECT_EQ(first.size(), min_initial_datagram);
    auto f = open_client_initial(first);
    ASSERT_TRUE(f);
    // Eight bytes is the least QUIC allows for the DCID a client makes up for its first Initial.
    EXPECT_EQ(f->header.dcid.size(), 8u);
    EXPECT_EQ(f->header.scid.size(), 8u);
    auto frames = parse_frames(view(f->payload), PacketType::initial);
    ASSERT_TRUE(frames);
    // Indexing [0] relies on parse_frames refusing an empty payload, so a successful result holds
    // at least one frame.
    ASSERT_EQ((*frames)[0].type, frame_type::crypto);
    EXPECT_EQ((*frames)[0].offset, 0u);
    EXPECT_EQ((*frames)[0].data[0], 0x01);  // ClientHello
    // The whole flight fits one datagram; at the same instant there must be nothing more to send.
    EXPECT_FALSE(conn->poll_transmit(t0));
}

TEST_F(QuicConnectionTest, UnansweredInitialIsSentAgainOnTimeOut) {
    auto timer = conn->next_timeout();
    ASSERT_TRUE(timer);
    EXPECT_GT(*timer, t0);
    // The order matters: on_timeout gets the deadline that next_timeout gave, and poll_transmit
    // then hands out the datagram that the time-out made due.
    conn->on_timeout(*timer);
    auto again = conn->poll_transmit(*timer);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size(), min_initial_datagram);
    // No server packet has come in, so the DCID is unchanged and the packet's own header still
    // yields the right keys.
    auto f = open_client_initial(*again);
    ASSERT_TRUE(f);
    auto frames = parse_frames(view(f->payload), PacketType::initial);
    ASSERT_TRUE(frames);
    ASSERT_EQ((*frames)[0].type, frame_type::crypto);
    // Offset 0 shows that the same ClientHello bytes go out again, not a continuation of the
    // crypto stream.
    EXPECT_EQ((*frames)[0].offset, 0u);
    // The next time-out backs off.
    auto next = conn->next_timeout();
    ASSERT_TRUE(next);
    // Compares waits, not deadlines: if the first wait was 1 s, the second deadline must lie more
    // than 1 s after the first.
    EXPECT_GT(*next - *timer, *timer - t0);
}

TEST_F(QuicConnectionTest, SilentServerEndsInTheIdleTimeOut) {
    Instant now = t0;
    // The cap of 100 rounds ends the loop even if the connection never closes; the assertion after
    // it then reports the failure.
    for (int i = 0; i < 100 && !conn->is_closed(); ++i) {
        auto timer = conn->next_timeout();
        ASSERT_TRUE(timer);
        now = *timer;
        conn->on_timeout(now);
        // Takes out everything that is due before asking for the next timer, as a real owner of
        // the connection would.
        while (conn->poll_transmit(now)) {
        }
    }
    ASSERT_TRUE(conn->is_closed());
    EXPECT_EQ(conn->error(), "the connection timed out");
    // `now` is the very deadline that closed the connection. The one-second window therefore also
    // checks that resends do not restart the idle clock and that next_timeout gives the idle
    // deadline when a backed-off resend would fall later.
    EXPECT_GE(now - t0, 15s);
    EXPECT_LT(now - t0, 16s);
}

TEST_F(QuicConnectionTest, DamagedPacketsAreDroppedWithoutHarm) {
    Bytes good = server_initial(view(Bytes{0x01}));
    std::vector<Bytes> junk = {
        {},
        {0xc0},
        Bytes(good.begin(), good.begin() + 30),                 // truncated
        {0xc0, 0x00, 0x00, 0x00, 0x01, 0x08, 1, 2, 3},          // cut in the header
        {0x40, 0x01, 0x02},                                       // short header, too small
        Bytes(1200, 0xff),                                        // bad varints everywhere
        Bytes(1200, 0x00),
    };
    Bytes wrong_key = good;
    // The last byte belongs to the AEAD tag. The header still parses and the keys are the right
    // ones, so this packet gets as far as decryption and fails there.
    wrong_key[wrong_key.size() - 1] ^= 0x55;
    junk.push_back(wrong_key);
    // All the junk goes to one connection, so state left behind by one bad packet would show up
    // while handling the next.
    for (const auto& d : junk) conn->receive(view(d), t0 + 1ms);
    // Bytes that do not authenticate say nothing about the real server, so they must neither close
    // the connection nor set an error.
    EXPECT_FALSE(conn->is_closed());
    EXPECT_FALSE(conn->error());
}

TEST_F(QuicConnectionTest, DecryptedBadFramesCloseWithTheirError) {
    struct Case {
        const char* name;
        Bytes payload;
        TransportError code;
    };
    // These payloads are sealed with the right keys, so the fault lies in the content. The ACK
    // names packet 9 when the client has sent just its first flight. The last case is a
    // well-formed CRYPTO frame, offset 0 and length 5, whose bytes are a ServerHello with a
    // one-byte body, so it is TLS that refuses it.
    const Case cases[] = {
        {"unknown frame", {0x30}, TransportError::frame_encoding_error},
        {"stream frame in an Initial", {0x08, 0x00, 0x61}, TransportError::protocol_violation},
        {"ack of a packet never sent", {0x02, 0x09, 0x00, 0x00, 0x00}, TransportError::protocol_violation},
        {"bad handshake bytes", {0x06, 0x00, 0x05, 0x02, 0x00, 0x00, 0x01, 0x00}, TransportError::crypto_error},
    };
    for (const auto& c : cases) {
        // A closed connection cannot serve the next case, so each one starts afresh with new IDs
        // and keys.
        SetUp();
        conn->receive(view(server_initial(view(c.payload))), t0 + 1ms);
        ASSERT_TRUE(conn->is_closed()) << c.name;
        ASSERT_TRUE(conn->error()) << c.name;
        // Closed does not mean silent: one more poll must yield the packet that tells the server
        // why.
        auto close = conn->poll_transmit(t0 + 1ms);
        ASSERT_TRUE(close) << c.name;
        auto f = open_client_initial(*close, true, open_client_initial(first)->header.dcid);
        ASSERT_TRUE(f) << c.name;
        auto frames = parse_frames(view(f->payload), PacketType::initial);
        ASSERT_TRUE(frames) << c.name;
        // The close need not be the first frame, so the list is searched. The pointer refers into
        // `frames` and is valid as long as that lives.
        const Frame* cc = nullptr;
        for (const auto& fr : *frames)
            if (fr.type == frame_type::connection_close) cc = &fr;
        ASSERT_TRUE(cc) << c.name;
        // QUIC reports a TLS failure as 0x100 plus the one-byte alert, so alert 50 would give
        // 0x132. The test accepts the whole range and does not fix which alert is sent.
        if (c.code == TransportError::crypto_error) {
            EXPECT_GE(cc->error_code, 0x100u) << c.name;
            EXPECT_LE(cc->error_code, 0x1ffu) << c.name;
        } else {
            EXPECT_EQ(cc->error_code, static_cast<std::uint64_t>(c.code)) << c.name;
        }
    }
}

TEST_F(QuicConnectionTest, ManyGapsAreAcknowledgedNewestFirst) {
    // Every other packet number, far more gaps than are kept.
    for (std::uint64_t pn = 0; pn < 400; pn += 2) conn->receive(view(server_initial(view(Bytes{0x01}), pn)), t0 + 1ms);
    ASSERT_FALSE(conn->is_closed());
    auto d = conn->poll_transmit(t0 + 2ms);
    ASSERT_TRUE(d);
    auto f = open_client_initial(*d, true, open_client_initial(first)->header.dcid);
    ASSERT_TRUE(f);
    auto frames = parse_frames(view(f->payload), PacketType::initial);
    ASSERT_TRUE(frames);
    ASSERT_EQ((*frames)[0].type, frame_type::ack);
    const auto& ranges = (*frames)[0].ack_ranges;
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().largest, 398u);
    EXPECT_LE(ranges.size(), 64u);
    // When ranges must be dropped, the oldest go. Range 0 ends at 398, range 1 at 396; if 64 are
    // kept, the last is 398 - 126 = 272.
    for (std::size_t i = 0; i < ranges.size(); ++i) EXPECT_EQ(ranges[i].largest, 398u - 2 * i);
}

TEST_F(QuicConnectionTest, VersionNegotiationWithoutVersionOneEnds) {
    auto h = parse_header(view(first), 0);
    // A version field of zero is what marks Version Negotiation. The packet is not encrypted; the
    // client's two IDs, echoed in swapped places, are what tie it to this connection.
    Bytes vn = {0x80, 0, 0, 0, 0};
    put_u8(vn, static_cast<std::uint8_t>(h->scid.size()));
    put_bytes(vn, view(h->scid));
    put_u8(vn, static_cast<std::uint8_t>(h->dcid.size()));
    put_bytes(vn, view(h->dcid));
    put_u32(vn, 0x6b3343cf);
    conn->receive(view(vn), t0 + 1ms);
    // Drained goes further than closed.
    EXPECT_TRUE(conn->is_drained());
    EXPECT_EQ(conn->error(), "the server does not speak QUIC version 1");
}

TEST_F(QuicConnectionTest, RetryRestartsTheInitialWithTheToken) {
    auto h = parse_header(view(first), 0);
    Bytes retry = {0xf0, 0, 0, 0, 1};
    put_u8(retry, static_cast<std::uint8_t>(h->scid.size()));
    put_bytes(retry, view(h->scid));
    Bytes new_scid = {5, 5, 5, 5, 5, 5, 5, 5};
    put_u8(retry, 8);
    put_bytes(retry, view(new_scid));
    put_bytes(retry, view("token!"));
    // The tag covers the Retry so far plus the client's first DCID, which the packet itself does
    // not carry. It must be computed before any tag bytes are appended.
    auto tag = retry_integrity_tag(view(h->dcid), view(retry));
    Bytes forged = retry;
    put_bytes(retry, ByteView(tag.data(), tag.size()));
    Bytes bad_tag = forged;
    put_bytes(bad_tag, view(Bytes(16, 0)));

    // The bad tag has to go first: a client accepts one Retry per connection, so after the good
    // one this packet would be ignored whatever its tag.
    conn->receive(view(bad_tag), t0 + 1ms);
    EXPECT_FALSE(conn->poll_transmit(t0 + 1ms));  // ignored
    conn->receive(view(retry), t0 + 1ms);
    auto again = conn->poll_transmit(t0 + 1ms);
    ASSERT_TRUE(again);
    // No `odcid` is passed here, unlike in the close test: after a Retry the Initial keys are
    // derived anew from the server's chosen ID, which is now the packet's DCID.
    auto f = open_client_initial(*again);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->header.dcid, new_scid);
    EXPECT_EQ(std::string(f->header.token.begin(), f->header.token.end()), "token!");
}

}  // namespace
}  // namespace kalv::quic
