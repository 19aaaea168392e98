// Frame parsing and encoding.
#include "net/quic/frames.hpp"

namespace kalv::quic {

// Turns a packet payload into a list of Frame values, and appends single frames to a byte buffer.
// parse_frames reads a type, checks it with frame_allowed, then reads the fields of that type; the
// first bad frame discards the frames parsed so far and returns a FrameError built by bad. The
// byte views in the frames point into the payload, so the payload must outlive them. The put_
// functions write the layouts that parse_frames reads, and leave it to their callers to pass
// values that fit the format.
bool frame_allowed(std::uint64_t type, PacketType packet) {
    if (packet == PacketType::one_rtt) return true;
    if (packet == PacketType::initial || packet == PacketType::handshake)
        return type == frame_type::padding || type == frame_type::ping || type == frame_type::ack ||
               type == frame_type::ack_ecn || type == frame_type::crypto ||
               type == frame_type::connection_close;
    // 0-RTT is never sent to a client.
    return false;
}

bool ack_eliciting(std::uint64_t type) {
    return type != frame_type::padding && type != frame_type::ack && type != frame_type::ack_ecn &&
           type != frame_type::connection_close && type != frame_type::connection_close_app;
}

namespace {

// Wrapped in std::unexpected so that a parser branch can return it directly. The default code
// suits malformed bytes; callers pass protocol_violation where the bytes are readable but break a
// rule about packets.
std::unexpected<FrameError> bad(std::uint64_t type, std::string reason,
                                TransportError code = TransportError::frame_encoding_error) {
    return std::unexpected(FrameError{code, type, std::move(reason)});
}

}  // namespace

std::expected<std::vector<Frame>, FrameError> parse_frames(ByteView payload, PacketType packet) {
    std::vector<Frame> frames;
    if (payload.empty()) return bad(0, "packet without frames", TransportError::protocol_violation);
    Reader r(payload);
    while (!r.empty()) {
        Frame f;
        if (!r.varint(f.type)) return bad(0, "truncated frame type");
        const std::uint64_t t = f.type;
        // handshake_done is the highest type known here, so extension frames are refused too.
        // Without this bound they would pass frame_allowed in a 1-RTT packet and fall through the
        // chain below with no field read.
        if (t > frame_type::handshake_done) return bad(t, "unknown frame type");
        if (!frame_allowed(t, packet))
            return bad(t, "frame not allowed in this packet", TransportError::protocol_violation);
        // Stays true for types without fields. The other branches clear it when a read fails, and
        // the shared test after the chain turns that into an error.
        bool ok = true;
        if (t == frame_type::padding) {
            // Runs of PADDING are one frame for our purposes.
            while (!r.empty() && r.rest()[0] == 0) r.skip(1);
        } else if (t == frame_type::ping || t == frame_type::handshake_done) {
        } else if (t == frame_type::ack || t == frame_type::ack_ecn) {
            std::uint64_t largest = 0, count = 0, first = 0;
            ok = r.varint(largest) && r.varint(f.ack_delay) && r.varint(count) && r.varint(first);
            if (!ok) return bad(t, "truncated ACK");
            if (first > largest) return bad(t, "ACK range below zero");
            f.ack_ranges.push_back({largest - first, largest});
            // Each further range takes at least two bytes, so a count above the bytes left cannot
            // be met and is refused before the loop starts.
            if (count > r.remaining()) return bad(t, "truncated ACK");
            for (std::uint64_t i = 0; i < count; ++i) {
                std::uint64_t gap = 0, len = 0;
                if (!r.varint(gap) || !r.varint(len)) return bad(t, "truncated ACK");
                std::uint64_t prev_smallest = f.ack_ranges.back().smallest;
                // Checked before the subtraction, which is unsigned and would wrap to a huge
                // packet number.
                if (prev_smallest < gap + 2) return bad(t, "ACK range below zero");
                // The gap field is one less than the number of missing packets. After the range
                // 95..100, a gap of 2 and a length of 3 give hi = 95 - 2 - 2 = 91 and the range
                // 88..91, with 92, 93 and 94 missing.
                std::uint64_t hi = prev_smallest - gap - 2;
                if (len > hi) return bad(t, "ACK range below zero");
                f.ack_ranges.push_back({hi - len, hi});
            }
            if (t == frame_type::ack_ecn) {
                // The three ECN counts are read only to move past them; none is kept.
                std::uint64_t e = 0;
                if (!r.varint(e) || !r.varint(e) || !r.varint(e)) return bad(t, "truncated ACK");
            }
        } else if (t == frame_type::reset_stream) {
            ok = r.varint(f.stream_id) && r.varint(f.error_code) && r.varint(f.final_size);
        } else if (t == frame_type::stop_sending) {
            ok = r.varint(f.stream_id) && r.varint(f.error_code);
        } else if (t == frame_type::crypto) {
            std::uint64_t len = 0;
            ok = r.varint(f.offset) && r.varint(len) && len <= r.remaining() && r.bytes(len, f.data);
            // A varint stays below 2^62, so this sum cannot overflow 64 bits.
            if (ok && f.offset + len > max_varint) return bad(t, "CRYPTO beyond the largest offset");
        } else if (t == frame_type::new_token) {
            std::uint64_t len = 0;
            // An empty token fails as well, and is reported as a truncated frame.
            ok = r.varint(len) && len > 0 && len <= r.remaining() && r.bytes(len, f.data);
        } else if (t >= frame_type::stream && t <= frame_type::stream_last) {
            ok = r.varint(f.stream_id);
            if (ok && (t & 0x04)) ok = r.varint(f.offset);
            if (ok) {
                // Without the length bit the data runs to the end of the payload, so such a frame
                // is the last one in its packet.
                std::uint64_t len = r.remaining();
                if (t & 0x02) ok = r.varint(len) && len <= r.remaining();
                ok = ok && r.bytes(len, f.data);
            }
            f.fin = t & 0x01;
            if (ok && f.offset + f.data.size() > max_varint)
                return bad(t, "STREAM beyond the largest offset");
        } else if (t == frame_type::max_data || t == frame_type::data_blocked) {
            ok = r.varint(f.maximum);
        } else if (t == frame_type::max_stream_data || t == frame_type::stream_data_blocked) {
            ok = r.varint(f.stream_id) && r.varint(f.maximum);
        } else if (t >= frame_type::max_streams_bidi && t <= frame_type::max_streams_uni) {
            ok = r.varint(f.maximum);
            // A stream ID spends two bits on the stream's kind, so 2^60 streams of one kind
            // already use up the 2^62 values a varint can hold.
            if (ok && f.maximum > (std::uint64_t{1} << 60)) return bad(t, "stream count too large");
        } else if (t == frame_type::streams_blocked_bidi || t == frame_type::streams_blocked_uni) {
            ok = r.varint(f.maximum);
            if (ok && f.maximum > (std::uint64_t{1} << 60)) return bad(t, "stream count too large");
        } else if (t == frame_type::new_connection_id) {
            std::uint8_t len = 0;
            ok = r.varint(f.sequence) && r.varint(f.retire_prior_to) && r.u8(len);
            if (ok && (len < 1 || len > max_cid_length)) return bad(t, "bad connection ID length");
            ok = ok && r.bytes(len, f.connection_id) && r.bytes(16, f.reset_token);
            if (ok && f.retire_prior_to > f.sequence) return bad(t, "retire_prior_to above sequence");
        } else if (t == frame_type::retire_connection_id) {
            ok = r.varint(f.sequence);
        } else if (t == frame_type::path_challenge || t == frame_type::path_response) {
            ok = r.bytes(8, f.data);
        } else if (t == frame_type::connection_close || t == frame_type::connection_close_app) {
            std::uint64_t len = 0;
            ok = r.varint(f.error_code);
            if (ok && t == frame_type::connection_close) ok = r.varint(f.frame_type);
            ok = ok && r.varint(len) && len <= r.remaining() && r.bytes(len, f.reason);
        }
        if (!ok) return bad(t, "truncated frame");
        frames.push_back(f);
    }
    return frames;
}

void put_ack(Bytes& out, const std::vector<AckRange>& ranges, std::uint64_t ack_delay) {
    if (ranges.empty()) return;
    put_varint(out, frame_type::ack);
    put_varint(out, ranges[0].largest);
    put_varint(out, ack_delay);
    put_varint(out, ranges.size() - 1);
    put_varint(out, ranges[0].largest - ranges[0].smallest);
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        // The inverse of the step in parse_frames: 95..100 followed by 88..91 gives 95 - 91 - 2 =
        // 2. At least one packet number must be missing between neighbours; 90..94 after 95..100
        // would take the result below zero and wrap, so adjacent ranges have to be merged
        // beforehand.
        put_varint(out, ranges[i - 1].smallest - ranges[i].largest - 2);
        put_varint(out, ranges[i].largest - ranges[i].smallest);
    }
}

