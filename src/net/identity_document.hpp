// The DER form of the player's identity key: an Ed25519 private key as a
// version-2 PKCS#8 document (OneAsymmetricKey with the public key). Reading
// is strict and gives the reason word of a refusal; writing always gives the
// 83-byte form. Pure byte work: whether the public key belongs to the seed
// is checked by the caller, which has the Ed25519 arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kalv {

using Ed25519Seed = std::array<std::uint8_t, 32>;
using Ed25519PublicKey = std::array<std::uint8_t, 32>;

struct IdentityDocument {
    Ed25519Seed seed{};
    Ed25519PublicKey public_key{};
};

// Size of a document as write_identity_document makes it.
inline constexpr std::size_t identity_document_size = 83;

// The document's seed and public key, or the refusal's reason word:
// "InvalidEncoding" (malformed DER, wrong lengths, padding bits, bytes
// after the document), "VersionNotSupported" (any version but 1),
// "WrongAlgorithm" (not Ed25519 without parameters) or "PublicKeyIsMissing".
// Attributes before the public key are skipped. The public key may be an
// implicit [1] BIT STRING (81 21 00 ...) or the older explicit [1] around
// a BIT STRING (A1 23 03 21 00 ...).
std::expected<IdentityDocument, std::string> read_identity_document(std::string_view der);

// 30 51 | 02 01 01 | 30 05 06 03 2B 65 70 | 04 22 04 20 seed | 81 21 00 public key
std::string write_identity_document(const Ed25519Seed& seed, const Ed25519PublicKey& public_key);

}  // namespace kalv
