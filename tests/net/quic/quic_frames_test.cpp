// Frame parsing and encoding, transport parameters and the stream byte
// buffers: round trips, the packet types frames may appear in, and the
// malformed inputs that must fail with the right transport error.
#include "net/quic/frames.hpp"

#include <gtest/gtest.h>

#include "util/hex.hpp"
#include "net/quic/stream_buffers.hpp"
#include "net/quic/transport_params.hpp"

namespace kalv::quic {
namespace {

// The decoded result is dereferenced unchecked, so `text` must be valid hex.
Bytes hx(std::string_view text) { return to_bytes(*hex_decode(text)); }

TEST(QuicVarint, EncodingsOfEachSize) {
    // The examples of RFC 9000 appendix A.1.
    struct Case { const char* hex; std::uint64_t value; };
    // The top two bits of the first byte give the length: 1, 2, 4 or 8 bytes. 7bbd starts with 01,
    // so it takes two bytes, and the remaining bits 3bbd are 15293. 4025 spells 37 in two bytes
    // where one would do, and must be accepted all the same.
    const Case cases[] = {{"c2197c5eff14e88c", 151288809941952652ull}, {"9d7f3e7d", 494878333},
                          {"7bbd", 15293}, {"25", 37}, {"4025", 37}};
    for (const auto& c : cases) {
        Bytes b = hx(c.hex);
        Reader r(view(b));
        std::uint64_t v = 0;
        ASSERT_TRUE(r.varint(v)) << c.hex;
        EXPECT_EQ(v, c.value) << c.hex;
        EXPECT_TRUE(r.empty());
    }
    Bytes out;
    put_varint(out, 151288809941952652ull);
    EXPECT_EQ(out, hx("c2197c5eff14e88c"));
    // The first byte announces eight bytes but three are there. The failed read must leave the
    // position where it was.
    Bytes cut = hx("c2197c");
    Reader r(view(cut));
    std::uint64_t v = 0;
    EXPECT_FALSE(r.varint(v));
    EXPECT_EQ(r.position(), 0u);
}

TEST(QuicFrames, RoundTripOfWhatTheClientSends) {
    Bytes p;
    // Ranges are given as smallest and largest, newest first. On the wire they become distances:
    // from 10 down to 7 the gap is 10 - 7 - 2 = 1, and from 5 down to 0 it is 3. The checks below
    // show that the parser undoes this.
    put_ack(p, {{10, 12}, {5, 7}, {0, 0}}, 9);
    put_crypto(p, 300, view("hello"));
    put_stream(p, 2, 0, view("pass"), true);
    // An offset of 70000 no longer fits a two-byte varint, which ends at 16383, so a longer form
    // is exercised too.
    put_stream(p, 4, 70000, view("x"), false);
    put_max_data(p, 1 << 20);
    put_max_stream_data(p, 3, 5000);
    put_path_response(p, view("12345678"));
    // The flag picks the application form of the close, which is why the last frame is checked for
    // connection_close_app.
    put_connection_close(p, true, 0, 0, "read");
    // Parsed as 1-RTT because STREAM and the flow control frames are not allowed in Initial or
    // Handshake packets.
    auto frames = parse_frames(view(p), PacketType::one_rtt);
    ASSERT_TRUE(frames) << frames.error().reason;
    // Exactly eight also shows that both STREAM frames carry their length; one without it would
    // run to the end of the packet and swallow the frames behind it.
    ASSERT_EQ(frames->size(), 8u);
    const auto& f = *frames;
    ASSERT_EQ(f[0].ack_ranges.size(), 3u);
    EXPECT_EQ(f[0].ack_ranges[0].smallest, 10u);
    EXPECT_EQ(f[0].ack_ranges[1].largest, 7u);
    EXPECT_EQ(f[0].ack_ranges[2].largest, 0u);
    EXPECT_EQ(f[0].ack_delay, 9u);
    EXPECT_EQ(f[1].offset, 300u);
    EXPECT_EQ(std::string(f[1].data.begin(), f[1].data.end()), "hello");
    EXPECT_TRUE(f[2].fin);
    EXPECT_EQ(f[2].stream_id, 2u);
    EXPECT_EQ(f[3].offset, 70000u);
    EXPECT_FALSE(f[3].fin);
    EXPECT_EQ(f[4].maximum, 1u << 20);
    EXPECT_EQ(f[5].stream_id, 3u);
    EXPECT_EQ(f[7].type, frame_type::connection_close_app);
    EXPECT_EQ(std::string(f[7].reason.begin(), f[7].reason.end()), "read");
}

TEST(QuicFrames, MalformedAndMisplacedFramesFailWithTheirError) {
    // `packet` matters as much as the bytes: the same frame may be fine in one packet type and an
    // error in another. A known frame in the wrong packet, like an empty payload, is a protocol
    // violation, while a frame that cannot be decoded or holds an impossible value is an encoding
    // error.
    struct Case {
        const char* name;
        const char* hex;
        PacketType packet;
        TransportError code;
    };
    // Some by their numbers: "ACK below zero" acknowledges 5 and six packets before it. In the gap
    // case the first range is 4 to 5, and a gap of 5 puts the next at 4 - 5 - 2 = -3. MAX_STREAMS
    // holds 2^60 + 1. The last STREAM has offset 2^62 - 1 and one byte of data, so its end passes
    // the largest offset allowed although both fields are legal alone.
    const Case cases[] = {
        {"empty payload", "", PacketType::one_rtt, TransportError::protocol_violation},
        {"unknown type", "30", PacketType::one_rtt, TransportError::frame_encoding_error},
        {"truncated varint", "0640", PacketType::one_rtt, TransportError::frame_encoding_error},
        {"CRYPTO past the end", "060005abcd", PacketType::initial, TransportError::frame_encoding_error},
        {"ACK below zero", "0205000006", PacketType::initial, TransportError::frame_encoding_error},
        {"ACK gap below zero", "02050001010500", PacketType::initial, TransportError::frame_encoding_error},
        {"STREAM in an Initial", "0a0001ff", PacketType::initial, TransportError::protocol_violation},
        {"HANDSHAKE_DONE in a Handshake packet", "1e", PacketType::handshake, TransportError::protocol_violation},
        {"application close in a Handshake packet", "1d0000", PacketType::handshake, TransportError::protocol_violation},
        {"NEW_CONNECTION_ID with length 0", "1801000000", PacketType::one_rtt, TransportError::frame_encoding_error},
        {"retire_prior_to above sequence", "18010208aabbccddeeff0011" "00112233445566778899aabbccddeeff", PacketType::one_rtt,
         TransportError::frame_encoding_error},
        {"MAX_STREAMS beyond 2^60", "13d000000000000001", PacketType::one_rtt, TransportError::frame_encoding_error},
        {"empty NEW_TOKEN", "0700", PacketType::one_rtt, TransportError::frame_encoding_error},
        {"PATH_CHALLENGE short", "1a0102", PacketType::one_rtt, TransportError::frame_encoding_error},
        {"STREAM beyond 2^62", "0e00ffffffffffffffff0161", PacketType::one_rtt, TransportError::frame_encoding_error},
    };
    for (const auto& c : cases) {
        Bytes b = hx(c.hex);
        auto r = parse_frames(view(b), c.packet);
        // Parsing is all or nothing: a bad frame fails the whole payload, and the error carries
        // the code to close with.
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, c.code) << c.name;
    }
}

TEST(QuicFrames, InitialAllowsTheHandshakeFrames) {
    Bytes p = hx("000000010600026869");  // PADDING x3, PING, CRYPTO
    put_ack(p, {{0, 3}}, 0);
    // Here the flag is false for the transport form, since an application close may not appear in
    // an Initial.
    put_connection_close(p, false, 0x0a, 0x08, "bad");
    auto r = parse_frames(view(p), PacketType::initial);
    ASSERT_TRUE(r) << r.error().reason;
    // The three PADDING bytes count as one frame; with PING, CRYPTO, ACK and the close that makes
    // five.
    EXPECT_EQ(r->size(), 5u);
}

TEST(QuicTransportParams, ServerSetDecodesAndIsChecked) {
    TransportParameters server;
    server.original_destination_connection_id = Bytes{1, 2, 3, 4, 5, 6, 7, 8};
    server.initial_source_connection_id = Bytes{9, 9};
    server.max_idle_timeout_ms = 30000;
    server.initial_max_streams_uni = 3;
    // A reset token is 16 bytes; the refused sets below include one of 15.
    server.stateless_reset_token = Bytes(16, 7);
    // Differs from the protocol's default of 3, so a value lost on the way would be noticed.
    server.ack_delay_exponent = 5;
    Bytes enc = encode_transport_parameters(server);
    auto d = decode_transport_parameters(view(enc));
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(d->max_idle_timeout_ms, 30000u);
    EXPECT_EQ(d->initial_max_streams_uni, 3u);
    EXPECT_EQ(d->ack_delay_exponent, 5u);
    Bytes odcid = {1, 2, 3, 4, 5, 6, 7, 8}, scid = {9, 9}, other = {9, 8};
    // The arguments are the client's first DCID, the SCID seen in the server's Initial, and the
    // SCID of a Retry if there was one. Packet headers are not tied to the TLS handshake, so
    // comparing them with these parameters is what shows that the IDs were not changed on the way.
    EXPECT_TRUE(check_server_connection_ids(*d, view(odcid), view(scid), std::nullopt));
    EXPECT_FALSE(check_server_connection_ids(*d, view(scid), view(scid), std::nullopt));
    EXPECT_FALSE(check_server_connection_ids(*d, view(odcid), view(other), std::nullopt));
    // A Retry took place as far as the client knows, yet the parameters name no Retry ID, so the
    // check must fail.
    EXPECT_FALSE(check_server_connection_ids(*d, view(odcid), view(scid), view(other)));
    TransportParameters missing = server;
    // Leaving the parameter out must count as a mismatch, not as nothing to compare. Decoding
    // still succeeds; it is the check that refuses.
    missing.original_destination_connection_id.reset();
    Bytes enc2 = encode_transport_parameters(missing);
    EXPECT_FALSE(check_server_connection_ids(*decode_transport_parameters(view(enc2)), view(odcid), view(scid),
                                             std::nullopt));
}

TEST(QuicTransportParams, BadSetsAreRefused) {
    struct Case { const char* name; const char* hex; };
    // Each entry is an ID, a length and a value, where integers are varints inside the value. 0302
    // 4400 is ID 3, two bytes, value 0x400 = 1024, below 1200. In 0102 0101 the length says two
    // bytes but the varint 01 uses one, so a byte is left over.
    const Case cases[] = {
        {"repeated parameter", "0104" "80007530" "0104" "80007530"},
        {"payload size under 1200", "0302" "4400"},
        {"ack delay exponent over 20", "0a01" "15"},
        {"max_ack_delay of 2^14", "0b04" "80004000"},
        {"connection ID limit under 2", "0e01" "01"},
        {"reset token of 15 bytes", "020f" "000102030405060708090a0b0c0d0e"},
        {"length past the end", "0105" "8000"},
        {"integer with trailing bytes", "0102" "0101"},
    };
    for (const auto& c : cases) {
        Bytes b = hx(c.hex);
        EXPECT_FALSE(decode_transport_parameters(view(b))) << c.name;
    }
    // 4f02 is a two-byte ID, followed by length 2 and aabb. The parser must step over exactly
    // those bytes to find ID 04 with the value 0x20, which is 32.
    Bytes unknown = hx("4f0202aabb0401" "20");  // an unknown ID is skipped
    auto d = decode_transport_parameters(view(unknown));
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ(d->initial_max_data, 32u);
}

TEST(QuicStreamBuffers, ReassemblyInAnySplitWithOverlaps) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    // Pairs of offset and length over the 43 characters. The third split arrives back to front, so
    // nothing can be read until {0, 6} fills the start and frees all 43 at once. The fourth
    // repeats {0, 5}, then sends {3, 10}, of which bytes 3 and 4 were already taken and must not
    // come out twice.
    const std::vector<std::vector<std::pair<std::size_t, std::size_t>>> splits = {
        {{0, 43}},
        {{10, 33}, {0, 10}},
        {{40, 3}, {20, 20}, {5, 20}, {0, 6}},
        {{0, 5}, {0, 5}, {3, 10}, {13, 30}},
    };
    for (const auto& split : splits) {
        RecvBuffer b;
        std::string got;
        for (auto [off, len] : split) {
            ASSERT_TRUE(b.insert(off, view(std::string_view(text).substr(off, len)), 1000));
            // Taken after every insert, so later pieces overlap bytes that have already left the
            // buffer as well as bytes still waiting.
            Bytes chunk = b.take();
            got.append(chunk.begin(), chunk.end());
        }
        EXPECT_EQ(got, text);
        EXPECT_EQ(b.read_offset(), text.size());
    }
    RecvBuffer b;
    // The limit applies to the end of the data: 90 + 11 = 101 is over 100, while 90 + 10 = 100
    // just fits. The refused insert must leave the buffer usable for the second.
    EXPECT_FALSE(b.insert(90, view("0123456789a"), 100));
    EXPECT_TRUE(b.insert(90, view("0123456789"), 100));
}

