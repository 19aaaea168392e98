// QUIC transport parameters (RFC 9000 section 18): the client's own set,
// their encoding for the TLS extension, and decoding and checking the
// server's set, including the connection ID parameters that authenticate
// the handshake's IDs. GnuTLS carries the bytes but checks nothing.
#pragma once

#include <optional>

#include "net/quic/bytes.hpp"
#include "util/result.hpp"

namespace kalv::quic {

inline constexpr std::uint64_t transport_parameters_extension = 0x39;

struct TransportParameters {
    std::optional<Bytes> original_destination_connection_id;  // server only
    std::uint64_t max_idle_timeout_ms = 0;                    // 0: none
    std::optional<Bytes> stateless_reset_token;               // server only, 16 bytes
    std::uint64_t max_udp_payload_size = 65527;
    std::uint64_t initial_max_data = 0;
    std::uint64_t initial_max_stream_data_bidi_local = 0;
    std::uint64_t initial_max_stream_data_bidi_remote = 0;
    std::uint64_t initial_max_stream_data_uni = 0;
    std::uint64_t initial_max_streams_bidi = 0;
    std::uint64_t initial_max_streams_uni = 0;
    std::uint64_t ack_delay_exponent = 3;
    std::uint64_t max_ack_delay_ms = 25;
    bool disable_active_migration = false;
    bool has_preferred_address = false;                      // server only; not used
    std::uint64_t active_connection_id_limit = 2;
    std::optional<Bytes> initial_source_connection_id;
    std::optional<Bytes> retry_source_connection_id;         // server only
};

Bytes encode_transport_parameters(const TransportParameters& p);
// Decodes and range-checks a set sent by a server; unknown parameters are
// skipped, a repeated one is an error.
Result<TransportParameters> decode_transport_parameters(ByteView bytes);

// The server's connection ID parameters must echo what the packets said:
// the client's first Destination ID, the server's Source ID and, after a
// Retry, the Retry's Source ID.
Result<void> check_server_connection_ids(const TransportParameters& p, ByteView original_dcid,
                                         ByteView server_scid, std::optional<ByteView> retry_scid);

}  // namespace kalv::quic
