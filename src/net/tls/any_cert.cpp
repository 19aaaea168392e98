// The fingerprint pin of the status query's TLS client.
#include "net/tls/any_cert.hpp"

#include <gnutls/gnutls.h>

#include "util/hex.hpp"

namespace kalv::tls {

Result<void> AnyCert::verify_server_cert(std::string_view end_entity_der) const {
    if (!expected) return {};
    std::string actual = sha256_hex(end_entity_der);
    if (actual == *expected) return {};
    return fail("the server's certificate is " + actual + ", not the listed " + *expected);
}

std::string AnyCert::debug() const {
    return "AnyCert { crypto_provider: " + crypto_provider +
           ", expected: " + (expected ? "\"" + *expected + "\"" : std::string("none")) + " }";
}

AnyCert make_any_cert(std::optional<std::string> expected) {
    return AnyCert{std::string("GnuTLS ") + gnutls_check_version(nullptr), std::move(expected)};
}

}  // namespace kalv::tls
