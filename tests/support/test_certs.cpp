// GnuTLS key and certificate generation for tests; failures abort the test
// program, since no test can go on without its fixture.
#include "support/test_certs.hpp"

#include <gnutls/abstract.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "util/hex.hpp"

namespace kalv::test {

namespace {

void check(int rc, const char* what) {
    if (rc < 0) {
        std::fprintf(stderr, "test certificate: %s: %s\n", what, gnutls_strerror(rc));
        std::abort();
    }
}

std::string take(gnutls_datum_t& d) {
    std::string out(reinterpret_cast<const char*>(d.data), d.size);
    gnutls_free(d.data);
    return out;
}

}  // namespace

struct TestCert::Keys {
    gnutls_x509_privkey_t x509 = nullptr;
    gnutls_privkey_t priv = nullptr;
    ~Keys() {
        if (priv) gnutls_privkey_deinit(priv);
        if (x509) gnutls_x509_privkey_deinit(x509);
    }
};

TestCert::TestCert(KeyKind kind, std::string_view common_name) : keys_(std::make_unique<Keys>()), kind_(kind) {
    check(gnutls_x509_privkey_init(&keys_->x509), "key init");
    switch (kind) {
        case KeyKind::ed25519:
            check(gnutls_x509_privkey_generate(keys_->x509, GNUTLS_PK_EDDSA_ED25519, 256, 0), "ed25519");
            break;
        case KeyKind::p256:
            check(gnutls_x509_privkey_generate(keys_->x509, GNUTLS_PK_ECDSA,
                                               GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP256R1), 0),
                  "p256");
            break;
        case KeyKind::p384:
            check(gnutls_x509_privkey_generate(keys_->x509, GNUTLS_PK_ECDSA,
                                               GNUTLS_CURVE_TO_BITS(GNUTLS_ECC_CURVE_SECP384R1), 0),
                  "p384");
            break;
        case KeyKind::rsa:
            check(gnutls_x509_privkey_generate(keys_->x509, GNUTLS_PK_RSA, 2048, 0), "rsa");
            break;
    }
    check(gnutls_privkey_init(&keys_->priv), "privkey init");
    check(gnutls_privkey_import_x509(keys_->priv, keys_->x509, 0), "privkey import");

    gnutls_x509_crt_t crt;
    check(gnutls_x509_crt_init(&crt), "crt init");
    check(gnutls_x509_crt_set_version(crt, 3), "version");
    unsigned char serial[8];
    check(gnutls_rnd(GNUTLS_RND_NONCE, serial, sizeof serial), "serial");
    serial[0] &= 0x7F;
    check(gnutls_x509_crt_set_serial(crt, serial, sizeof serial), "serial");
    const std::time_t now = std::time(nullptr);
    check(gnutls_x509_crt_set_activation_time(crt, now - 3600), "activation");
    check(gnutls_x509_crt_set_expiration_time(crt, now + 86400), "expiration");
    const std::string cn(common_name);
    check(gnutls_x509_crt_set_dn_by_oid(crt, GNUTLS_OID_X520_COMMON_NAME, 0, cn.data(), cn.size()), "dn");
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_DNSNAME, "localhost", 9, GNUTLS_FSAN_SET), "san");
    const unsigned char v4[4] = {127, 0, 0, 1};
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_IPADDRESS, v4, 4, GNUTLS_FSAN_APPEND), "san");
    unsigned char v6[16] = {};
    v6[15] = 1;
    check(gnutls_x509_crt_set_subject_alt_name(crt, GNUTLS_SAN_IPADDRESS, v6, 16, GNUTLS_FSAN_APPEND), "san");
    check(gnutls_x509_crt_set_basic_constraints(crt, 1, -1), "constraints");
    check(gnutls_x509_crt_set_key_usage(crt, GNUTLS_KEY_DIGITAL_SIGNATURE | GNUTLS_KEY_KEY_CERT_SIGN |
                                                 GNUTLS_KEY_KEY_ENCIPHERMENT),
          "usage");
    check(gnutls_x509_crt_set_key_purpose_oid(crt, GNUTLS_KP_TLS_WWW_SERVER, 0), "purpose");
    check(gnutls_x509_crt_set_key(crt, keys_->x509), "set key");
    check(gnutls_x509_crt_privkey_sign(crt, crt, keys_->priv, kind == KeyKind::ed25519 ? GNUTLS_DIG_UNKNOWN : GNUTLS_DIG_SHA256, 0), "self-sign");

    gnutls_datum_t out;
    check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_DER, &out), "export der");
    der_ = take(out);
    check(gnutls_x509_crt_export2(crt, GNUTLS_X509_FMT_PEM, &out), "export pem");
    pem_ = take(out);
    gnutls_x509_crt_deinit(crt);
    check(gnutls_x509_privkey_export2(keys_->x509, GNUTLS_X509_FMT_PEM, &out), "export key");
    key_pem_ = take(out);
}

TestCert::~TestCert() = default;

std::string TestCert::fingerprint() const { return sha256_hex(der_); }

std::string TestCert::sign(std::string_view data) const {
    gnutls_sign_algorithm_t algorithm = GNUTLS_SIGN_RSA_SHA256;
    switch (kind_) {
        case KeyKind::ed25519: algorithm = GNUTLS_SIGN_EDDSA_ED25519; break;
        case KeyKind::p256: algorithm = GNUTLS_SIGN_ECDSA_SHA256; break;
        case KeyKind::p384: algorithm = GNUTLS_SIGN_ECDSA_SHA384; break;
        case KeyKind::rsa: algorithm = GNUTLS_SIGN_RSA_SHA256; break;
    }
    gnutls_datum_t in{reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())),
                      static_cast<unsigned>(data.size())};
    gnutls_datum_t sig;
    check(gnutls_privkey_sign_data2(keys_->priv, algorithm, 0, &in, &sig), "sign");
    return take(sig);
}

}  // namespace kalv::test
