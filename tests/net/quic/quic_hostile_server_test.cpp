// The client against a hand-driven server on a fake clock: after a real
// handshake, 1-RTT frames that no honest server sends must close the
// connection with the right transport error, and HANDSHAKE_DONE confirms
// the handshake.
#include <gtest/gtest.h>

#include "net/quic/connection.hpp"
#include "net/status/status_config.hpp"
#include "support/quic_test_server.hpp"
#include "support/temp_dir.hpp"

namespace kalv::quic {
namespace {

using namespace std::chrono_literals;

// Runs a client Connection against a QuicTestServer in memory, with no sockets and no real time.
// connect builds both sides and lets pump carry datagrams between them; start does the same and
// also requires a completed handshake. A test then hands the client a packet made by one_rtt,
// bypassing pump, and checks its state right after receive. What the client sends in reply reaches
// the server only on the next pump, so tests call pump before they read client_payloads or
// client_close_code.
class HostileServerTest : public ::testing::Test {
protected:
    // Declared before cert, because members are built in order and the certificate is made in this
    // directory.
    test::TempDir dir;
    test::TestCert cert = test::make_test_cert(dir.path(), "server", test::CertKey::ed25519, "tovy");
    std::unique_ptr<test::QuicTestServer> server;
    std::unique_ptr<Connection> conn;
    // A fixed start makes runs independent of the real clock. pump adds 1 ms per round, so a
    // single call moves time by 20 ms at most.
    Instant now = Instant{} + std::chrono::hours(1);

    void start(test::QuicTestServer::Params params = test::QuicTestServer::Params::right) {
        connect(params);
        ASSERT_TRUE(conn->handshake_complete()) << conn->error().value_or("");
        ASSERT_TRUE(server->handshake_complete());
    }

    // Leaves the handshake's outcome unchecked, so a test that expects it to fail can call this
    // directly. Server and connection are both replaced, which lets loops call it once per case;
    // the clock simply runs on.
    void connect(test::QuicTestServer::Params params) {
        server = std::make_unique<test::QuicTestServer>(cert, params);
        auto config = tls::status_client_config(cert.fingerprint, {"kalv-status/1"});
        ASSERT_TRUE(config) << config.error();
        auto c = Connection::connect(*config, "tovy", now);
        ASSERT_TRUE(c) << c.error();
        conn = std::move(*c);
        pump();
    }

    // Moves datagrams both ways until both sides are quiet.
    void pump() {
        // The bound ends an exchange that would never go quiet; normally the first round that
        // moves nothing returns.
        for (int round = 0; round < 20; ++round) {
            bool moved = false;
            now += 1ms;
            // The client is drained first, so the server's replies to these datagrams are
            // delivered in the same round and the client's answers to them go out in the next.
            while (auto d = conn->poll_transmit(now)) {
                server->receive(view(*d));
                moved = true;
            }
            for (const auto& d : server->take_datagrams()) {
                conn->receive(view(d), now);
                moved = true;
            }
            if (!moved) return;
        }
    }

