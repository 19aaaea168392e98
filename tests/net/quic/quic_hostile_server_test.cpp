// The client against a hand-driven server on a fake clock: after a real
// handshake, 1-RTT frames that no honest server sends must close the
// connection with the right transport error, and HANDSHAKE_DONE confirms
// the handshake.
#include <gtest/gtest.h>

#include "net/quic/connection.hpp"
#include "net/tls/status_config.hpp"
#include "support/quic_test_server.hpp"
#include "support/temp_dir.hpp"

namespace kalv::quic {
namespace {

using namespace std::chrono_literals;

class HostileServerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::TestCert cert = test::make_test_cert(dir.path(), "server", test::CertKey::ed25519, "tovy");
    std::unique_ptr<test::QuicTestServer> server;
    std::unique_ptr<Connection> conn;
    Instant now = Instant{} + std::chrono::hours(1);

    void start() {
        server = std::make_unique<test::QuicTestServer>(cert);
        auto config = tls::status_client_config(cert.fingerprint, {"kalv-status/1"});
        ASSERT_TRUE(config) << config.error();
        auto c = Connection::connect(*config, "tovy", now);
        ASSERT_TRUE(c) << c.error();
        conn = std::move(*c);
        pump();
        ASSERT_TRUE(conn->handshake_complete()) << conn->error().value_or("");
        ASSERT_TRUE(server->handshake_complete());
    }

    // Moves datagrams both ways until both sides are quiet.
    void pump() {
        for (int round = 0; round < 20; ++round) {
            bool moved = false;
            now += 1ms;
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
    auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    Bytes reset_then_longer;
    put_reset_stream(reset_then_longer, 3, 0, 5);
    Bytes max_on_receive_only;
    put_max_stream_data(max_on_receive_only, 3, 100);
    Bytes stop_on_receive_only;
    put_stop_sending(stop_on_receive_only, 3, 0);
    Bytes retire;
    put_retire_connection_id(retire, 0);
    struct Case {
        const char* name;
        Bytes payload;
        TransportError code;
    };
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

TEST_F(HostileServerTest, StreamDataInAnyOrderIsReadWhole) {
    start();
    auto id = 3u;
    const std::string text = "0123456789abcdefghij";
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
