// QUIC v1 frames (RFC 9000 section 19): parsing a packet payload into
// frames, the packet types each frame may appear in, and the encoders for
// the frames a client sends. Frame data points into the payload it came
// from. What a frame does to a connection is connection.cpp's business.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "net/quic/bytes.hpp"
#include "net/quic/packet.hpp"
#include "net/quic/sent_packets.hpp"  // AckRange

namespace kalv::quic {

// Transport error codes.
enum class TransportError : std::uint64_t {
    no_error = 0x0,
    internal_error = 0x1,
    connection_refused = 0x2,
    flow_control_error = 0x3,
    stream_limit_error = 0x4,
    stream_state_error = 0x5,
    final_size_error = 0x6,
    frame_encoding_error = 0x7,
    transport_parameter_error = 0x8,
    connection_id_limit_error = 0x9,
    protocol_violation = 0xa,
    invalid_token = 0xb,
    application_error = 0xc,
    crypto_buffer_exceeded = 0xd,
    key_update_error = 0xe,
    aead_limit_reached = 0xf,
    no_viable_path = 0x10,
    crypto_error = 0x100,  // plus the TLS alert
};

namespace frame_type {
inline constexpr std::uint64_t padding = 0x00, ping = 0x01, ack = 0x02, ack_ecn = 0x03,
                               reset_stream = 0x04, stop_sending = 0x05, crypto = 0x06,
                               new_token = 0x07, stream = 0x08, stream_last = 0x0f,
                               max_data = 0x10, max_stream_data = 0x11, max_streams_bidi = 0x12,
                               max_streams_uni = 0x13, data_blocked = 0x14,
                               stream_data_blocked = 0x15, streams_blocked_bidi = 0x16,
                               streams_blocked_uni = 0x17, new_connection_id = 0x18,
                               retire_connection_id = 0x19, path_challenge = 0x1a,
                               path_response = 0x1b, connection_close = 0x1c,
                               connection_close_app = 0x1d, handshake_done = 0x1e;
}


// One parsed frame; only the fields of its type are set.
struct Frame {
    std::uint64_t type = 0;
    std::vector<AckRange> ack_ranges;  // ACK: largest range first
    std::uint64_t ack_delay = 0;       // ACK: in the peer's ack_delay_exponent units
    std::uint64_t stream_id = 0;       // STREAM, RESET_STREAM, STOP_SENDING, MAX_STREAM_DATA, ..
    std::uint64_t offset = 0;          // STREAM, CRYPTO
    ByteView data;                     // STREAM, CRYPTO data; NEW_TOKEN token; PATH_* data
    bool fin = false;                  // STREAM
    std::uint64_t error_code = 0;      // RESET_STREAM, STOP_SENDING, CONNECTION_CLOSE
    std::uint64_t final_size = 0;      // RESET_STREAM
    std::uint64_t maximum = 0;         // MAX_*, *_BLOCKED
    std::uint64_t sequence = 0;        // NEW_CONNECTION_ID, RETIRE_CONNECTION_ID
    std::uint64_t retire_prior_to = 0; // NEW_CONNECTION_ID
    ByteView connection_id;            // NEW_CONNECTION_ID
    ByteView reset_token;              // NEW_CONNECTION_ID, 16 bytes
    std::uint64_t frame_type = 0;      // CONNECTION_CLOSE (transport kind): the offending frame
    ByteView reason;                   // CONNECTION_CLOSE
};

struct FrameError {
    TransportError code = TransportError::frame_encoding_error;
    std::uint64_t frame_type = 0;
    std::string reason;
};

// Parses a whole payload. Any malformed frame fails the payload; so does a
// frame that may not appear in `packet` and an empty payload.
std::expected<std::vector<Frame>, FrameError> parse_frames(ByteView payload, PacketType packet);

bool frame_allowed(std::uint64_t type, PacketType packet);
// Frames that oblige the peer to acknowledge the packet.
bool ack_eliciting(std::uint64_t type);

// Encoders. put_ack takes ranges largest first, not overlapping.
void put_ack(Bytes& out, const std::vector<AckRange>& ranges, std::uint64_t ack_delay);
void put_crypto(Bytes& out, std::uint64_t offset, ByteView data);
void put_stream(Bytes& out, std::uint64_t stream_id, std::uint64_t offset, ByteView data, bool fin);
// Size of a STREAM frame header for these values (with a length field).
std::size_t stream_frame_overhead(std::uint64_t stream_id, std::uint64_t offset, std::size_t length);
void put_max_data(Bytes& out, std::uint64_t maximum);
void put_max_stream_data(Bytes& out, std::uint64_t stream_id, std::uint64_t maximum);
void put_max_streams(Bytes& out, bool bidi, std::uint64_t maximum);
void put_reset_stream(Bytes& out, std::uint64_t stream_id, std::uint64_t code, std::uint64_t final_size);
void put_stop_sending(Bytes& out, std::uint64_t stream_id, std::uint64_t code);
void put_path_response(Bytes& out, ByteView data);
void put_retire_connection_id(Bytes& out, std::uint64_t sequence);
void put_connection_close(Bytes& out, bool application, std::uint64_t code, std::uint64_t frame_type,
                          std::string_view reason);

}  // namespace kalv::quic
