/*
 * Makes a random Ed25519 key pair when constructed and signs messages with it, giving keys and
 * signatures as lower-case hex. Manifests take the same path, but are first wrapped by
 * signed_manifest_message, so a signature over the bare manifest bytes would differ.
 */
#include "support/release_signer.hpp"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <nettle/eddsa.h>

#include <cstdint>
#include <stdexcept>

#include "util/hex.hpp"
#include "update/manifest.hpp"

namespace kalv::test {

// The strings serve as byte buffers and get their full size here, because the C functions write
// straight into them. The public key is derived from the seed, so the seed must be filled first.
ReleaseSigner::ReleaseSigner() : seed_(ED25519_KEY_SIZE, '\0'), public_(ED25519_KEY_SIZE, '\0') {
    if (gnutls_rnd(GNUTLS_RND_KEY, seed_.data(), seed_.size()) != 0) throw std::runtime_error("no random");
    ed25519_sha512_public_key(reinterpret_cast<std::uint8_t*>(public_.data()),
                              reinterpret_cast<const std::uint8_t*>(seed_.data()));
    public_hex_ = hex_lower(public_);
}

std::string ReleaseSigner::sign_hex(std::string_view message) const {
    std::uint8_t signature[ED25519_SIGNATURE_SIZE];
    ed25519_sha512_sign(reinterpret_cast<const std::uint8_t*>(public_.data()),
                        reinterpret_cast<const std::uint8_t*>(seed_.data()), message.size(),
                        reinterpret_cast<const std::uint8_t*>(message.data()), signature);
    return hex_lower(std::string_view(reinterpret_cast<const char*>(signature), sizeof signature));
}

std::string ReleaseSigner::sign_manifest(std::string_view manifest_bytes) const {
    return sign_hex(signed_manifest_message(manifest_bytes));
}

}  // namespace kalv::test