    // The code of the CONNECTION_CLOSE the client sent last, if any.
    std::optional<std::uint64_t> client_close_code() {
        // Walks from the newest payload to the oldest, so the latest close wins. Payloads that do
        // not parse as 1-RTT frames are skipped rather than treated as a failure.
        for (auto it = server->client_payloads().rbegin(); it != server->client_payloads().rend(); ++it) {
            auto frames = parse_frames(view(*it), PacketType::one_rtt);
            if (!frames) continue;
            for (const auto& f : *frames)
                if (f.type == frame_type::connection_close) return f.error_code;
        }
        return std::nullopt;
    }
};

TEST_F(HostileServerTest, HandshakeDoneConfirms) {
    start();
    // start has pumped until both sides were quiet, so a complete handshake alone has not
    // confirmed it; the frame delivered next makes the difference.
    EXPECT_FALSE(conn->handshake_confirmed());
    conn->receive(view(server->one_rtt(view(Bytes{frame_type::handshake_done}))), now);
    EXPECT_TRUE(conn->handshake_confirmed());
    EXPECT_FALSE(conn->is_closed());
}

TEST_F(HostileServerTest, ForbiddenFramesCloseWithTheirError) {
    auto stream = [](std::uint64_t id, std::uint64_t offset, std::string_view data, bool fin) {
        Bytes b;
        put_stream(b, id, offset, view(data), fin);
        return b;
    };
    // Puts two frames into one payload, so the client meets them in order within a single packet.
    // The first is taken by value and the caller's bytes stay unchanged.
    auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Fixes the final size of stream 3 at 5; the case below adds "abcdef", which ends at 6.
    Bytes reset_then_longer;
    put_reset_stream(reset_then_longer, 3, 0, 5);
    // The low two bits of a stream ID give its kind: 3 is the server's first unidirectional
    // stream. The client has no sending half there, so neither this frame nor STOP_SENDING can
    // apply to it.
    Bytes max_on_receive_only;
    put_max_stream_data(max_on_receive_only, 3, 100);
    Bytes stop_on_receive_only;
    put_stop_sending(stop_on_receive_only, 3, 0);
    // Sequence number 0 is the connection ID from the handshake, which the packet carrying this
    // frame is itself addressed to.
    Bytes retire;
    put_retire_connection_id(retire, 0);
    struct Case {
        const char* name;
        Bytes payload;
        TransportError code;
    };
    // The numbers sit just over a boundary. One byte at offset 1250000 ends at 1250001. Stream 4 *
    // 100 + 3 = 403 is the server's 101st unidirectional stream, as 3 is the first and 399 the
    // hundredth. "abc" with FIN sets a final size of 3, and "abcd" then reaches 4. IDs 2 and 8
    // belong to the client, which has opened neither.
    const Case cases[] = {
        {"data on our own unidirectional stream", stream(2, 0, "x", false), TransportError::stream_state_error},
        {"data on a bidirectional stream we never opened", stream(8, 0, "x", false),
         TransportError::stream_state_error},
        {"data past the stream window", stream(3, 1250000, "x", false), TransportError::flow_control_error},
        {"a stream beyond the stream limit", stream(4 * 100 + 3, 0, "x", false),
         TransportError::stream_limit_error},
        {"a final size that moves", concat(stream(3, 0, "abc", true), stream(3, 0, "abcd", false)),
         TransportError::final_size_error},
        {"data after a reset past its final size", concat(reset_then_longer, stream(3, 0, "abcdef", false)),
         TransportError::final_size_error},
        {"MAX_STREAM_DATA on a receive-only stream", max_on_receive_only, TransportError::stream_state_error},
        {"STOP_SENDING on a receive-only stream", stop_on_receive_only, TransportError::stream_state_error},
        {"retiring the connection ID in use", retire, TransportError::protocol_violation},
        {"an unknown frame type", {0x21}, TransportError::frame_encoding_error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A closed connection cannot serve the next case, so each begins with a new handshake.
        start();
        conn->receive(view(server->one_rtt(view(c.payload))), now);
        ASSERT_TRUE(conn->is_closed());
        pump();
        auto code = client_close_code();
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, static_cast<std::uint64_t>(c.code));
        EXPECT_TRUE(conn->error());
    }
}

// Builds a NEW_CONNECTION_ID frame with an 8-byte ID of repeated fill and a 16-byte reset token of
// fill + 1. For example, fill 0x11 gives a token of sixteen 0x12 bytes.
Bytes new_cid(std::uint64_t seq, std::uint64_t retire_prior_to, std::uint8_t fill) {
    Bytes b;
    put_varint(b, frame_type::new_connection_id);
    put_varint(b, seq);
    put_varint(b, retire_prior_to);
    put_u8(b, 8);
    put_bytes(b, view(Bytes(8, fill)));
    put_bytes(b, view(Bytes(16, static_cast<std::uint8_t>(fill + 1))));
    return b;
}

TEST_F(HostileServerTest, RetiredConnectionIdIsLeftForTheNextOne) {
    start();
    // Sequence 1 with retire_prior_to 1 makes the client give up ID 0 and move to the new one.
    conn->receive(view(server->one_rtt(view(new_cid(1, 1, 0x11)))), now);
    ASSERT_FALSE(conn->is_closed()) << conn->error().value_or("");
    // Something to send, so the client's next packet shows what it uses.
    auto id = conn->open_uni();
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(conn->write(*id, view("x")));
    // Payloads from this index on were sent after the switch; earlier ones would still show the
    // old ID.
    std::size_t before = server->client_payloads().size();
    pump();
    ASSERT_GT(server->client_payloads().size(), before);
    EXPECT_EQ(server->client_dcids().back(), Bytes(8, 0x11));
    bool retired = false;
    for (std::size_t i = before; i < server->client_payloads().size(); ++i) {
        auto frames = parse_frames(view(server->client_payloads()[i]), PacketType::one_rtt);
        ASSERT_TRUE(frames);
        for (const auto& f : *frames)
            retired = retired || (f.type == frame_type::retire_connection_id && f.sequence == 0);
    }
    EXPECT_TRUE(retired);
    // The new ID's reset token now ends the connection.
    Bytes reset(40, 0x40);
    // A stateless reset is recognised by its last 16 bytes, which here equal the token new_cid
    // made for fill 0x11. The leading 0x40 makes the rest look like a short-header packet.
    std::fill(reset.end() - 16, reset.end(), 0x12);
    conn->receive(view(reset), now);
    EXPECT_EQ(conn->error(), "the server reset the connection");
}

TEST_F(HostileServerTest, ConnectionIdAbuseCloses) {
    struct Case {
        const char* name;
        std::vector<Bytes> frames;
        TransportError code;
    };
    // Together with ID 0 from the handshake, sequences 1 and 2 make three IDs, none retired
    // because retire_prior_to is 0. The second case gives sequence 1 two different values; an
    // exact repeat would be a plain retransmission.
    const Case cases[] = {
        {"more IDs than the limit", {new_cid(1, 0, 0x21), new_cid(2, 0, 0x22)},
         TransportError::connection_id_limit_error},
        {"one number for two IDs", {new_cid(1, 0, 0x21), new_cid(1, 0, 0x23)}, TransportError::protocol_violation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        for (const auto& f : c.frames) conn->receive(view(server->one_rtt(view(f))), now);
        ASSERT_TRUE(conn->is_closed());
        pump();
        auto code = client_close_code();
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, static_cast<std::uint64_t>(c.code));
    }
}

TEST_F(HostileServerTest, TransportParametersAreChecked) {
    using P = test::QuicTestServer::Params;
    struct Case {
        const char* name;
        P params;
        const char* error;
    };
    // A missing original_destination_connection_id is reported with the same text as a wrong one.
    const Case cases[] = {
        {"wrong original_destination_connection_id", P::wrong_original_dcid,
         "the server's original_destination_connection_id does not match"},
        {"wrong initial_source_connection_id", P::wrong_source_id,
         "the server's initial_source_connection_id does not match"},
        {"no original_destination_connection_id", P::missing_original_dcid,
         "the server's original_destination_connection_id does not match"},
        {"no transport parameters", P::none, "the server sent no QUIC transport parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // start would fail here, since it asserts the completed handshake that these parameters
        // must prevent.
        connect(c.params);
        EXPECT_FALSE(conn->handshake_complete());
        ASSERT_TRUE(conn->is_closed());
        EXPECT_EQ(conn->error(), c.error);
    }
}

TEST_F(HostileServerTest, StopSendingIsAnsweredWithAReset) {
    start();
    auto id = conn->open_uni();
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(conn->write(*id, view("partial")));
    pump();
    Bytes stop;
    put_stop_sending(stop, *id, 9);
    conn->receive(view(server->one_rtt(view(stop))), now);
    auto w = conn->write(*id, view("more"));
    ASSERT_FALSE(w);
    EXPECT_EQ(w.error(), "the server stopped the stream (code 9)");
    // Counted after the refused write, so the search below covers just what the client sends from
    // here on.
    std::size_t before = server->client_payloads().size();
    pump();
    bool reset = false;
    for (std::size_t i = before; i < server->client_payloads().size(); ++i) {
        auto frames = parse_frames(view(server->client_payloads()[i]), PacketType::one_rtt);
        ASSERT_TRUE(frames);
        // The reset must repeat the server's code 9 and state a final size of 7, the length of
        // "partial"; the refused "more" adds nothing.
        for (const auto& f : *frames)
            reset = reset || (f.type == frame_type::reset_stream && f.stream_id == *id && f.error_code == 9 &&
                              f.final_size == 7);
    }
    EXPECT_TRUE(reset);
}

TEST_F(HostileServerTest, StreamDataInAnyOrderIsReadWhole) {
    start();
    auto id = 3u;
    const std::string text = "0123456789abcdefghij";
    // Bytes 10 to 19 come first and carry the FIN, as 10 + 10 is the text's length. Then come 0 to
    // 3, and last 2 to 10, which fills the gap and overlaps both neighbours. The stream must hold
    // back its end until the gap closes and deliver overlapped bytes once.
    for (auto [off, len] : std::vector<std::pair<std::size_t, std::size_t>>{{10, 10}, {0, 4}, {2, 9}}) {
        Bytes b;
        put_stream(b, id, off, view(std::string_view(text).substr(off, len)), off + len == text.size());
        conn->receive(view(server->one_rtt(view(b))), now);
    }
    auto accepted = conn->accept_uni();
    ASSERT_EQ(accepted, std::optional<std::uint64_t>(3));
    auto r = conn->read(3);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(std::string(r->data.begin(), r->data.end()), text);
    EXPECT_TRUE(r->fin);
}

}  // namespace
}  // namespace kalv::quic
