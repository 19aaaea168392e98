// QUIC v1 packet headers and protection (RFC 9000 section 17, RFC 9001
// section 5): long headers (Initial with its token, 0-RTT, Handshake,
// Retry, Version Negotiation), short headers, coalesced packets in one
// datagram, packet number encoding and recovery, and the Retry integrity
// tag. Frames inside the payload are frames.hpp's business.
#pragma once

#include <optional>
#include <vector>

#include "net/quic/keys.hpp"
#include "util/result.hpp"

namespace kalv::quic {

inline constexpr std::uint32_t quic_v1 = 1;
inline constexpr std::size_t max_cid_length = 20;
// A datagram carrying an Initial packet from the client is padded to this.
inline constexpr std::size_t min_initial_datagram = 1200;

enum class PacketType { initial, zero_rtt, handshake, retry, version_negotiation, one_rtt };

struct Header {
    PacketType type = PacketType::initial;
    std::uint32_t version = quic_v1;
    Bytes dcid;
    Bytes scid;   // long headers only
    Bytes token;  // Initial: the token; Retry: the retry token
    std::vector<std::uint32_t> versions;  // Version Negotiation: the versions offered
    bool key_phase = false;               // short header: the key phase bit to send
    // Filled by parse_header:
    std::size_t pn_offset = 0;  // offset of the (protected) packet number
    std::size_t length = 0;     // bytes of this packet in the datagram
};

// Parses the header of the first packet in `datagram`. A short header's
// Destination Connection ID has no length on the wire: the caller passes
// the length it chose for its own IDs.
Result<Header> parse_header(ByteView datagram, std::size_t short_dcid_length);

// Packet number space of a packet type (Initial 0, Handshake 1, else 2).
int packet_space(PacketType t);

// Smallest encoding that the peer can recover given what it acknowledged.
std::size_t packet_number_length(std::uint64_t pn, std::optional<std::uint64_t> largest_acked);
std::uint64_t decode_packet_number(std::optional<std::uint64_t> largest, std::uint64_t truncated,
                                   std::size_t length);

struct Opened {
    std::uint64_t packet_number = 0;
    Bytes payload;
    bool key_phase = false;
    std::uint8_t first_byte = 0;  // unprotected, for the reserved-bits check
};

// Removes header protection and decrypts; `packet` is the header.length
// bytes of this packet. nullopt when it does not decrypt.
std::optional<Opened> open_packet(ByteView packet, const Header& h, const PacketKeys& keys,
                                  std::optional<std::uint64_t> largest_received);

// Builds a protected packet of type h.type with h's IDs and token. The
// payload is padded with PADDING frames when it is too short to sample,
// and up to `min_size` bytes in total when that is given.
Bytes seal_packet(const Header& h, std::uint64_t pn, std::size_t pn_length, ByteView payload,
                  const PacketKeys& keys, std::size_t min_size = 0);

// The key phase bit of a short-header packet, read under its header
// protection (which a key update does not change).
bool peek_key_phase(ByteView packet, const Header& h, const PacketKeys& keys);

// Bytes seal_packet adds around a payload (header and tag).
std::size_t packet_overhead(const Header& h, std::size_t pn_length, std::size_t payload_size);

// Retry integrity tag over the pseudo-packet (RFC 9001 section 5.8).
std::array<std::uint8_t, 16> retry_integrity_tag(ByteView original_dcid, ByteView retry_without_tag);
bool retry_is_valid(ByteView retry_packet, ByteView original_dcid);

}  // namespace kalv::quic
