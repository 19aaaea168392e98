// Key schedule, AEADs and header protection of QUIC packets, on nettle.
#include "net/quic/keys.hpp"

#include <nettle/aes.h>
#include <nettle/chacha-poly1305.h>
#include <nettle/chacha.h>
#include <nettle/gcm.h>
#include <nettle/hkdf.h>
#include <nettle/hmac.h>
#include <nettle/memops.h>

#include <string>

namespace kalv::quic {

// Derives the keys that protect QUIC packets and applies them. A secret, from initial_secrets or
// from the caller, goes through derive_packet_keys, and the resulting PacketKeys serve aead_seal,
// aead_open and header_protection_mask. The derivations share hkdf_expand_label, and sealing and
// opening share run_aead. No state is kept between calls, so the caller supplies the packet number
// and must not seal two different packets with the same number under one key, as that would repeat
// a nonce.
std::size_t hash_size(Hash h) { return h == Hash::sha256 ? 32 : 48; }

std::size_t aead_key_size(Aead a) { return a == Aead::aes128_gcm ? 16 : 32; }

// The salt is the HMAC key and ikm the message, so the two cannot be swapped. The result is as
// long as the hash.
Bytes hkdf_extract(Hash h, ByteView salt, ByteView ikm) {
    Bytes out(hash_size(h));
    if (h == Hash::sha256) {
        hmac_sha256_ctx ctx;
        hmac_sha256_set_key(&ctx, salt.size(), salt.data());
        nettle_hkdf_extract(&ctx, (nettle_hash_update_func*)hmac_sha256_update,
                            (nettle_hash_digest_func*)hmac_sha256_digest, out.size(), ikm.size(),
                            ikm.data(), out.data());
    } else {
        hmac_sha384_ctx ctx;
        hmac_sha384_set_key(&ctx, salt.size(), salt.data());
        nettle_hkdf_extract(&ctx, (nettle_hash_update_func*)hmac_sha384_update,
                            (nettle_hash_digest_func*)hmac_sha384_digest, out.size(), ikm.size(),
                            ikm.data(), out.data());
    }
    return out;
}

// Builds the HkdfLabel structure of TLS 1.3 in info: a two-byte output length, then the prefixed
// label and the context, each behind a one-byte size. For "quic key" the full label is 6 + 8 = 14
// bytes. The casts narrow the sizes, so full label and context must each stay within 255 bytes.
// Since the length is hashed in, a shorter output is not a prefix of a longer one.
Bytes hkdf_expand_label(Hash h, ByteView secret, std::string_view label, ByteView context,
                        std::size_t length) {
    Bytes info;
    put_u16(info, static_cast<std::uint16_t>(length));
    std::string full = "tls13 " + std::string(label);
    put_u8(info, static_cast<std::uint8_t>(full.size()));
    put_bytes(info, view(full));
    put_u8(info, static_cast<std::uint8_t>(context.size()));
    put_bytes(info, context);
    Bytes out(length);
    if (h == Hash::sha256) {
        hmac_sha256_ctx ctx;
        hmac_sha256_set_key(&ctx, secret.size(), secret.data());
        nettle_hkdf_expand(&ctx, (nettle_hash_update_func*)hmac_sha256_update,
                           (nettle_hash_digest_func*)hmac_sha256_digest, SHA256_DIGEST_SIZE,
                           info.size(), info.data(), length, out.data());
    } else {
        hmac_sha384_ctx ctx;
        hmac_sha384_set_key(&ctx, secret.size(), secret.data());
        nettle_hkdf_expand(&ctx, (nettle_hash_update_func*)hmac_sha384_update,
                           (nettle_hash_digest_func*)hmac_sha384_digest, SHA384_DIGEST_SIZE,
                           info.size(), info.data(), length, out.data());
    }
    return out;
}

PacketKeys derive_packet_keys(Aead a, Hash h, ByteView secret) {
    PacketKeys k;
    k.aead = a;
    k.key = hkdf_expand_label(h, secret, "quic key", {}, aead_key_size(a));
    // 12 bytes for each AEAD here, the nonce size that nonce_for fills.
    k.iv = hkdf_expand_label(h, secret, "quic iv", {}, 12);
    k.hp = hkdf_expand_label(h, secret, "quic hp", {}, aead_key_size(a));
    return k;
}

InitialSecrets initial_secrets(ByteView client_dcid) {
    static constexpr std::uint8_t salt[] = {0x38, 0x76, 0x2c, 0xf7, 0xf5, 0x59, 0x34,
                                            0xb3, 0x4d, 0x17, 0x9a, 0xe6, 0xa4, 0xc8,
                                            0x0c, 0xad, 0xcc, 0xbb, 0x7f, 0x0a};
    // The salt is a constant and the connection ID the only input, so both ends reach the same two
    // secrets before any key exchange. SHA-256 is used here whatever hash the later keys use.
    Bytes initial = hkdf_extract(Hash::sha256, ByteView(salt, sizeof salt), client_dcid);
    return {hkdf_expand_label(Hash::sha256, view(initial), "client in", {}, 32),
            hkdf_expand_label(Hash::sha256, view(initial), "server in", {}, 32)};
}

namespace {

std::array<std::uint8_t, 12> nonce_for(const PacketKeys& k, std::uint64_t pn) {
    std::array<std::uint8_t, 12> nonce{};
    for (std::size_t i = 0; i < 12 && i < k.iv.size(); ++i) nonce[i] = k.iv[i];
    // XORs the packet number, big-endian, into the last eight bytes. For pn 0x1234, nonce[11]
    // takes 0x34 and nonce[10] takes 0x12, while the other bytes keep the IV's values.
    for (std::size_t i = 0; i < 8; ++i) nonce[11 - i] ^= static_cast<std::uint8_t>(pn >> (8 * i));
    return nonce;
}

// Runs the AEAD in one direction; writes the tag it computes to `tag`.
void run_aead(const PacketKeys& k, std::uint64_t pn, ByteView header, ByteView in,
              std::uint8_t* out, std::uint8_t* tag, bool encrypt) {
    // Each case keeps the same order: key, nonce, header as associated data, payload, tag. The tag
    // covers what was fed in before it, so header and payload must both be in place by then, and
    // the header must match the sealed one byte for byte.
    auto nonce = nonce_for(k, pn);
    switch (k.aead) {
        case Aead::aes128_gcm: {
            gcm_aes128_ctx ctx;
            gcm_aes128_set_key(&ctx, k.key.data());
            gcm_aes128_set_iv(&ctx, nonce.size(), nonce.data());
            gcm_aes128_update(&ctx, header.size(), header.data());
            if (encrypt) gcm_aes128_encrypt(&ctx, in.size(), out, in.data());
            else gcm_aes128_decrypt(&ctx, in.size(), out, in.data());
            gcm_aes128_digest(&ctx, aead_tag_size, tag);
            break;
        }
        case Aead::aes256_gcm: {
            gcm_aes256_ctx ctx;
            gcm_aes256_set_key(&ctx, k.key.data());
            gcm_aes256_set_iv(&ctx, nonce.size(), nonce.data());
            gcm_aes256_update(&ctx, header.size(), header.data());
            if (encrypt) gcm_aes256_encrypt(&ctx, in.size(), out, in.data());
            else gcm_aes256_decrypt(&ctx, in.size(), out, in.data());
            gcm_aes256_digest(&ctx, aead_tag_size, tag);
            break;
        }
        case Aead::chacha20_poly1305: {
            chacha_poly1305_ctx ctx;
            chacha_poly1305_set_key(&ctx, k.key.data());
            chacha_poly1305_set_nonce(&ctx, nonce.data());
            chacha_poly1305_update(&ctx, header.size(), header.data());
            if (encrypt) chacha_poly1305_encrypt(&ctx, in.size(), out, in.data());
            else chacha_poly1305_decrypt(&ctx, in.size(), out, in.data());
            chacha_poly1305_digest(&ctx, aead_tag_size, tag);
            break;
        }
    }
}

}  // namespace

Bytes aead_seal(const PacketKeys& k, std::uint64_t pn, ByteView header, ByteView plaintext) {
    Bytes out(plaintext.size() + aead_tag_size);
    // The tag goes directly behind the ciphertext, where aead_open looks for it.
    run_aead(k, pn, header, plaintext, out.data(), out.data() + plaintext.size(), true);
    return out;
}

std::optional<Bytes> aead_open(const PacketKeys& k, std::uint64_t pn, ByteView header,
                               ByteView ciphertext) {
    // Input shorter than a tag cannot be valid, and the subtraction below would wrap.
    if (ciphertext.size() < aead_tag_size) return std::nullopt;
    std::size_t n = ciphertext.size() - aead_tag_size;
    Bytes out(n);
    std::uint8_t tag[aead_tag_size];
    run_aead(k, pn, header, ciphertext.first(n), out.data(), tag, false);
    // The plaintext is already in out, but it is handed back only if the tags match. The
    // comparison takes the same time wherever the bytes differ, unlike memcmp.
    if (!nettle_memeql_sec(tag, ciphertext.data() + n, aead_tag_size)) return std::nullopt;
    return out;
}

std::array<std::uint8_t, 5> header_protection_mask(const PacketKeys& k, ByteView sample) {
    std::array<std::uint8_t, 5> mask{};
    // Callers need to pass at least hp_sample_size bytes of ciphertext; the ciphers below read 16
    // bytes from the sample.
    if (sample.size() < hp_sample_size) return mask;
    std::uint8_t block[16];
    switch (k.aead) {
        case Aead::aes128_gcm: {
            aes128_ctx ctx;
            // Sender and receiver compute the same mask and XOR it onto the header, so the
            // encrypting direction serves both.
            aes128_set_encrypt_key(&ctx, k.hp.data());
            aes128_encrypt(&ctx, 16, block, sample.data());
            break;
        }
        case Aead::aes256_gcm: {
            aes256_ctx ctx;
            aes256_set_encrypt_key(&ctx, k.hp.data());
            aes256_encrypt(&ctx, 16, block, sample.data());
            break;
        }
        case Aead::chacha20_poly1305: {
            // Counter from the sample's first 4 bytes, nonce from the rest.
            chacha_ctx ctx;
            chacha_set_key(&ctx, k.hp.data());
            chacha_set_nonce96(&ctx, sample.data() + 4);
            chacha_set_counter32(&ctx, sample.data());
            std::uint8_t zeros[16] = {};
            // Encrypting zeros yields the bare key stream, which becomes the mask.
            chacha_crypt32(&ctx, 16, block, zeros);
            break;
        }
    }
    // Five bytes are enough: one for the bits of the first header byte and up to four for the
    // packet number.
    for (std::size_t i = 0; i < 5; ++i) mask[i] = block[i];
    return mask;
}

}  // namespace kalv::quic
