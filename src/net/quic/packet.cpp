// Header parsing, packet number coding and packet protection.
#include "net/quic/packet.hpp"

#include <nettle/memops.h>

namespace kalv::quic {

namespace {

// Turns received bytes into a header and a decrypted payload, and a header and payload into a
// protected packet. On receipt, parse_header reads what is visible without keys and finds where
// the packet number starts; open_packet then removes header protection, rebuilds the full number
// and decrypts. Sealing runs the other way: encryption comes first, because the header mask is
// drawn from the ciphertext. Retry packets have no packet number and are checked by an integrity
// tag instead. No state is kept between calls, so the caller supplies the keys and the largest
// packet number seen.
bool read_cid(Reader& r, Bytes& out, std::size_t max) {
    std::uint8_t len = 0;
    ByteView b;
    if (!r.u8(len) || len > max || !r.bytes(len, b)) return false;
    out.assign(b.begin(), b.end());
    return true;
}

}  // namespace

// Parses the packet at the start of the datagram. The result's length is where that packet ends,
// so another may follow a long header packet there. A short header does not state the length of
// its connection ID, so the caller must pass it.
Result<Header> parse_header(ByteView datagram, std::size_t short_dcid_length) {
    Reader r(datagram);
    Header h;
    std::uint8_t first = 0;
    if (!r.u8(first)) return fail("empty packet");
    if (!(first & 0x80)) {
        if (!(first & 0x40)) return fail("packet without the fixed bit");
        h.type = PacketType::one_rtt;
        ByteView cid;
        if (!r.bytes(short_dcid_length, cid)) return fail("truncated short header");
        h.dcid.assign(cid.begin(), cid.end());
        h.pn_offset = r.position();
        // A short header has no length field, so the packet takes the rest of the datagram.
        h.length = datagram.size();
        // The sample starts 4 bytes after the packet number does, whatever the number's real
        // length, which is still masked here.
        if (h.length < h.pn_offset + 4 + hp_sample_size) return fail("short packet too small");
        return h;
    }
    if (!r.u32(h.version)) return fail("truncated long header");
    // Tested before the fixed bit and the v1 limit on connection IDs, as neither applies to
    // version negotiation. Its IDs may use the whole range of the length byte.
    if (h.version == 0) {
        h.type = PacketType::version_negotiation;
        if (!read_cid(r, h.dcid, 255) || !read_cid(r, h.scid, 255))
            return fail("truncated version negotiation");
        std::uint32_t v = 0;
        while (r.remaining() >= 4 && r.u32(v)) h.versions.push_back(v);
        h.length = datagram.size();
        return h;
    }
    // The type bits and the fields after the IDs are read by v1 rules, so another version has to
    // stop here.
    if (h.version != quic_v1) return fail("unsupported QUIC version");
    if (!(first & 0x40)) return fail("packet without the fixed bit");
    if (!read_cid(r, h.dcid, max_cid_length) || !read_cid(r, h.scid, max_cid_length))
        return fail("bad connection ID");
    switch ((first >> 4) & 3) {
        case 0: h.type = PacketType::initial; break;
        case 1: h.type = PacketType::zero_rtt; break;
        case 2: h.type = PacketType::handshake; break;
        default: h.type = PacketType::retry; break;
    }
    // A Retry has neither length nor packet number. Its last 16 bytes are the integrity tag and
    // the token is everything between the IDs and that tag, so pn_offset is not set.
    if (h.type == PacketType::retry) {
        if (r.remaining() < 16) return fail("truncated retry");
        h.token.assign(r.rest().begin(), r.rest().end() - 16);
        h.length = datagram.size();
        return h;
    }
    if (h.type == PacketType::initial) {
        std::uint64_t token_len = 0;
        ByteView token;
        if (!r.varint(token_len) || token_len > r.remaining() || !r.bytes(token_len, token))
            return fail("bad token");
        h.token.assign(token.begin(), token.end());
    }
    std::uint64_t length = 0;
    // Bounded by the bytes that remain, which also keeps the sum below from overflowing.
    if (!r.varint(length) || length > r.remaining()) return fail("bad packet length");
    h.pn_offset = r.position();
    // The length field counts from the packet number on. With pn_offset 30 and length 1000 the
    // packet ends at 1030, and a 1200-byte datagram has 170 bytes left after it.
    h.length = h.pn_offset + length;
    if (length < 4 + hp_sample_size) return fail("long packet too small");
    return h;
}

// 0-RTT and 1-RTT packets share the application space, so both take the default.
int packet_space(PacketType t) {
    switch (t) {
        case PacketType::initial: return 0;
        case PacketType::handshake: return 1;
        default: return 2;
    }
}

// Picks the fewest bytes the peer can decode, given what it has acknowledged. The number must be
// above largest_acked, since the subtraction is unsigned. For packet 1000, an acknowledged 900
// gives 200 and one byte, an acknowledged 800 gives 400 and two.
std::size_t packet_number_length(std::uint64_t pn, std::optional<std::uint64_t> largest_acked) {
    std::uint64_t unacked = largest_acked ? pn - *largest_acked : pn + 1;
    // Twice the distance must fit, so the peer decodes it unambiguously.
    std::uint64_t range = unacked * 2;
    if (range < (1u << 8)) return 1;
    if (range < (1u << 16)) return 2;
    if (range < (1u << 24)) return 3;
    return 4;
}

// Finds the number closest to the expected one whose low bytes match. With largest 1000 and the
// single byte 0x05, the first candidate is 773, more than 128 below the expected 1001, so the
// result is 1029.
std::uint64_t decode_packet_number(std::optional<std::uint64_t> largest, std::uint64_t truncated,
                                   std::size_t length) {
    std::uint64_t expected = largest ? *largest + 1 : 0;
    std::uint64_t win = std::uint64_t{1} << (length * 8);
    std::uint64_t hwin = win / 2;
    std::uint64_t mask = win - 1;
    std::uint64_t candidate = (expected & ~mask) | truncated;
    // Adding hwin on the left avoids an unsigned underflow when expected is small. The second test
    // keeps the result below 2^62, the limit for packet numbers.
    if (candidate + hwin <= expected && candidate < (std::uint64_t{1} << 62) - win)
        return candidate + win;
    // With expected 1026 and byte 0xfe the candidate 1278 is too high and becomes 1022. The check
    // against win stops a wrap below zero: with nothing received, 0xff stays 255.
    if (candidate > expected + hwin && candidate >= win) return candidate - win;
    return candidate;
}

// The packet must be cut to the length found by parse_header, as everything after the packet
// number is taken as ciphertext. Bytes of a following packet would make the tag fail.
std::optional<Opened> open_packet(ByteView packet, const Header& h, const PacketKeys& keys,
                                  std::optional<std::uint64_t> largest_received) {
    if (packet.size() < h.pn_offset + 4 + hp_sample_size) return std::nullopt;
    auto mask = header_protection_mask(keys, packet.subspan(h.pn_offset + 4, hp_sample_size));
    // Works on a copy with room for the longest packet number, so the input stays as received.
    Bytes head(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(h.pn_offset + 4));
    bool long_header = head[0] & 0x80;
    // A long header hides the low four bits of the first byte, a short one five, as the key phase
    // bit is covered too.
    head[0] ^= static_cast<std::uint8_t>(mask[0] & (long_header ? 0x0f : 0x1f));
    // The length bits are readable only after the line above has unmasked them.
    std::size_t pn_len = (head[0] & 3) + 1;
    std::uint64_t truncated = 0;
    for (std::size_t i = 0; i < pn_len; ++i) {
        head[h.pn_offset + i] ^= mask[1 + i];
        truncated = (truncated << 8) | head[h.pn_offset + i];
    }
    // Drops the copied bytes that turned out to be ciphertext. The header must match the sender's
    // byte for byte, or authentication fails.
    head.resize(h.pn_offset + pn_len);
    Opened o;
    o.first_byte = head[0];
    o.key_phase = !long_header && (head[0] & 0x04);
    o.packet_number = decode_packet_number(largest_received, truncated, pn_len);
    auto plain = aead_open(keys, o.packet_number, view(head), packet.subspan(head.size()));
    if (!plain) return std::nullopt;
    o.payload = std::move(*plain);
    return o;
}

// Unmasks just the key phase bit, without decrypting or authenticating anything. It is meant for
// short headers only, whose mask it applies, and a packet too small to sample gives false, the
// same as phase 0.
bool peek_key_phase(ByteView packet, const Header& h, const PacketKeys& keys) {
    if (packet.size() < h.pn_offset + 4 + hp_sample_size) return false;
    auto mask = header_protection_mask(keys, packet.subspan(h.pn_offset + 4, hp_sample_size));
    return ((packet[0] ^ (mask[0] & 0x1f)) & 0x04) != 0;
}

namespace {

// Writes the header still unprotected. protected_size includes the AEAD tag, and together with
// pn_length it must stay within 16383, the most a 2-byte varint holds.
void put_header(Bytes& out, const Header& h, std::uint64_t pn, std::size_t pn_length,
                std::size_t protected_size) {
    if (h.type == PacketType::one_rtt) {
        put_u8(out, static_cast<std::uint8_t>(0x40 | (h.key_phase ? 0x04 : 0) | (pn_length - 1)));
        put_bytes(out, view(h.dcid));
    } else {
        std::uint8_t type = h.type == PacketType::initial ? 0 : h.type == PacketType::zero_rtt ? 1 : 2;
        put_u8(out, static_cast<std::uint8_t>(0xc0u | (std::size_t{type} << 4) | (pn_length - 1)));
        put_u32(out, h.version);
        put_u8(out, static_cast<std::uint8_t>(h.dcid.size()));
        put_bytes(out, view(h.dcid));
        put_u8(out, static_cast<std::uint8_t>(h.scid.size()));
        put_bytes(out, view(h.scid));
        if (h.type == PacketType::initial) {
            put_varint(out, h.token.size());
            put_bytes(out, view(h.token));
        }
        // A 2-byte length keeps the header size independent of the payload.
        put_varint_sized(out, pn_length + protected_size, 2);
    }
    // Sends only the low pn_length bytes, highest first: 0x012345 in two bytes becomes 0x23 0x45.
    for (std::size_t i = pn_length; i-- > 0;) put_u8(out, static_cast<std::uint8_t>(pn >> (8 * i)));
}

}  // namespace

// Measures by writing a trial header. Packet number 0 and size 0 will do, because neither changes
// how many bytes are written.
std::size_t packet_overhead(const Header& h, std::size_t pn_length, std::size_t) {
    Bytes head;
    put_header(head, h, 0, pn_length, 0);
    return head.size() + aead_tag_size;
}

Bytes seal_packet(const Header& h, std::uint64_t pn, std::size_t pn_length, ByteView payload,
                  const PacketKeys& keys, std::size_t min_size) {
    Bytes body(payload.begin(), payload.end());
    // Guarantees a full sample. A 1-byte number with a 1-byte payload is padded to 3 bytes, so
    // number, body and tag make 20 bytes, just the 4 skipped and the 16 sampled. Zero bytes are
    // PADDING frames, so the peer ignores them.
    if (pn_length + body.size() < 4) body.resize(4 - pn_length, 0);
    std::size_t overhead = packet_overhead(h, pn_length, body.size());
    // Padding goes inside the encrypted body. With overhead 45 and min_size 1200, a 300-byte
    // payload grows to 1155.
    if (overhead + body.size() < min_size) body.resize(min_size - overhead, 0);
    Bytes out;
    // Must follow the padding, because the length field covers it.
    put_header(out, h, pn, pn_length, body.size() + aead_tag_size);
    std::size_t pn_offset = out.size() - pn_length;
    // Authenticates the header as it is before masking, which is the form the receiver has rebuilt
    // when it decrypts.
    Bytes sealed = aead_seal(keys, pn, view(out), view(body));
    put_bytes(out, view(sealed));
    auto mask = header_protection_mask(keys, ByteView(out).subspan(pn_offset + 4, hp_sample_size));
    out[0] ^= static_cast<std::uint8_t>(mask[0] & (h.type == PacketType::one_rtt ? 0x1f : 0x0f));
    for (std::size_t i = 0; i < pn_length; ++i) out[pn_offset + i] ^= mask[1 + i];
    return out;
}

// Seals an empty plaintext, so the output is the tag alone. The authenticated data is the original
// connection ID with its length byte, then the Retry packet up to its tag.
std::array<std::uint8_t, 16> retry_integrity_tag(ByteView original_dcid, ByteView retry_without_tag) {
    static const PacketKeys retry_keys = {
        Aead::aes128_gcm,
        {0xbe, 0x0c, 0x69, 0x0b, 0x9f, 0x66, 0x57, 0x5a, 0x1d, 0x76, 0x6b, 0x54, 0xe3, 0x68, 0xc8, 0x4e},
        {0x46, 0x15, 0x99, 0xd3, 0x5d, 0x63, 0x2b, 0xf2, 0x23, 0x98, 0x25, 0xbb},
        {}};
    Bytes pseudo;
    put_u8(pseudo, static_cast<std::uint8_t>(original_dcid.size()));
    put_bytes(pseudo, original_dcid);
    put_bytes(pseudo, retry_without_tag);
    Bytes tag = aead_seal(retry_keys, 0, view(pseudo), {});
    std::array<std::uint8_t, 16> out{};
    for (std::size_t i = 0; i < 16; ++i) out[i] = tag[i];
    return out;
}

// Checks the tag against the connection ID the client first chose, which ties the Retry to that
// attempt. The size test must come first, or the subtraction would wrap.
bool retry_is_valid(ByteView retry_packet, ByteView original_dcid) {
    if (retry_packet.size() < 16) return false;
    auto tag = retry_integrity_tag(original_dcid, retry_packet.first(retry_packet.size() - 16));
    // Compares in constant time, so timing does not show how many bytes matched.
    return nettle_memeql_sec(tag.data(), retry_packet.data() + retry_packet.size() - 16, 16);
}

}  // namespace kalv::quic
