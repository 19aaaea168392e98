// verify_with_certificate through GnuTLS's public-key API. The curve of an
// ECDSA key fixes its hash, so a P-384 key never verifies a SHA-256
// signature.
#include "net/kalv_list/certificate_signature.hpp"

#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <optional>
#include <string>

#include "util/hex.hpp"

namespace kalv {

namespace {

// Owns both GnuTLS handles and releases them on every way out of verify_with_certificate. A null
// handle was never set up and is skipped. It must not be copied, as both copies would release the
// same handles.
struct Cert {
    gnutls_x509_crt_t crt = nullptr;
    gnutls_pubkey_t key = nullptr;
    ~Cert() {
        if (key) gnutls_pubkey_deinit(key);
        if (crt) gnutls_x509_crt_deinit(crt);
    }
};

// Borrows the bytes, so the text behind the view must outlive the datum. The cast drops const only
// because gnutls_datum_t has a non-const pointer.
gnutls_datum_t datum(std::string_view s) {
    return gnutls_datum_t{reinterpret_cast<unsigned char*>(const_cast<char*>(s.data())),
                          static_cast<unsigned>(s.size())};
}

// Picks the signature algorithm from the key alone, so the signature's sender has no say in it.
// Other key types and curves give nothing.
std::optional<gnutls_sign_algorithm_t> algorithm_of(gnutls_pubkey_t key) {
    switch (gnutls_pubkey_get_pk_algorithm(key, nullptr)) {
        case GNUTLS_PK_EDDSA_ED25519:
            return GNUTLS_SIGN_EDDSA_ED25519;
        case GNUTLS_PK_ECDSA: {
            gnutls_ecc_curve_t curve = GNUTLS_ECC_CURVE_INVALID;
            gnutls_datum_t x{}, y{};
            if (gnutls_pubkey_export_ecc_raw(key, &curve, &x, &y) < 0) return std::nullopt;
            // The export allocates both coordinates for the caller to free; only the curve is
            // wanted here.
            gnutls_free(x.data);
            gnutls_free(y.data);
            if (curve == GNUTLS_ECC_CURVE_SECP256R1) return GNUTLS_SIGN_ECDSA_SHA256;
            if (curve == GNUTLS_ECC_CURVE_SECP384R1) return GNUTLS_SIGN_ECDSA_SHA384;
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

bool verify_with_certificate(std::string_view certificate_der, std::string_view message,
                             std::string_view signature_hex) {
    // The datum's size field is an unsigned int, so a longer certificate would be cut short by the
    // cast in datum().
    if (certificate_der.empty() || certificate_der.size() > 0xFFFFFFFFu) return false;
    Cert cert;
    const gnutls_datum_t der = datum(certificate_der);
    if (gnutls_x509_crt_init(&cert.crt) < 0 || gnutls_x509_crt_import(cert.crt, &der, GNUTLS_X509_FMT_DER) < 0)
        return false;
    std::optional<std::string> signature = hex_decode(signature_hex);
    if (!signature) return false;
    if (gnutls_pubkey_init(&cert.key) < 0 || gnutls_pubkey_import_x509(cert.key, cert.crt, 0) < 0) return false;
    auto algorithm = algorithm_of(cert.key);
    if (!algorithm) return false;
    const gnutls_datum_t data = datum(message), sig = datum(*signature);
    // Takes the unhashed message, as GnuTLS does the hashing the algorithm calls for. A negative
    // result covers both a wrong signature and an error.
    return gnutls_pubkey_verify_data2(cert.key, *algorithm, 0, &data, &sig) >= 0;
}

}  // namespace kalv
