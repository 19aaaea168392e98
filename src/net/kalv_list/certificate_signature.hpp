// Checks a signature with the public key of an X.509 certificate given as
// DER: Ed25519, ECDSA P-256 with SHA-256 or ECDSA P-384 with SHA-384 (DER
// signatures). Only the key is used: dates, issuer and extensions are not
// looked at, and nothing here decides whether the certificate is trusted.
#pragma once

#include <string_view>

namespace kalv {

// False for an unreadable certificate, a signature text that is not hex,
// a key of any other kind, or a signature that does not verify.
bool verify_with_certificate(std::string_view certificate_der, std::string_view message,
                             std::string_view signature_hex);

}  // namespace kalv
