// Test helper: a release signer with a fresh Ed25519 key made in the test
// (no private key is ever stored), signing manifests the way the release
// tooling does: the signature of the labelled manifest bytes, as hex.
#pragma once

#include <string>
#include <string_view>

namespace kalv::test {

class ReleaseSigner {
public:
    ReleaseSigner();  // a new random key
    // The public key, 64 lower-case hex digits.
    const std::string& public_key_hex() const { return public_hex_; }
    // 128 lower-case hex digits: Ed25519 over the given message bytes.
    std::string sign_hex(std::string_view message) const;
    // The signature file's text for these manifest bytes.
    std::string sign_manifest(std::string_view manifest_bytes) const;

private:
    std::string seed_;
    std::string public_;
    std::string public_hex_;
};

}  // namespace kalv::test
