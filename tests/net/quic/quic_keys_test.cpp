// Packet protection against the published QUIC v1 examples: Initial keys
// of both sides, the server's Initial packet, the Retry integrity tag and
// a ChaCha20-Poly1305 short-header packet; plus AES-256-GCM round trips.
#include "net/quic/keys.hpp"
#include "net/quic/packet.hpp"

#include <gtest/gtest.h>

#include "util/hex.hpp"

namespace kalv::quic {
namespace {

// Checks key derivation, packet sealing and opening, and header parsing against known answers and
// round trips. Values are written as hex: hx drops spaces and newlines and expects valid hex in
// the rest, and h turns results back into lower-case text for comparison. A round trip derives
// keys from one side's secret, seals a payload, parses the header of the sealed bytes, and opens
// them with that parsed header and the same keys. Opening also takes the largest packet number
// received so far, or std::nullopt when there is none.
Bytes hx(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != ' ' && c != '\n') clean += c;
    return to_bytes(*hex_decode(clean));
}

std::string h(const Bytes& b) {
    return hex_lower(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// The destination connection ID of the client's first Initial. Both sides' Initial secrets derive
// from it, so sealing and opening must start from the same value.
const Bytes example_dcid = hx("8394c8f03e515708");

TEST(QuicKeys, InitialSecretsAndKeysOfBothSides) {
    auto s = initial_secrets(view(example_dcid));
    EXPECT_EQ(h(s.client), "c00cf151ca5be075ed0ebfb5c80323c42d6b7db67881289af4008f1f6c357aea");
    EXPECT_EQ(h(s.server), "3c199828fd139efd216c155ad844cc81fb82fa8d7446fa7d78be803acdda951b");
    auto c = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(s.client));
    EXPECT_EQ(h(c.key), "1f369613dd76d5467730efcbe3b1a22d");
    EXPECT_EQ(h(c.iv), "fa044b2f42a3fd3b46fb255c");
    EXPECT_EQ(h(c.hp), "9f50449e04a0e810283a1e9933adedd2");
    auto v = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(s.server));
    EXPECT_EQ(h(v.key), "cf3a5331653c364c88f0f379b6067e37");
    EXPECT_EQ(h(v.iv), "0ac1493ca1905853b0bba03e");
    EXPECT_EQ(h(v.hp), "c206b8d9b9f0f37644430b490eeaa314");
    // The client Initial's header protection mask for its sample.
    auto mask = header_protection_mask(c, view(hx("d1b1c98dd7689fb8ec11d242b123dc9b")));
    EXPECT_EQ(h(Bytes(mask.begin(), mask.end())), "437b9aec36");
}

const char* server_initial_packet =
    "cf000000010008f067a5502a4262b5004075c0d95a482cd0991cd25b0aac406a"
    "5816b6394100f37a1c69797554780bb38cc5a99f5ede4cf73c3ec2493a1839b3"
    "dbcba3f6ea46c5b7684df3548e7ddeb9c3bf9c73cc3f3bded74b562bfb19fb84"
    "022f8ef4cdd93795d77d06edbb7aaf2f58891850abbdca3d20398c276456cbc4"
    "2158407dd074ee";
const char* server_initial_payload =
    "02000000000600405a020000560303eefce7f7b37ba1d1632e96677825ddf739"
    "88cfc79825df566dc5430b9a045a1200130100002e00330024001d00209d3c94"
    "0d89690b84d08a60993c144eca684d1081287c834d5311bcf32bb9da1a002b00"
    "020304";

TEST(QuicKeys, ServerInitialPacketSealsAndOpensExactly) {
    // The secrets come from the client's connection ID although the server is sending; the
    // server's own ID, set as scid below, plays no part in the keys.
    auto s = initial_secrets(view(example_dcid));
    auto keys = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(s.server));
    Header hd;
    hd.type = PacketType::initial;
    hd.scid = hx("f067a5502a4262b5");
    // Packet number 1 is written in 2 bytes. With dcid left empty, the wire shows a zero length
    // byte right after the version.
    Bytes sealed = seal_packet(hd, 1, 2, view(hx(server_initial_payload)), keys);
    EXPECT_EQ(h(sealed), server_initial_packet);