TEST(QuicStreamBuffers, SendBufferResendsLostBytesAndFinishes) {
    SendBuffer s;
    s.append(view("abcdefghij"));
    s.finish();
    // The first argument caps the size of this piece, the second is the flow control limit. The
    // end mark must wait, as six bytes are still to come.
    auto a = s.next(4, 100);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->offset, 0u);
    EXPECT_EQ(a->data.size(), 4u);
    EXPECT_FALSE(a->fin);
    auto b = s.next(100, 100);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->offset, 4u);
    EXPECT_TRUE(b->fin);
    EXPECT_FALSE(s.next(100, 100));
    // Loss and acknowledgement name the piece by offset, length and end mark. Bytes 0 to 3 become
    // due again, while 4 to 9 and the end mark are settled.
    s.on_lost(0, 4, false);
    s.on_acked(4, 6, true);
    auto again = s.next(100, 100);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->offset, 0u);
    // The resend stops at byte 4 despite room for 100, because what follows is already
    // acknowledged.
    EXPECT_EQ(again->data.size(), 4u);
    // The end mark alone is not enough: the resent bytes are still outstanding.
    EXPECT_FALSE(s.all_acked());
    s.on_acked(0, 4, false);
    EXPECT_TRUE(s.all_acked());
    // Flow control holds new bytes back.
    SendBuffer t;
    t.append(view("0123456789"));
    // The limit is an absolute stream offset, not an allowance per call. Bytes 0 to 2 use it up,
    // so a second call with 3 yields nothing, while a limit of 4 would release one more byte.
    auto first = t.next(100, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->data.size(), 3u);
    EXPECT_FALSE(t.next(100, 3));
    EXPECT_TRUE(t.has_data(4));
}

}  // namespace
}  // namespace kalv::quic
