// The QUIC client configuration of the status query: TLS 1.3 only, the
// certificate pinned by its fingerprint (AnyCert), the caller's ALPN list,
// and the transport settings (15 s idle limit, 2 s keep-alive, datagram
// buffers, the loss-tolerant CUBIC with a 12000-byte initial window).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/quic/connection.hpp"

namespace kalv::tls {

quic::TransportConfig status_transport_config();

// Fails with GnuTLS's text when it cannot make a TLS 1.3 client
// configuration with a cipher QUIC can use.
Result<quic::ClientConfig> status_client_config(std::optional<std::string> expected_fingerprint,
                                                std::vector<std::string> alpn);

}  // namespace kalv::tls