    Bytes wire = hx(server_initial_packet);
    auto parsed = parse_header(view(wire), 0);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->type, PacketType::initial);
    EXPECT_EQ(h(parsed->scid), "f067a5502a4262b5");
    // The parsed length spans the whole packet, not just its Length field: 18 header bytes plus
    // the field's 0x75 = 117 make 135. Those 117 are 2 packet number bytes, 99 of payload and a
    // 16-byte tag.
    EXPECT_EQ(parsed->length, wire.size());
    auto opened = open_packet(view(wire), *parsed, keys, std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->packet_number, 1u);
    EXPECT_EQ(h(opened->payload), server_initial_payload);

    // The client's keys, or one flipped bit, do not open it.
    auto client = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(s.client));
    EXPECT_FALSE(open_packet(view(wire), *parsed, client, std::nullopt));
    // Byte 40 is ciphertext, beyond the header protection sample at bytes 22 to 37. The header is
    // still unmasked correctly, so it is the authentication tag that must reject the packet.
    wire[40] ^= 1;
    EXPECT_FALSE(open_packet(view(wire), *parsed, keys, std::nullopt));
}

TEST(QuicKeys, RetryIntegrityTag) {
    Bytes retry = hx("ff000000010008f067a5502a4262b5746f6b656e04a265ba2eff4d829058fb3f0f2496ba");
    // The tag is the last 16 bytes and also covers the client's original destination connection
    // ID. The packet does not carry that ID, so it is passed in, and changing its last digit below
    // must break the match.
    EXPECT_TRUE(retry_is_valid(view(retry), view(example_dcid)));
    auto parsed = parse_header(view(retry), 0);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type, PacketType::retry);
    // A Retry has no token length field; the token is whatever lies between the source connection
    // ID and the tag.
    EXPECT_EQ(std::string(parsed->token.begin(), parsed->token.end()), "token");
    EXPECT_FALSE(retry_is_valid(view(retry), view(hx("8394c8f03e515709"))));
}

TEST(QuicKeys, ChaCha20ShortHeaderPacket) {
    Bytes secret = hx("9ac4f4f22615332042d6502614826c1a4790c5e18f2d44d01703159bc6ce7ff1");
    auto keys = derive_packet_keys(Aead::chacha20_poly1305, Hash::sha256, view(secret));
    EXPECT_EQ(h(keys.key), "c6d98ff3441c3fe1b2182094f69caa2ed4b716b65488960a7a984979fb23e1c8");
    EXPECT_EQ(h(keys.iv), "e0459b3474bdd0e44a41c144");
    EXPECT_EQ(h(keys.hp), "25a282b9e82f06f21f488917a4fc8f1b73573685608597d0efcb076b0ab7a7a4");
    // "quic ku" is the label that turns a traffic secret into the next one at a key update.
    EXPECT_EQ(h(hkdf_expand_label(Hash::sha256, view(secret), "quic ku", {}, 32)),
              "1223504755036d556342ee9361d253421a826c9ecdf3c7148684b36b714881f9");
    Header hd;
    hd.type = PacketType::one_rtt;
    Bytes payload = {0x01};
    // One payload byte is the least that works with a 3-byte packet number: the sample starts 4
    // bytes after the number's start and takes 16, which ends exactly at byte 21, the size of this
    // packet.
    Bytes sealed = seal_packet(hd, 654360564, 3, view(payload), keys);
    EXPECT_EQ(h(sealed), "4cfe4189655e5cd55c41f69080575d7999c25a5bfb");
    // A short header does not state the length of its connection ID, so the caller supplies it; 0
    // matches the empty ID here.
    auto parsed = parse_header(view(sealed), 0);
    ASSERT_TRUE(parsed);
    // The packet carries just the low 3 bytes of the number; the largest one seen, one less than
    // this, restores the rest.
    auto opened = open_packet(view(sealed), *parsed, keys, 654360563);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->packet_number, 654360564u);
    EXPECT_EQ(opened->payload, payload);
}

