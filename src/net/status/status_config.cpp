// Building the status query's client and transport configuration.
#include "net/status/status_config.hpp"

#include <gnutls/gnutls.h>

#include "net/quic/tolerant_cubic.hpp"

namespace kalv::tls {

quic::TransportConfig status_transport_config() {
    quic::TransportConfig t;
    t.max_idle_timeout = std::chrono::seconds(15);
    t.keep_alive_interval = std::chrono::seconds(2);
    t.datagram_receive_buffer = 0x100000;
    t.datagram_send_buffer = 0x8000;
    auto cubic = std::make_shared<quic::CubicConfig>();
    cubic->initial_window = 12000;
    t.congestion_controller_factory = std::make_shared<quic::TolerantCubicFactory>(cubic);
    return t;
}

Result<quic::ClientConfig> status_client_config(std::optional<std::string> expected_fingerprint,
                                                std::vector<std::string> alpn) {
    quic::ClientConfig c;
    c.tls.priority = quic_priority();
    // Check the priority string once here, so a library that cannot do
    // TLS 1.3 with these ciphers fails before any packet is sent.
    gnutls_priority_t prio = nullptr;
    const char* err = nullptr;
    int rv = gnutls_priority_init(&prio, c.tls.priority.c_str(), &err);
    if (rv < 0) return fail(std::string("TLS configuration refused: ") + gnutls_strerror(rv));
    gnutls_priority_deinit(prio);
    if (alpn.empty()) return fail("no ALPN protocol to offer");
    c.tls.verifier = make_any_cert(std::move(expected_fingerprint));
    c.tls.alpn = std::move(alpn);
    c.transport = status_transport_config();
    return c;
}

}  // namespace kalv::tls
