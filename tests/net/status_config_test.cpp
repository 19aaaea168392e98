// The status query's client configuration: the transport settings it
// changes, the fingerprint check of AnyCert with its exact message, and a
// configuration error before anything is sent.
#include "net/status/status_config.hpp"

#include <gtest/gtest.h>

#include "net/quic/tolerant_cubic.hpp"

namespace kalv::tls {
namespace {

using namespace std::chrono_literals;

TEST(StatusConfig, TransportSettings) {
    quic::TransportConfig t = status_transport_config();
    EXPECT_EQ(t.max_idle_timeout, 15s);
    ASSERT_TRUE(t.keep_alive_interval);
    // Well below the 15 s idle limit, so a connection that is merely quiet is kept open by its own
    // keep-alives.
    EXPECT_EQ(*t.keep_alive_interval, 2s);
    EXPECT_EQ(t.datagram_receive_buffer, 0x100000u);
    EXPECT_EQ(t.datagram_send_buffer, 0x8000u);
    ASSERT_TRUE(t.congestion_controller_factory);
    // The configuration holds only a factory, so the kind of controller shows only once one is
    // built.
    auto cc = t.congestion_controller_factory->build(quic::Instant{}, 1200);
    ASSERT_TRUE(cc);
    EXPECT_TRUE(cc->as<quic::TolerantCubic>());
    EXPECT_EQ(cc->initial_window(), 12000u);
    EXPECT_EQ(cc->window(), 12000u);
    // What it leaves alone keeps the transport's defaults.
    quic::TransportConfig d;
    // Compared with a default-constructed configuration instead of fixed numbers, so these checks
    // still hold when a default changes.
    EXPECT_EQ(t.stream_receive_window, d.stream_receive_window);
    EXPECT_EQ(t.initial_rtt, d.initial_rtt);
}

TEST(StatusConfig, ClientConfigCarriesPinAndAlpn) {
    auto c = status_client_config(std::string(64, 'a'), {"kalv-status/1"});
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->tls.alpn, std::vector<std::string>{"kalv-status/1"});
    EXPECT_EQ(c->tls.verifier.expected, std::string(64, 'a'));
    // In a GnuTLS priority string, -VERS-ALL drops the protocol versions and +VERS-TLS1.3 puts one
    // back. Only the presence of the two is checked, not their order.
    EXPECT_NE(c->tls.priority.find("+VERS-TLS1.3"), std::string::npos);
    EXPECT_NE(c->tls.priority.find("-VERS-ALL"), std::string::npos);
    EXPECT_EQ(c->transport.max_idle_timeout, 15s);
    // It is the empty protocol list that makes this an error; a missing fingerprint by itself is
    // accepted and means no pin.
    EXPECT_FALSE(status_client_config(std::nullopt, {}));
}

TEST(AnyCertCheck, FingerprintComparedExactly) {
    const std::string der = "not really a certificate";
    const std::string fp = "3a8ab4e8dd2e0fb8b7a4d0b9c1a7e0a7a8c0c6c1f4c3d8d0c1a6e5e8f0c1b2a3";  // not der's
    struct Case {
        const char* name;
        std::optional<std::string> expected;
        bool accepted;
    };
    // Takes the digest from the verifier's own refusal: the 64 characters after the fixed opening
    // words. This needs a check that fails, because an accepted certificate gives no error text to
    // read.
    const std::string actual = [&] {
        AnyCert probe = make_any_cert(std::string());
        auto r = probe.verify_server_cert(der);
        std::string msg = r.error();
        return msg.substr(std::string("the server's certificate is ").size(), 64);
    }();
    std::string upper = actual;
    // std::toupper is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const Case cases[] = {
        {"no pin", std::nullopt, true},
        {"equal", actual, true},
        {"upper case", upper, false},
        {"empty", std::string(), false},
        {"other", fp, false},
        {"prefix", actual.substr(0, 63), false},
    };
    for (const auto& c : cases) {
        AnyCert v = make_any_cert(c.expected);
        auto r = v.verify_server_cert(der);
        EXPECT_EQ(r.has_value(), c.accepted) << c.name;
        if (!c.accepted) {
            // Dereferencing expected is valid here because the one case without a value is
            // accepted and does not enter this branch.
            EXPECT_EQ(r.error(), "the server's certificate is " + actual + ", not the listed " + *c.expected) << c.name;
        }
    }
    // Searching backwards from position 0 can match only at the very start, so this is a test of
    // the prefix.
    EXPECT_EQ(make_any_cert(std::nullopt).debug().rfind("AnyCert { crypto_provider: GnuTLS ", 0), 0u);
    EXPECT_NE(make_any_cert(std::string("ab")).debug().find("expected: \"ab\" }"), std::string::npos);
    EXPECT_NE(make_any_cert(std::nullopt).debug().find("expected: none }"), std::string::npos);
}

}  // namespace
}  // namespace kalv::tls