void put_crypto(Bytes& out, std::uint64_t offset, ByteView data) {
    put_varint(out, frame_type::crypto);
    put_varint(out, offset);
    put_varint(out, data.size());
    put_bytes(out, data);
}

std::size_t stream_frame_overhead(std::uint64_t stream_id, std::uint64_t offset, std::size_t length) {
    // Has to match the header put_stream writes, field by field. Stream 2 at offset 0 with 1000
    // bytes costs 1 + 1 + 0 + 2 = 4 bytes; at offset 1200 the offset field adds 2 more.
    return 1 + varint_size(stream_id) + (offset ? varint_size(offset) : 0) + varint_size(length);
}

void put_stream(Bytes& out, std::uint64_t stream_id, std::uint64_t offset, ByteView data, bool fin) {
    // The length bit is set in every case, so other frames can follow in the packet. Offset 0 with
    // fin gives type 0x0b, offset 1200 without fin gives 0x0e.
    std::uint64_t type = frame_type::stream | 0x02 | (offset ? 0x04 : 0) | (fin ? 0x01 : 0);
    put_varint(out, type);
    put_varint(out, stream_id);
    if (offset) put_varint(out, offset);
    put_varint(out, data.size());
    put_bytes(out, data);
}

void put_max_data(Bytes& out, std::uint64_t maximum) {
    put_varint(out, frame_type::max_data);
    put_varint(out, maximum);
}

