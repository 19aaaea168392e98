// The status query against the ngtcp2 test peer on loopback: the listings of
// the answer in order with `join` set to the caller's address text, the
// answer's line rules, the size limit, the deadline (and one too far to
// represent), both address families, the certificate pin, the pass line as
// the server checks it, the closes the server sees, and the failures that
// come before any packet.
#include "net/status/status_query.hpp"

#include <gtest/gtest.h>

#include "support/quic_peer.hpp"
#include "support/temp_dir.hpp"
#include "support/udp_relay.hpp"

namespace kalv {
namespace {

using namespace std::chrono_literals;
using test::CertKey;
using test::QuicPeer;
using test::TempDir;
using test::TestCert;

std::string status_line(const std::string& name, const std::string& join = "somewhere.else:1") {
    // The key is built from the name, so Uno gets k-Uno, and the default join is an address that
    // no test connects to. A result that still shows it was not overwritten.
    return std::string("tovy-near!1 ") + R"({"key":"k-)" + name + R"(","join":")" + join +
           R"(","seen":7,"name":")" + name + R"(","port":30111,"max_players":8,"fingerprint":"f","version":3})";
}

std::vector<std::string> names(const StatusAnswer& a) {
    std::vector<std::string> out;
    for (const Listed& l : a.listings) out.push_back(l.listing.name);
    return out;
}

class StatusQueryTest : public ::testing::Test {
protected:
    // Declared before the certificate because members are initialised in this order and the
    // certificate is made in this folder. Destruction runs the other way, so the folder goes last.
    TempDir dir;
    TestCert cert = test::make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");

    // A peer answering with exactly these bytes.
    std::unique_ptr<QuicPeer> answering(const std::string& bytes, std::vector<std::string> more = {}, int family = 4) {
        // A new file for each call (answer1, answer2 and so on), so a second peer in the same test
        // does not overwrite what the first one serves.
        auto file = dir / ("answer" + std::to_string(++files_));
        test::write_file(file, bytes);
        // Passing the answer as a file keeps bytes such as FF, CR and LF out of the command line.
        // The caller's own options follow after it.
        more.insert(more.begin(), {"--answer-file", file.string()});
        return std::make_unique<QuicPeer>(cert, more, family);
    }

private:
    int files_ = 0;
};

TEST_F(StatusQueryTest, ListingsInAnswerOrderWithTheCallersAddress) {
    // Between the two good records stand an incomplete record, a line without a tag and a bare
    // tag. The line ends are mixed as well, and none of this may disturb the order of the result.
    const std::string answer = status_line("Uno") + "\r\n\n" + "tovy-near!1 {\"broken\":true}\n" +
                               "some other line\r\n" + "tovy-near!1 \n" + status_line("Dos", "1.2.3.4:5") +
                               "\r\n\r\n";
    auto peer = answering(answer);
    auto r = server_status(peer->address(), cert.fingerprint, 5s);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(names(*r), (std::vector<std::string>{"Uno", "Dos"}));
    for (const Listed& l : r->listings) EXPECT_EQ(l.join, peer->address());
    EXPECT_EQ(r->listings[0].key, "k-Uno");
    EXPECT_EQ(r->listings[1].seen, 7u);
    EXPECT_GT(r->handshake, 0ns);
    EXPECT_LT(r->handshake, 5s);
    EXPECT_EQ(peer->wait_for("alpn"), "kalv-status/1");
    EXPECT_EQ(peer->wait_for("server_name"), "tovy");
    // The client closes with code 0 and the word read once it has the complete answer. The tests
    // where it stops earlier expect the same code with nothing after it.
    EXPECT_EQ(peer->wait_for("client_close"), "application 0 read");
}

TEST_F(StatusQueryTest, AnswerWithoutStatusLinesIsAnEmptyListNotAnError) {
    // An empty answer, blank lines only, and text whose tag lacks its blank: all three succeed
    // with no listings, and the handshake time is still reported.
    for (const std::string answer : {"", "\n\r\n", "hello\ntovy-near!1\n"}) {
        SCOPED_TRACE(answer);
        auto peer = answering(answer);
        auto r = server_status(peer->address(), cert.fingerprint, 5s);
        ASSERT_TRUE(r) << r.error();
        EXPECT_TRUE(r->listings.empty());
        EXPECT_GT(r->handshake, 0ns);
    }
}

