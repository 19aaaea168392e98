// libFuzzer target for the QUIC client's parsers of what a server sends:
// the datagram is split into packets as the connection does, each header
// parsed and each packet opened with fixed keys (so most inputs stop at
// the AEAD, as outside input does), and the raw bytes also go straight to
// the frame parser for every packet type and to the transport parameter
// decoder. Crashes, sanitizer reports and hangs are the findings; results
// are checked only for self-consistency.
// fuzz-sources: src/net/quic/bytes.cpp src/net/quic/keys.cpp src/net/quic/packet.cpp src/net/quic/frames.cpp src/net/quic/transport_params.cpp src/net/quic/stream_buffers.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/quic/frames.hpp"
#include "net/quic/stream_buffers.hpp"
#include "net/quic/transport_params.hpp"

using namespace kalv::quic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteView input(data, size);
    static const Bytes dcid = {0x83, 0x94, 0xc8, 0xf0, 0x3e, 0x51, 0x57, 0x08};
    static const InitialSecrets secrets = initial_secrets(view(dcid));
    static const PacketKeys keys = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.server));

    std::size_t offset = 0;
    while (offset < size) {
        auto h = parse_header(input.subspan(offset), 8);
        if (!h) break;
        if (h->length == 0 || h->length > size - offset) std::abort();
        ByteView packet = input.subspan(offset, h->length);
        if (h->type != PacketType::retry && h->type != PacketType::version_negotiation) {
            if (auto o = open_packet(packet, *h, keys, 5)) (void)parse_frames(view(o->payload), h->type);
        } else if (h->type == PacketType::retry) {
            (void)retry_is_valid(packet, view(dcid));
        }
        offset += h->length;
    }
    for (PacketType t : {PacketType::initial, PacketType::handshake, PacketType::one_rtt}) {
        auto frames = parse_frames(input, t);
        if (!frames) continue;
        RecvBuffer reassembly;
        for (const auto& f : *frames) {
            for (const auto& r : f.ack_ranges)
                if (r.smallest > r.largest) std::abort();
            if (f.type == frame_type::crypto || (f.type >= frame_type::stream && f.type <= frame_type::stream_last))
                (void)reassembly.insert(f.offset, f.data, std::uint64_t{1} << 20);
        }
        (void)reassembly.take();
    }
    (void)decode_transport_parameters(input);
    return 0;
}
