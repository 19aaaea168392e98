// QUIC packet protection keys (RFC 9001 section 5): HKDF with TLS 1.3
// labels, the Initial secrets of QUIC v1, the AEADs TLS 1.3 may negotiate
// (AES-128-GCM, AES-256-GCM, ChaCha20-Poly1305) and header protection.
// Pure functions over bytes; packet layout lives in packet.hpp.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "net/quic/bytes.hpp"

namespace kalv::quic {

enum class Aead { aes128_gcm, aes256_gcm, chacha20_poly1305 };
enum class Hash { sha256, sha384 };

inline constexpr std::size_t aead_tag_size = 16;
inline constexpr std::size_t hp_sample_size = 16;

std::size_t hash_size(Hash h);
std::size_t aead_key_size(Aead a);

Bytes hkdf_extract(Hash h, ByteView salt, ByteView ikm);
// HKDF-Expand-Label of TLS 1.3 ("tls13 " is prepended to the label).
Bytes hkdf_expand_label(Hash h, ByteView secret, std::string_view label, ByteView context,
                        std::size_t length);

// The keys of one direction at one encryption level.
struct PacketKeys {
    Aead aead = Aead::aes128_gcm;
    Bytes key;  // AEAD key
    Bytes iv;   // 12-byte AEAD nonce base, XORed with the packet number
    Bytes hp;   // header protection key
};

PacketKeys derive_packet_keys(Aead a, Hash h, ByteView secret);

struct InitialSecrets {
    Bytes client;
    Bytes server;
};
// The v1 Initial secrets for the client's first Destination Connection ID.
InitialSecrets initial_secrets(ByteView client_dcid);

// AEAD over one packet: nonce = iv XOR packet number, header as AD.
Bytes aead_seal(const PacketKeys& k, std::uint64_t packet_number, ByteView header,
                ByteView plaintext);
// nullopt when the tag does not verify (wrong key or damaged packet).
std::optional<Bytes> aead_open(const PacketKeys& k, std::uint64_t packet_number, ByteView header,
                               ByteView ciphertext);

// Five bytes of header protection mask from a 16-byte sample.
std::array<std::uint8_t, 5> header_protection_mask(const PacketKeys& k, ByteView sample);

}  // namespace kalv::quic