TEST_F(StatusQueryTest, AnswerOfExactlyTheLimitIsReadAndOneByteMoreFails) {
    // One status line, then filler up to the size.
    auto of_size = [](std::size_t size) {
        std::string a = status_line("Lleno") + "\n";
        // The filler has no tag, so it is skipped as a line and only the size changes. The size
        // must not be smaller than the record, or the unsigned subtraction would wrap around.
        a.append(size - a.size(), 'x');
        return a;
    };
    {
        auto peer = answering(of_size(16384));
        auto r = server_status(peer->address(), cert.fingerprint, 5s);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(names(*r), std::vector<std::string>{"Lleno"});
    }
    // One byte over the limit fails the whole query, even though a complete record came first; no
    // partial list is returned.
    auto peer = answering(of_size(16385));
    auto r = server_status(peer->address(), cert.fingerprint, 5s);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the server's stream is longer than 16384 bytes");
    // No word after the code, since the client gave up before the end of the stream.
    EXPECT_EQ(peer->wait_for("client_close"), "application 0 ");
}

TEST_F(StatusQueryTest, AnswerThatIsNotUtf8FailsAfterAFullRead) {
    // FF and FE never occur in UTF-8. The text is checked only after the stream has been read to
    // its end, so the close still says read although the caller gets an error.
    auto peer = answering(status_line("Uno") + "\n\xff\xfe\n");
    auto r = server_status(peer->address(), cert.fingerprint, 5s);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the server's answer is not valid UTF-8");
    EXPECT_EQ(peer->wait_for("client_close"), "application 0 read");
}

TEST_F(StatusQueryTest, SilentServerGivesNoAnswerInTimeAtTheTimeOut) {
    QuicPeer peer(cert, {"--no-stream"});
    // Taken before the call, so the measured time covers the whole query and the lower bound below
    // can be exact.
    const auto start = std::chrono::steady_clock::now();
    auto r = server_status(peer.address(), cert.fingerprint, 500ms);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "no answer in time");
    EXPECT_GE(took, 500ms);
    // Well under the connection's own idle limit, with room for a loaded
    // machine.
    EXPECT_LT(took, 3s);
    // The connection that was still open is closed with the endpoint.
    EXPECT_EQ(peer.wait_for("client_close"), "application 0 ");
}

TEST_F(StatusQueryTest, ATimeOutTooLongToRepresentMeansNoDeadline) {
    auto peer = answering(status_line("Uno") + "\n");
    // The largest nanosecond count is about 292 years. Added to the current time it would overflow
    // the signed 64-bit clock, so the deadline becomes the largest Instant instead.
    auto r = server_status(peer->address(), cert.fingerprint, std::chrono::nanoseconds::max());
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(names(*r), std::vector<std::string>{"Uno"});

    const quic::Instant now = std::chrono::steady_clock::now();
    EXPECT_EQ(status_deadline(now, std::chrono::nanoseconds::max()), quic::Instant::max());
    EXPECT_EQ(status_deadline(now, 2s), now + 2s);
    EXPECT_EQ(status_deadline(now, 0ns), now);
    // A negative time-out is treated like zero: the deadline is now, not a moment in the past.
    EXPECT_EQ(status_deadline(now, -5s), now);
}

// Adds a parameter to the common fixture, so GetParam() can pick the address family while the
// folder, certificate and helper stay the same.
class StatusQueryFamilies : public StatusQueryTest, public ::testing::WithParamInterface<int> {};

TEST_P(StatusQueryFamilies, AnswersOverLoopback) {
    auto peer = answering(status_line("Uno") + "\n", {}, GetParam());
    // An IPv6 address needs brackets to keep its colons apart from the one before the port. The
    // same text goes into the query and has to come back as join.
    EXPECT_EQ(peer->address(), GetParam() == 6 ? "[::1]:" + std::to_string(peer->port())
                                               : "127.0.0.1:" + std::to_string(peer->port()));
    auto r = server_status(peer->address(), cert.fingerprint, 5s);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(names(*r), std::vector<std::string>{"Uno"});
    EXPECT_EQ(r->listings[0].join, peer->address());
    EXPECT_EQ(peer->wait_for("client_close"), "application 0 read");
}

INSTANTIATE_TEST_SUITE_P(Loopback, StatusQueryFamilies, ::testing::Values(4, 6),
                         [](const auto& info) { return info.param == 4 ? "IPv4" : "IPv6"; });

TEST_F(StatusQueryTest, WrongFingerprintFailsThePinWithTheVerifiersMessage) {
    const std::string wrong(64, '0');
    auto peer = answering(status_line("Uno") + "\n");
    auto r = server_status(peer->address(), wrong, 5s);
    ASSERT_FALSE(r);
    // The caller gets the verifier's own sentence with both fingerprints, not a general handshake
    // error.
    EXPECT_EQ(r.error(), "the server's certificate is " + cert.fingerprint + ", not the listed " + wrong);
}

