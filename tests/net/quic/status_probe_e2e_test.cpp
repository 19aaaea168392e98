// The status_probe developer program against the ngtcp2 test peer: the
// answer on standard output and the handshake time on standard error, or
// the error text and exit code 1; in its listings mode the server
// descriptions as JSON lines, with the pass of the player whose key is in
// the data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "main/data_folder.hpp"
#include "net/identity.hpp"
#include "support/quic_peer.hpp"
#include "support/temp_dir.hpp"

namespace kalv::test {
namespace {

TEST(StatusProbe, PrintsTheAnswerAndTheHandshakeTime) {
    TempDir dir;
    TestCert cert = make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
    // The peer sends this text as its whole answer, and without the listings mode the program has
    // to pass it on byte for byte.
    QuicPeer peer(cert, {"--answer", "tovy-near!1 {}\n"});
    auto r = run_program(KALV_STATUS_PROBE, {"--pin", cert.fingerprint, peer.address()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "tovy-near!1 {}\n");
    ASSERT_FALSE(r.err.empty());
    // std::stoll throws when the text does not begin with a number, so this also fails the test if
    // standard error holds a message instead of the time.
    EXPECT_GT(std::stoll(r.err), 0);
    EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");
}

TEST(StatusProbe, FailuresPrintTheirTextAndExitOne) {
    TempDir dir;
    TestCert cert = make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
    {
        QuicPeer peer(cert, {});
        // As long as a real fingerprint, so the refusal comes from the comparison, and the message
        // has to name both values.
        std::string wrong(64, 'a');
        auto r = run_program(KALV_STATUS_PROBE, {"--pin", wrong, peer.address()});
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "the server's certificate is " + cert.fingerprint + ", not the listed " + wrong + "\n");
    }
    // The peer completes no answer here, so only the 0.3 second limit ends the run.
    QuicPeer silent(cert, {"--no-stream"});
    auto r = run_program(KALV_STATUS_PROBE, {"--timeout", "0.3", silent.address()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "no answer in time\n");
    // An address without a port fails as well; here it only matters that some text is printed.
    auto bad = run_program(KALV_STATUS_PROBE, {"127.0.0.1"});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err, "");
}

TEST(StatusProbe, ListingsAsJsonLinesWithThePlayersPass) {
    TempDir dir;
    TestCert cert = make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
    // The player's key, where the launcher keeps it; the probe must find it.
    const auto local = dir / "local";
    // This has to come before the probe runs. The path starts from the same folder that
    // LOCALAPPDATA names below, so the program arrives at the same key and the peer can check the
    // pass against its public half.
    auto player = identity_key(identity_key_path(mods_data_folder(local)));
    ASSERT_TRUE(player) << player.error().display();
    // The record tells a false join address, holds the largest 64-bit unsigned value in seen,
    // which a double could not carry exactly, and leaves out description, address and players.
    const std::string line =
        R"(tovy-near!1 {"key":"k","join":"elsewhere:1","seen":18446744073709551615,"name":"Casa","tags":["rp"],)"
        R"("port":30111,"player_count":3,"max_players":8,"fingerprint":"f","version":3})";
    // The same record twice with a foreign line between: two lines of output are expected, and
    // nothing for the noise.
    QuicPeer peer(cert, {"--answer", line + "\nnoise\n" + line + "\n", "--check-pass", player->public_key_hex()});
    RunOptions options;
    options.env["LOCALAPPDATA"] = local.string();
    auto r = run_program(KALV_STATUS_PROBE, {"--listings", "--pass", "--pin", cert.fingerprint, peer.address()},
                         options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The output has a fixed field order, fills the absent fields with an empty string, null and
    // an empty list, and puts the address that was asked in place of the record's own join.
    const std::string expected =
        R"({"key":"k","join":")" + peer.address() +
        R"(","seen":18446744073709551615,"name":"Casa","description":"","tags":["rp"],"address":null,)"
        R"("port":30111,"players":[],"player_count":3,"max_players":8,"fingerprint":"f","version":3})";
    EXPECT_EQ(r.out, expected + "\n" + expected + "\n");
    ASSERT_FALSE(r.err.empty());
    EXPECT_GT(std::stoll(r.err), 0);
    EXPECT_EQ(peer.wait_for("pass"), "accepted");
    EXPECT_EQ(peer.wait_for("client_close"), "application 0 read");

    // Without --pass the launcher's entry sends none.
    QuicPeer quiet(cert, {"--answer", line + "\n", "--check-pass", player->public_key_hex()});
    auto plain = run_program(KALV_STATUS_PROBE, {"--listings", "--pin", cert.fingerprint, quiet.address()}, options);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    // Only the address differs from the first run, since the second peer has its own port. The
    // tail is cut from the quote that closes join, so the rest of the expected line is reused.
    EXPECT_EQ(plain.out, R"({"key":"k","join":")" + quiet.address() + expected.substr(expected.find("\",\"seen\"")) +
                             "\n");
    EXPECT_EQ(quiet.wait_for("pass"), "none");
}

TEST(StatusProbe, ListingsModeFailuresPrintTheQueryText) {
    TempDir dir;
    TestCert cert = make_test_cert(dir.path(), "server", CertKey::ed25519, "tovy");
    QuicPeer silent(cert, {"--no-stream"});
    auto r = run_program(KALV_STATUS_PROBE, {"--listings", "--timeout", "0.3", silent.address()});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "no answer in time\n");
    // The pass option without the listings mode gives exit code 2, which sets it apart from the 1
    // of a query that failed.
    EXPECT_EQ(run_program(KALV_STATUS_PROBE, {"--pass", silent.address()}).exit_code, 2);
}

}  // namespace
}  // namespace kalv::test
