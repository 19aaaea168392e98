// Transport parameter encoding, decoding and the server-side checks.
#include "net/quic/transport_params.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace kalv::quic {

namespace {

void put_int(Bytes& out, std::uint64_t id, std::uint64_t v) {
    put_varint(out, id);
    put_varint(out, varint_size(v));
    put_varint(out, v);
}

void put_raw(Bytes& out, std::uint64_t id, ByteView v) {
    put_varint(out, id);
    put_varint(out, v.size());
    put_bytes(out, v);
}

bool same(const std::optional<Bytes>& a, ByteView b) {
    return a && std::equal(a->begin(), a->end(), b.begin(), b.end());
}

}  // namespace

Bytes encode_transport_parameters(const TransportParameters& p) {
    Bytes out;
    const TransportParameters d;
    if (p.original_destination_connection_id) put_raw(out, 0x00, view(*p.original_destination_connection_id));
    if (p.max_idle_timeout_ms) put_int(out, 0x01, p.max_idle_timeout_ms);
    if (p.stateless_reset_token) put_raw(out, 0x02, view(*p.stateless_reset_token));
    if (p.max_udp_payload_size != d.max_udp_payload_size) put_int(out, 0x03, p.max_udp_payload_size);
    if (p.initial_max_data) put_int(out, 0x04, p.initial_max_data);
    if (p.initial_max_stream_data_bidi_local) put_int(out, 0x05, p.initial_max_stream_data_bidi_local);
    if (p.initial_max_stream_data_bidi_remote) put_int(out, 0x06, p.initial_max_stream_data_bidi_remote);
    if (p.initial_max_stream_data_uni) put_int(out, 0x07, p.initial_max_stream_data_uni);
    if (p.initial_max_streams_bidi) put_int(out, 0x08, p.initial_max_streams_bidi);
    if (p.initial_max_streams_uni) put_int(out, 0x09, p.initial_max_streams_uni);
    if (p.ack_delay_exponent != d.ack_delay_exponent) put_int(out, 0x0a, p.ack_delay_exponent);
    if (p.max_ack_delay_ms != d.max_ack_delay_ms) put_int(out, 0x0b, p.max_ack_delay_ms);
    if (p.disable_active_migration) put_raw(out, 0x0c, {});
    if (p.active_connection_id_limit != d.active_connection_id_limit)
        put_int(out, 0x0e, p.active_connection_id_limit);
    if (p.initial_source_connection_id) put_raw(out, 0x0f, view(*p.initial_source_connection_id));
    if (p.retry_source_connection_id) put_raw(out, 0x10, view(*p.retry_source_connection_id));
    return out;
}

Result<TransportParameters> decode_transport_parameters(ByteView bytes) {
    TransportParameters p;
    std::set<std::uint64_t> seen;
    Reader r(bytes);
    while (!r.empty()) {
        std::uint64_t id = 0, len = 0;
        ByteView value;
        if (!r.varint(id) || !r.varint(len) || len > r.remaining() || !r.bytes(len, value))
            return fail("malformed transport parameters");
        if (!seen.insert(id).second)
            return fail("transport parameter " + std::to_string(id) + " appears twice");
        auto integer = [&](std::uint64_t& out) -> bool {
            Reader v(value);
            return v.varint(out) && v.empty();
        };
        auto cid = [&](std::optional<Bytes>& out) -> bool {
            if (value.size() > 20) return false;
            out = to_bytes(value);
            return true;
        };
        bool ok = true;
        switch (id) {
            case 0x00: ok = cid(p.original_destination_connection_id); break;
            case 0x01: ok = integer(p.max_idle_timeout_ms); break;
            case 0x02:
                ok = value.size() == 16;
                p.stateless_reset_token = to_bytes(value);
                break;
            case 0x03: ok = integer(p.max_udp_payload_size) && p.max_udp_payload_size >= 1200; break;
            case 0x04: ok = integer(p.initial_max_data); break;
            case 0x05: ok = integer(p.initial_max_stream_data_bidi_local); break;
            case 0x06: ok = integer(p.initial_max_stream_data_bidi_remote); break;
            case 0x07: ok = integer(p.initial_max_stream_data_uni); break;
            case 0x08:
                ok = integer(p.initial_max_streams_bidi) && p.initial_max_streams_bidi <= (std::uint64_t{1} << 60);
                break;
            case 0x09:
                ok = integer(p.initial_max_streams_uni) && p.initial_max_streams_uni <= (std::uint64_t{1} << 60);
                break;
            case 0x0a: ok = integer(p.ack_delay_exponent) && p.ack_delay_exponent <= 20; break;
            case 0x0b: ok = integer(p.max_ack_delay_ms) && p.max_ack_delay_ms < (1u << 14); break;
            case 0x0c:
                ok = value.empty();
                p.disable_active_migration = true;
                break;
            case 0x0d:
                // Address v4 (6) + v6 (18) + cid length + cid + token (16).
                ok = value.size() >= 41 && value[24] >= 1 && value[24] <= 20 &&
                     value.size() == 41u + value[24];
                p.has_preferred_address = true;
                break;
            case 0x0e: ok = integer(p.active_connection_id_limit) && p.active_connection_id_limit >= 2; break;
            case 0x0f: ok = cid(p.initial_source_connection_id); break;
            case 0x10: ok = cid(p.retry_source_connection_id); break;
            default: break;
        }
        if (!ok) return fail("bad value of transport parameter " + std::to_string(id));
    }
    return p;
}

Result<void> check_server_connection_ids(const TransportParameters& p, ByteView original_dcid,
                                         ByteView server_scid, std::optional<ByteView> retry_scid) {
    if (!same(p.original_destination_connection_id, original_dcid))
        return fail("the server's original_destination_connection_id does not match");
    if (!same(p.initial_source_connection_id, server_scid))
        return fail("the server's initial_source_connection_id does not match");
    if (retry_scid ? !same(p.retry_source_connection_id, *retry_scid)
                   : p.retry_source_connection_id.has_value())
        return fail("the server's retry_source_connection_id does not match");
    return {};
}

}  // namespace kalv::quic
