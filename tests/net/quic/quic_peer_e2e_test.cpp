// The QUIC client against the ngtcp2 test peer on loopback: handshake with
// ALPN and server name, the answer stream read whole, a clean close the
// server records, the client's transport parameters, the exporter value on
// both sides, the certificate pin, answer size limits, a silent server,
// each AEAD, and the peer's misbehaviours.
#include <gtest/gtest.h>

#include <functional>

#include "util/hex.hpp"
#include "net/quic/endpoint.hpp"
#include "net/status/status_config.hpp"
#include "support/case_name.hpp"
#include "support/quic_peer.hpp"
#include "support/temp_dir.hpp"
#include "support/udp_relay.hpp"

namespace kalv::quic {
namespace {

using namespace std::chrono_literals;
using test::CertKey;
using test::QuicPeer;
using test::TempDir;
using test::TestCert;

// Runs ClientEndpoint over real loopback sockets and real time against a QuicPeer, whose
// command-line options choose how it behaves. connect_to resolves the address, builds the
// configuration, binds, connects and waits for the handshake, and returns a Session that carries
// any failure as text. Tests check that text before they touch the endpoint, then read or write
// streams under a deadline. What the server side saw is checked through wait_for, which looks up a
// value the peer reported by name.
constexpr const char* alpn = "kalv-status/1";
// Largest answer, in bytes, that the tests accept; a stream of exactly this size still passes.
constexpr std::size_t answer_limit = 16384;

// Waits take a point in time rather than a duration. It is worked out at the call, so successive
// waits each get their full allowance.
Instant after(Duration d) { return std::chrono::steady_clock::now() + d; }

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The endpoint stays empty if resolving, configuring or binding failed. If connecting or the
// handshake failed, it is present and error is set as well, so error has to be checked first.
struct Session {
    std::optional<ClientEndpoint> endpoint;
    std::string error;
};

// Connects and waits for the handshake; `error` holds the failure.
Session connect_to(const std::string& address, std::optional<std::string> pin,
                   std::vector<std::string> protocols = {alpn}, Duration limit = 5s,
                   const std::function<void(TransportConfig&)>& adjust = {}) {
    Session s;
    auto addrs = platform::resolve_udp(address);
    if (!addrs) {
        s.error = addrs.error();
        return s;
    }
    auto config = tls::status_client_config(std::move(pin), std::move(protocols));
    if (!config) {
        s.error = config.error();
        return s;
    }
    // Must come before connect, which receives this configuration.
    if (adjust) adjust(config->transport);
    // Only the first resolved address is tried; there is no fallback to the others.
    auto ep = ClientEndpoint::bind_for(addrs->front());
    if (!ep) {
        s.error = ep.error();
        return s;
    }
    s.endpoint.emplace(std::move(*ep));
    // The TLS server name is fixed here and does not depend on the address, so it stays the same
    // when a test connects by IP or through a relay.
    if (auto r = s.endpoint->connect(*config, "tovy"); !r) {
        s.error = r.error();
        return s;
    }
    if (auto r = s.endpoint->wait_handshake(after(limit)); !r) s.error = r.error();
    return s;
}

// Shorthand for a direct connection. Tests that go through a relay or change transport settings
// call the overload above with an address.
Session connect_to(const QuicPeer& peer, std::optional<std::string> pin,
                   std::vector<std::string> protocols = {alpn}, Duration limit = 5s) {
    return connect_to(peer.address(), std::move(pin), std::move(protocols), limit);
}

class QuicPeerTest : public ::testing::Test {
protected:
    TempDir dir;
    TestCert cert = test::make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
};

// The parameter is the IP version, 4 or 6, which the test hands to the peer.
class QuicFamilies : public QuicPeerTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuicFamilies, HandshakeAnswerCloseAndExporter) {
    QuicPeer peer(cert, {"--answer", "tovy-near!1 {}\nsecond line\n"}, GetParam());
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(text(*answer), "tovy-near!1 {}\nsecond line\n");
    // Both ends derive this value from the secrets of their shared TLS session, so equality with
    // the peer's report below shows that they agree on label, context and length. It is taken
    // while the connection is still open.
    auto ekm = s.endpoint->connection().export_keying_material("EXPORTER-kalv-status-player-1", "", 32);
    ASSERT_TRUE(ekm) << ekm.error();
    s.endpoint->close(0, "read");