void put_max_stream_data(Bytes& out, std::uint64_t stream_id, std::uint64_t maximum) {
    put_varint(out, frame_type::max_stream_data);
    put_varint(out, stream_id);
    put_varint(out, maximum);
}

void put_max_streams(Bytes& out, bool bidi, std::uint64_t maximum) {
    put_varint(out, bidi ? frame_type::max_streams_bidi : frame_type::max_streams_uni);
    put_varint(out, maximum);
}

void put_reset_stream(Bytes& out, std::uint64_t stream_id, std::uint64_t code, std::uint64_t final_size) {
    put_varint(out, frame_type::reset_stream);
    put_varint(out, stream_id);
    put_varint(out, code);
    put_varint(out, final_size);
}

void put_stop_sending(Bytes& out, std::uint64_t stream_id, std::uint64_t code) {
    put_varint(out, frame_type::stop_sending);
    put_varint(out, stream_id);
    put_varint(out, code);
}

// No length is written and parse_frames takes exactly 8 bytes, so data must be 8 bytes long.
void put_path_response(Bytes& out, ByteView data) {
    put_varint(out, frame_type::path_response);
    put_bytes(out, data);
}

void put_retire_connection_id(Bytes& out, std::uint64_t sequence) {
    put_varint(out, frame_type::retire_connection_id);
    put_varint(out, sequence);
}

void put_connection_close(Bytes& out, bool application, std::uint64_t code, std::uint64_t frame_type_,
                          std::string_view reason) {
    put_varint(out, application ? frame_type::connection_close_app : frame_type::connection_close);
    put_varint(out, code);
    // The application kind has no such field. Writing it there would make the peer read the frame
    // type as the reason's length.
    if (!application) put_varint(out, frame_type_);
    put_varint(out, reason.size());
    put_bytes(out, view(reason));
}

}  // namespace kalv::quic