TEST_F(StatusQueryTest, WithoutAFingerprintAnyCertificateIsAccepted) {
    // Another key type and another host name than the usual certificate: with no fingerprint
    // given, neither matters.
    TestCert odd = test::make_test_cert(dir.path(), "odd", CertKey::ecdsa_p256, "elsewhere.example", true);
    auto file = dir / "odd-answer";
    test::write_file(file, status_line("Uno") + "\n");
    QuicPeer peer(odd, {"--answer-file", file.string()});
    auto r = server_status(peer.address(), std::nullopt, 5s);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(names(*r), std::vector<std::string>{"Uno"});
}

class StatusQueryPass : public StatusQueryTest {
protected:
    // The fixture is built anew for each test, so every test has its own key pair.
    Identity player = *make_identity();
};

TEST_F(StatusQueryPass, PassLineIsDeliveredAndChecksOnTheServer) {
    // The peer answers at once, without waiting for the pass.
    auto peer = answering(status_line("Uno") + "\n", {"--check-pass", player.public_key_hex()});
    // Like server_status, with the identity that signs the pass as an additional argument.
    auto r = query_status(peer->address(), cert.fingerprint, 5s, &player);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(names(*r), std::vector<std::string>{"Uno"});
    EXPECT_EQ(peer->wait_for("pass"), "accepted");
    EXPECT_EQ(peer->wait_for("client_close"), "application 0 read");
}

TEST_F(StatusQueryPass, PassLineIsSentAgainWhenItsDatagramIsLost) {
    // The answer is there as soon as the handshake is: only waiting for the
    // server's acknowledgement keeps the close from overtaking a lost pass.
    auto peer = answering(status_line("Uno") + "\n", {"--check-pass", player.public_key_hex()});
    // The relay stands between client and peer and withholds a datagram chosen by its number in
    // this list.
    test::UdpRelay relay(peer->port(), {4}, {});
    // The client dials the relay's port but still pins the peer's certificate, because the relay
    // only forwards datagrams and takes no part in the handshake.
    auto r = query_status("127.0.0.1:" + std::to_string(relay.port()), cert.fingerprint, 5s, &player);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(peer->wait_for("pass"), "accepted");
    EXPECT_EQ(peer->wait_for("client_close"), "application 0 read");
    // Shows that a datagram really was lost; otherwise the test would also pass on a run where
    // nothing had to be sent again.
    EXPECT_EQ(relay.dropped(), 1);
}

TEST_F(StatusQueryPass, ThePeerRefusesAPassOfAnotherPlayer) {
    Identity other = *make_identity();
    auto peer = answering(status_line("Uno") + "\n", {"--check-pass", other.public_key_hex()});
    auto r = query_status(peer->address(), cert.fingerprint, 5s, &player);
    // A refused pass does not fail the query: the listings arrive as usual, and only the peer's
    // report tells of the refusal.
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(peer->wait_for("pass"), "refused key");
}

TEST_F(StatusQueryPass, NoPassWithoutAnIdentityOrWithoutAFingerprint) {
    struct Case {
        const char* what;
        std::optional<std::string> fingerprint;
        const Identity* identity;
    };
    // A pass needs both an identity and a fingerprint. Each case leaves out one of them, and the
    // query has to succeed all the same.
    const Case cases[] = {{"the launcher's entry", cert.fingerprint, nullptr},
                          {"an identity but no fingerprint", std::nullopt, &player}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto peer = answering(status_line("Uno") + "\n", {"--check-pass", player.public_key_hex()});
        // The case without an identity goes through server_status, so both entry points are
        // covered.
        auto r = c.identity ? query_status(peer->address(), c.fingerprint, 5s, c.identity)
                            : server_status(peer->address(), c.fingerprint, 5s);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(names(*r), std::vector<std::string>{"Uno"});
        EXPECT_EQ(peer->wait_for("pass"), "none");
    }
}

TEST_F(StatusQueryPass, UpperCaseFingerprintFailsThePinEvenWithAnIdentity) {
    // The pin is compared character by character, so the same digest in capitals counts as a
    // different certificate.
    std::string upper = cert.fingerprint;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto peer = answering(status_line("Uno") + "\n", {"--check-pass", player.public_key_hex()});
    auto r = query_status(peer->address(), upper, 5s, &player);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "the server's certificate is " + cert.fingerprint + ", not the listed " + upper);
    // The handshake ended before any stream: the server saw no pass.
    EXPECT_EQ(peer->wait_for("pass"), "none");
}

TEST(StatusQuery, AddressWithoutAPortFailsWithTheResolversText) {
    // No peer is running here. The missing port is noticed before any name lookup, so the numeric
    // address and the name, whose .invalid ending is reserved and never resolves, give the same
    // text.
    for (const char* address : {"127.0.0.1", "tovy.invalid"}) {
        SCOPED_TRACE(address);
        auto r = server_status(address, std::nullopt, 1s);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), std::string("invalid socket address: no port in \"") + address + "\"");
    }
}

}  // namespace
}  // namespace kalv
