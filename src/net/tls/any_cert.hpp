// AnyCert, the status query's server-certificate check: no chain, no name,
// no time; only the SHA-256 fingerprint of the end-entity certificate is
// compared, exactly, with the expected text. The handshake signatures are
// still verified by GnuTLS with the certificate's key, so a server must
// hold the key of the certificate it shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kalv::tls {

struct AnyCert {
    // The TLS library whose algorithms verify the handshake signatures.
    std::string crypto_provider;
    // The fingerprint to pin (64 lower-case hexadecimal digits); absent
    // accepts every certificate.
    std::optional<std::string> expected;

    // Checks the end-entity certificate's DER bytes; the error is the
    // message the handshake fails with.
    Result<void> verify_server_cert(std::string_view end_entity_der) const;
    std::string debug() const;
};

AnyCert make_any_cert(std::optional<std::string> expected);

}  // namespace kalv::tls