    EXPECT_EQ(peer.wait_for("alpn"), alpn);
    EXPECT_EQ(peer.wait_for("server_name"), "tovy");
    EXPECT_EQ(peer.wait_for("client_max_idle_timeout_ms"), "15000");
    EXPECT_EQ(peer.wait_for("exporter"), hex_lower(*ekm));
    // The report joins the kind of close, its code and its reason, so it reflects the arguments of
    // close(0, "read").
    EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
}

// Names the two runs IPv4 and IPv6 in the test output instead of by index.
INSTANTIATE_TEST_SUITE_P(Loopback, QuicFamilies, ::testing::Values(4, 6),
                         [](const auto& info) { return info.param == 4 ? "IPv4" : "IPv6"; });

TEST_F(QuicPeerTest, PinAcceptsAnExpiredSelfSignedCertificateForAnotherName) {
    TestCert odd = test::make_test_cert(dir.path(), "odd", CertKey::ecdsa_p256, "elsewhere.example", true);
    QuicPeer peer(odd, {});
    // The client still asks for "tovy", which this certificate does not name. With a pin, the
    // matching fingerprint alone decides.
    Session s = connect_to(peer, odd.fingerprint);
    ASSERT_EQ(s.error, "");
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(text(*answer), "hello from the peer\n");
}

TEST_F(QuicPeerTest, PinRefusesUpperCaseEmptyAndWrongFingerprints) {
    std::string upper = cert.fingerprint;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string wrong(64, '0');
    // The comparison is by exact text, so the right digits in upper case are refused. An empty pin
    // counts as a pin that matches nothing, unlike std::nullopt, which means no pin at all.
    for (const std::string& pin : {upper, std::string(), wrong}) {
        QuicPeer peer(cert, {});
        Session s = connect_to(peer, pin);
        EXPECT_EQ(s.error, "the server's certificate is " + cert.fingerprint + ", not the listed " + pin);
    }
}

TEST_F(QuicPeerTest, NoPinAcceptsAnyCertificateButNotABadSignature) {
    {
        QuicPeer peer(cert, {});
        Session s = connect_to(peer, std::nullopt);
        EXPECT_EQ(s.error, "");
    }
    // The peer shows one certificate and signs with another key.
    TestCert other = test::make_test_cert(dir.path(), "other", CertKey::ed25519, "tovy");
    // Pairs the first certificate with the second one's private key. Without a pin the certificate
    // itself is accepted, so the handshake can fail only on the signature, which shows that the
    // server must still prove it holds the key.
    TestCert mixed{cert.cert_pem, other.key_pem, cert.der, cert.fingerprint};
    QuicPeer peer(mixed, {"--skip-key-check"});
    Session s = connect_to(peer, std::nullopt);
    EXPECT_EQ(s.error, "TLS handshake failed: Public key signature verification has failed.");
}

TEST_F(QuicPeerTest, AnswerOfExactlyTheLimitIsReadAndOneMoreFails) {
    {
        QuicPeer peer(cert, {"--answer-size", "16384"});
        Session s = connect_to(peer, cert.fingerprint);
        ASSERT_EQ(s.error, "");
        auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(answer->size(), 16384u);
        // The answer repeats the alphabet. 16383 % 26 is 3, so the last byte must be 'd', which
        // shows that the end of the stream arrived in its place.
        EXPECT_EQ((*answer)[16383], 'a' + 16383 % 26);
    }
    QuicPeer peer(cert, {"--answer-size", "16385"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    // One byte too many fails the whole read; the first 16384 bytes are not handed back.
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "the server's stream is longer than 16384 bytes");
}

TEST_F(QuicPeerTest, SilentServerEndsAtTheDeadline) {
    QuicPeer peer(cert, {"--no-stream"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto start = std::chrono::steady_clock::now();
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(300ms));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), deadline_text);
    // The start is taken before the deadline is worked out, so a correct wait lasts about 300 ms;
    // the 10 ms of slack tolerates a slightly early wake-up. A much shorter time would mean the
    // read gave up without waiting.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
}

TEST_F(QuicPeerTest, DelayedStreamIsStillRead) {
    QuicPeer peer(cert, {"--delay-ms", "150"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    // No stream exists yet when this read begins, so it has to wait for one to be opened and not
    // just for its data.
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(text(*answer), "hello from the peer\n");
}

TEST_F(QuicPeerTest, ResetStreamAndServerErrorAreReported) {
    {
        QuicPeer peer(cert, {"--reset", "7"});
        Session s = connect_to(peer, cert.fingerprint);
        ASSERT_EQ(s.error, "");
        auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), "the server reset the stream (code 7)");
    }
    QuicPeer peer(cert, {"--close-error", "9"});
    Session s = connect_to(peer, cert.fingerprint);
    // The server's close can arrive while the client still waits for the handshake or only during
    // the read. Either place may report it, and the text must be the same.
    std::string error = s.error;
    if (error.empty()) {
        auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
        ASSERT_FALSE(answer);
        error = answer.error();
    }
    EXPECT_EQ(error, "the server closed the connection with application error 9 (refused by the test peer)");
}

TEST_F(QuicPeerTest, KeyUpdateOfTheServerIsFollowed) {
    // The server changes its keys once the handshake is confirmed, just
    // before it answers.
    QuicPeer peer(cert, {"--key-update", "--delay-ms", "50", "--answer-size", "5000"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->size(), 5000u);
    s.endpoint->close(0, "read");
    // The read would succeed without any key update, so the peer's report is what shows that one
    // took place.
    EXPECT_EQ(peer.wait_for("key_update"), "started");
    EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
}

TEST_F(QuicPeerTest, FlowControlWindowsMoveInBothDirections) {
    // Three megabytes each way: more than either side's first stream and
    // connection windows, so both must raise them as data is consumed.
    QuicPeer peer(cert, {"--no-stream"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    std::string big;
    // Counting numbers never repeat a long stretch, so a lost, doubled or misplaced block changes
    // the text.
    for (int i = 0; big.size() < 3'000'000; ++i) big += std::to_string(i) + ",";
    Connection& c = s.endpoint->connection();
    auto id = c.open_bidi();
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(c.write(*id, view(big)));
    ASSERT_TRUE(c.finish(*id));
    // The limit must exceed the text, which stops growing just past 3,000,000 bytes.
    auto echo = s.endpoint->read_to_end(*id, 4'000'000, after(20s));
    ASSERT_TRUE(echo) << echo.error();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of text on a mismatch.
    EXPECT_TRUE(text(*echo) == big);
}

TEST_F(QuicPeerTest, KeepAliveHoldsAnIdleConnectionOpen) {
    // A short idle limit on our side: the server answers only after it.
    struct Case {
        const char* name;
        std::optional<Duration> keep_alive;
        bool answered;
    };
    // The answer comes after 900 ms, well past the 400 ms idle limit. A keep-alive every 100 ms
    // leaves room for several before the limit is reached; without one, nothing restarts the idle
    // timer and the connection ends first.
    const Case cases[] = {{"with keep-alive", 100ms, true}, {"without", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuicPeer peer(cert, {"--delay-ms", "900"});
        // The lambda captures by reference, which is fine because connect_to calls it before
        // returning and does not keep it.
        Session s = connect_to(peer.address(), cert.fingerprint, {alpn}, 5s, [&](TransportConfig& t) {
            t.max_idle_timeout = 400ms;
            t.keep_alive_interval = c.keep_alive;
        });
        ASSERT_EQ(s.error, "");
        auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
        EXPECT_EQ(answer.has_value(), c.answered);
        // error() may be read only when the result holds no value, so both conditions are needed
        // even after the expectation above.
        if (!c.answered && !answer) {
            EXPECT_EQ(answer.error(), "the connection timed out");
        }
    }
}

TEST_F(QuicPeerTest, StatelessResetEndsTheConnectionAtOnce) {
    QuicPeer peer(cert, {"--stateless-reset"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto start = std::chrono::steady_clock::now();
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "the server reset the connection");
    // Two seconds is well below the 5 s read deadline and the 15 s idle timeout, so neither of
    // them can be what ended the connection.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(QuicPeerTest, OtherAlpnIsRefused) {
    {
        // The server refuses the handshake itself.
        QuicPeer peer(cert, {"--alpn", "other/1"});
        Session s = connect_to(peer, cert.fingerprint);
        // rfind with position 0 tests for a prefix. The rest of the message is left open and
        // printed on failure.
        EXPECT_EQ(s.error.rfind("the server closed the connection", 0), 0u) << s.error;
    }
    // The server goes on without an application protocol: GnuTLS lets that
    // pass, the transport must not.
    QuicPeer peer(cert, {"--alpn", "other/1", "--alpn-optional"});
    Session s = connect_to(peer, cert.fingerprint);
    EXPECT_EQ(s.error, "the server chose no application protocol");
    // 376 is 0x178: QUIC reports a TLS alert as 0x100 plus its number, and 120 is
    // no_application_protocol. The client closes with this code although its TLS library accepted
    // the handshake.
    EXPECT_EQ(peer.wait_for("client_close"), "transport 376 TLS handshake failed");
}

TEST_F(QuicPeerTest, EveryAeadHandshakes) {
    for (const char* cipher : {"AES-128-GCM", "AES-256-GCM", "CHACHA20-POLY1305"}) {
        SCOPED_TRACE(cipher);
        QuicPeer peer(cert, {"--cipher", cipher});
        Session s = connect_to(peer, cert.fingerprint);
        ASSERT_EQ(s.error, "");
        auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(text(*answer), "hello from the peer\n");
        s.endpoint->close(0, "read");
        // Confirms that the cipher under test was really negotiated, since the answer alone would
        // look the same with any other.
        EXPECT_EQ(peer.wait_for("cipher"), cipher);
        EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
    }
}

TEST_F(QuicPeerTest, HelloRetryRequestForAnotherGroup) {
    // The server takes only a group the first ClientHello has no key for.
    QuicPeer peer(cert, {"--group", "SECP384R1"});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto answer = s.endpoint->read_uni_to_end(answer_limit, after(5s));
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(text(*answer), "hello from the peer\n");
    // Shows that the handshake finished with the requested group, so the client did answer the
    // retry with a key for it.
    EXPECT_EQ(peer.wait_for("group"), "SECP384R1");
}

TEST_F(QuicPeerTest, ClientStreamsAreDeliveredAndEchoed) {
    QuicPeer peer(cert, {});
    Session s = connect_to(peer, cert.fingerprint);
    ASSERT_EQ(s.error, "");
    auto sent = s.endpoint->write_uni(view("kalv-pass!1 player abc"), after(5s));
    ASSERT_TRUE(sent) << sent.error();
    // The report gives the stream ID and then the content in hex. 2 is the first unidirectional
    // stream a client can open.
    EXPECT_EQ(peer.wait_for("client_stream"), "2 " + hex_lower("kalv-pass!1 player abc"));

    // A bidirectional stream larger than one packet comes back whole.
    std::string line(5000, 'x');
    line += "\n";
    Connection& c = s.endpoint->connection();
    auto id = c.open_bidi();
    ASSERT_TRUE(id) << id.error();
    ASSERT_TRUE(c.write(*id, view(line)));
    // Ends the client's half of the stream; a write alone leaves it open for more data.
    ASSERT_TRUE(c.finish(*id));
    auto echo = s.endpoint->read_to_end(*id, 100000, after(5s));
    ASSERT_TRUE(echo) << echo.error();
    EXPECT_EQ(text(*echo), line);
}

TEST_F(QuicPeerTest, LostDatagramsAreSentAgain) {
    struct Case {
        const char* name;
        // Numbers of the datagrams the relay drops, counted from 1 in each direction: up is from
        // client to server, down is from server to client.
        std::set<int> up, down;
    };
    const Case cases[] = {
        {"the ClientHello", {1}, {}},
        {"the server's first flight", {}, {1}},
        {"the client's Finished", {2}, {}},
        {"the server's later datagrams", {}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 3000 bytes need more than one datagram, so there is later server traffic for the last
        // case to lose.
        QuicPeer peer(cert, {"--answer-size", "3000"});
        test::UdpRelay relay(peer.port(), c.up, c.down);
        // Connects to the relay's port and not to the peer's own, or nothing would be dropped.
        Session s = connect_to("127.0.0.1:" + std::to_string(relay.port()), cert.fingerprint);
        ASSERT_EQ(s.error, "");
        // Longer than in the other tests, because lost packets are sent again only after loss
        // detection or a probe timeout.
        auto answer = s.endpoint->read_uni_to_end(answer_limit, after(8s));
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(answer->size(), 3000u);
        s.endpoint->close(0, "read");
        EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
        // Guards against a run in which nothing was lost. The last case names two datagrams, and
        // losing one of them is enough to pass.
        EXPECT_GE(relay.dropped(), 1);
    }
}

}  // namespace
}  // namespace kalv::quic
