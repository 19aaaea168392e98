// Keys and self-signed certificates made in the test, through GnuTLS: for
// the loopback TLS peers and for handoff chains. Each key can sign bytes
// the way its algorithm does (Ed25519 raw, ECDSA as DER).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kalv::test {

enum class KeyKind { ed25519, p256, p384, rsa };

class TestCert {
public:
    // A fresh key of the kind and a self-signed certificate for it, valid
    // for "localhost", 127.0.0.1 and ::1 and usable as its own root.
    explicit TestCert(KeyKind kind, std::string_view common_name = "localhost");
    ~TestCert();
    TestCert(const TestCert&) = delete;
    TestCert& operator=(const TestCert&) = delete;

    const std::string& der() const { return der_; }
    const std::string& pem() const { return pem_; }
    const std::string& key_pem() const { return key_pem_; }
    // SHA-256 of der(), lower-case hex.
    std::string fingerprint() const;
    // The signature of the bytes: Ed25519, or ECDSA with SHA-256 (P-256)
    // or SHA-384 (P-384) in DER, or RSA PKCS#1 v1.5 with SHA-256.
    std::string sign(std::string_view data) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
    KeyKind kind_;
    std::string der_, pem_, key_pem_;
};

}  // namespace kalv::test