TEST(QuicKeys, Aes256GcmWithSha384RoundTrip) {
    // 48 bytes is the output size of SHA-384, and so the length of its traffic secrets.
    Bytes secret(48, 0x11);
    auto keys = derive_packet_keys(Aead::aes256_gcm, Hash::sha384, view(secret));
    EXPECT_EQ(keys.key.size(), 32u);
    EXPECT_EQ(keys.hp.size(), 32u);
    Header hd;
    hd.type = PacketType::handshake;
    hd.dcid = {1, 2, 3, 4};
    hd.scid = {5, 6};
    Bytes payload(100, 0x01);
    Bytes sealed = seal_packet(hd, 7, 1, view(payload), keys);
    auto parsed = parse_header(view(sealed), 0);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type, PacketType::handshake);
    auto opened = open_packet(view(sealed), *parsed, keys, 6);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->packet_number, 7u);
    EXPECT_EQ(opened->payload, payload);
}

TEST(QuicPacket, PacketNumberRecoveryExample) {
    // The example of RFC 9000 appendix A.3.
    EXPECT_EQ(decode_packet_number(0xa82f30ea, 0x9b32, 2), 0xa82f9b32u);
    EXPECT_EQ(decode_packet_number(std::nullopt, 0, 1), 0u);
    // The next expected is 0x100, so a lone byte 0x01 means 0x101 and not 0x001.
    EXPECT_EQ(decode_packet_number(0xff, 0x01, 1), 0x101u);
    // The encoding must span more than twice the distance to the largest acknowledged number. Here
    // the distance is 29519, doubled 59038, which fits 16 bits. On the next line it is 65611,
    // doubled 131222, which needs a third byte.
    EXPECT_EQ(packet_number_length(0xac5c02, 0xabe8b3), 2u);
    EXPECT_EQ(packet_number_length(0xace8fe, 0xabe8b3), 3u);
}

TEST(QuicPacket, MinimumSizePadsTheInitial) {
    auto s = initial_secrets(view(example_dcid));
    auto keys = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(s.client));
    Header hd;
    hd.type = PacketType::initial;
    hd.dcid = example_dcid;
    Bytes sealed = seal_packet(hd, 0, 1, view(Bytes{0x01}), keys, min_initial_datagram);
    EXPECT_EQ(sealed.size(), min_initial_datagram);
    auto parsed = parse_header(view(sealed), 0);
    ASSERT_TRUE(parsed);
    auto opened = open_packet(view(sealed), *parsed, keys, std::nullopt);
    ASSERT_TRUE(opened);
    // The padding goes behind the frame inside the sealed payload, so the original byte still
    // comes first.
    EXPECT_EQ(opened->payload[0], 0x01);
}

TEST(QuicPacket, MalformedHeadersAreRefused) {
    struct Case { const char* name; const char* hex; };
    // Each input breaks at one point. 0x80 lacks the 0x40 bit, 0x15 announces a 21-byte ID, 0x447f
    // is a two-byte length of 1151 with one byte left, and the last token claims 5 bytes but has
    // 2.
    const Case cases[] = {
        {"empty", ""},
        {"no fixed bit", "8000000001"},
        {"truncated version", "c00000"},
        {"connection ID over 20", "c00000000115000000000000000000000000000000000000000000"},
        {"length past the end", "c000000001000000447f00"},
        {"unknown version", "c0deadbeef0000"},
        {"token past the end", "c0000000010000050102"},
    };
    for (const auto& c : cases) {
        Bytes b = hx(c.hex);
        EXPECT_FALSE(parse_header(view(b), 8)) << c.name;
    }
}

TEST(QuicPacket, VersionNegotiationListsVersions) {
    // Version 0 marks this type. Its first byte, 0x80, also lacks the fixed bit, yet it must be
    // accepted, because Version Negotiation does not define that bit. After the 4-byte and 2-byte
    // IDs, the rest is a list of 32-bit versions.
    Bytes vn = hx("80000000000401020304020a0b0000000100000002");
    auto parsed = parse_header(view(vn), 0);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->type, PacketType::version_negotiation);
    EXPECT_EQ(parsed->versions, (std::vector<std::uint32_t>{1, 2}));
}

}  // namespace
}  // namespace kalv::quic
