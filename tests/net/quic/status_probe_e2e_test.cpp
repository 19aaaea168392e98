// The status_probe developer program against the ngtcp2 test peer: the
// answer on standard output and the handshake time on standard error, or
// the error text and exit code 1.
#include <gtest/gtest.h>

#include "support/quic_peer.hpp"
#include "support/temp_dir.hpp"

namespace kalv::test {
namespace {

TEST(StatusProbe, PrintsTheAnswerAndTheHandshakeTime) {
    TempDir dir;
    TestCert cert = make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
    QuicPeer peer(cert, {"--answer", "tovy-near!1 {}\n"});
    auto r = run_program(KALV_STATUS_PROBE, {"--pin", cert.fingerprint, peer.address()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "tovy-near!1 {}\n");
    ASSERT_FALSE(r.err.empty());
    EXPECT_GT(std::stoll(r.err), 0);
    EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
}

TEST(StatusProbe, FailuresPrintTheirTextAndExitOne) {
    TempDir dir;
    TestCert cert = make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
    {
        QuicPeer peer(cert, {});
        std::string wrong(64, 'a');
        auto r = run_program(KALV_STATUS_PROBE, {"--pin", wrong, peer.address()});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "the server's certificate is " + cert.fingerprint + ", not the listed " + wrong + "\n");
    }
    QuicPeer silent(cert, {"--no-stream"});
    auto r = run_program(KALV_STATUS_PROBE, {"--timeout", "0.3", silent.address()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "no answer in time\n");
    auto bad = run_program(KALV_STATUS_PROBE, {"127.0.0.1"});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err, "");
}

}  // namespace
}  // namespace kalv::test
