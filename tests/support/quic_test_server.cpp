// The hand-driven QUIC test server.
#include "support/quic_test_server.hpp"

#include <gnutls/gnutls.h>

#include <cerrno>
#include <stdexcept>

#include "net/quic/stream_buffers.hpp"
#include "net/quic/transport_params.hpp"

namespace kalv::test {

using namespace quic;

// State behind the server: the TLS session and three packet number spaces, indexed 0 for Initial,
// 1 for Handshake and 2 for 1-RTT. GnuTLS never touches a socket here; its callbacks put keys and
// handshake bytes into the spaces, and flush_crypto turns those bytes into packets.
struct QuicTestServer::Impl {
    QuicTestServer* owner = nullptr;
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t cred = nullptr;
    // The server's own connection ID has a fixed length, which receive passes to parse_header
    // because a short header does not state the length of its ID.
    Bytes odcid, dcid, scid = {0x5e, 0x5e, 0x5e, 0x5e, 0x5e, 0x5e, 0x5e, 0x01};
    Bytes params;
    struct Space {
        // Both stay empty until the keys of that space are known: receive sets them for Initial,
        // secret_cb for the other two.
        std::optional<PacketKeys> rx, tx;
        std::uint64_t next_pn = 0;
        std::optional<std::uint64_t> largest;
        RecvBuffer crypto_in;
        // Counts the bytes of crypto_out already packed. crypto_out is only appended to, so an
        // index into it is also the offset in the CRYPTO stream.
        std::uint64_t crypto_out_offset = 0;
        Bytes crypto_out;
    } spaces[3];
    std::vector<Bytes> out;
    bool started = false;
    Params params_mode = Params::right;
    bool done_sent = false;

    static Impl* self(gnutls_session_t s) { return static_cast<Impl*>(gnutls_session_get_ptr(s)); }
    static int level(gnutls_record_encryption_level_t l) {
        return l == GNUTLS_ENCRYPTION_LEVEL_INITIAL ? 0 : l == GNUTLS_ENCRYPTION_LEVEL_HANDSHAKE ? 1 : 2;
    }
    // GnuTLS calls this as each level's secrets become available. Either secret may be null, and
    // then that direction keeps the keys it has.
    static int secret_cb(gnutls_session_t s, gnutls_record_encryption_level_t l, const void* rs, const void* ws,
                         size_t n) {
        // No keys are made for 0-RTT; without this exit, level() would map early data to the 1-RTT
        // space.
        if (l == GNUTLS_ENCRYPTION_LEVEL_EARLY) return 0;
        Aead a = gnutls_cipher_get(s) == GNUTLS_CIPHER_AES_256_GCM       ? Aead::aes256_gcm
                 : gnutls_cipher_get(s) == GNUTLS_CIPHER_CHACHA20_POLY1305 ? Aead::chacha20_poly1305
                                                                           : Aead::aes128_gcm;
        Hash h = gnutls_prf_hash_get(s) == GNUTLS_DIG_SHA384 ? Hash::sha384 : Hash::sha256;
        auto& sp = self(s)->spaces[level(l)];
        if (rs) sp.rx = derive_packet_keys(a, h, ByteView(static_cast<const std::uint8_t*>(rs), n));
        if (ws) sp.tx = derive_packet_keys(a, h, ByteView(static_cast<const std::uint8_t*>(ws), n));
        return 0;
    }
    // Only collects the handshake bytes for their level; nothing is sent until flush_crypto runs
    // at the end of receive.
    static int out_cb(gnutls_session_t s, gnutls_record_encryption_level_t l, gnutls_handshake_description_t,
                      const void* d, size_t n) {
        auto* b = static_cast<const std::uint8_t*>(d);
        auto& sp = self(s)->spaces[level(l)];
        sp.crypto_out.insert(sp.crypto_out.end(), b, b + n);
        return 0;
    }
    static int alert_cb(gnutls_session_t, gnutls_record_encryption_level_t, gnutls_alert_level_t,
                        gnutls_alert_description_t) {
        return 0;
    }
    static int params_send(gnutls_session_t s, gnutls_buffer_t b) {
        auto* i = self(s);
        // Appending nothing and returning zero leaves the extension out of the server's answer.
        if (i->params_mode == Params::none) return 0;
        return gnutls_buffer_append_data(b, i->params.data(), i->params.size());
    }
    // The client's parameters are accepted unread.
    static int params_recv(gnutls_session_t, const unsigned char*, size_t) { return 0; }
    // Handshake input arrives through gnutls_handshake_write, never through a transport. EAGAIN
    // makes gnutls_handshake return when it needs more instead of blocking.
    static ssize_t pull(gnutls_transport_ptr_t, void*, size_t) {
        errno = EAGAIN;
        return -1;
    }
    // Output leaves through out_cb, so an attempt to write to the transport is turned into an
    // error.
    static ssize_t push(gnutls_transport_ptr_t, const void*, size_t) {
        errno = EIO;
        return -1;
    }

    Header header(int si) const {
        Header h;
        h.type = si == 0 ? PacketType::initial : si == 1 ? PacketType::handshake : PacketType::one_rtt;
        h.dcid = dcid;
        h.scid = scid;
        return h;
    }

    // Takes the next packet number of the space; numbers are never reused, which the AEAD nonce
    // depends on. The space's tx keys must be set before the call.
    Bytes seal(int si, ByteView payload) {
        auto& sp = spaces[si];
        std::uint64_t pn = sp.next_pn++;
        return seal_packet(header(si), pn, 4, payload, *sp.tx);
    }

    // Packs waiting handshake bytes into packets, one per datagram, with at most 1000 bytes of
    // CRYPTO data each so that a datagram stays small. 2500 bytes become three packets at offsets
    // 0, 1000 and 2000, the last with 500 bytes. A space without tx keys keeps its bytes for a
    // later call.
    void flush_crypto() {
        for (int si = 0; si < 3; ++si) {
            auto& sp = spaces[si];
            while (sp.tx && sp.crypto_out_offset < sp.crypto_out.size()) {
                std::size_t n = std::min<std::size_t>(1000, sp.crypto_out.size() - sp.crypto_out_offset);
                Bytes payload;
                put_crypto(payload, sp.crypto_out_offset,
                           ByteView(sp.crypto_out).subspan(sp.crypto_out_offset, n));
                sp.crypto_out_offset += n;
                out.push_back(seal(si, view(payload)));
            }
        }
    }
};

QuicTestServer::QuicTestServer(const TestCert& cert, Params params) : impl_(std::make_unique<Impl>()) {
    auto& im = *impl_;
    im.params_mode = params;
    im.owner = this;
    // QUIC fixes the stateless reset token at 16 bytes; a constant value lets a test forge a reset
    // with it.
    reset_token_ = Bytes(16, 0x7e);
    // QUIC does not use TLS's EndOfEarlyData message, hence the session flag that turns it off.
    if (gnutls_certificate_allocate_credentials(&im.cred) < 0 ||
        gnutls_certificate_set_x509_key_file(im.cred, cert.cert_pem.c_str(), cert.key_pem.c_str(),
                                             GNUTLS_X509_FMT_PEM) < 0 ||
        gnutls_init(&im.session, GNUTLS_SERVER | GNUTLS_NO_END_OF_EARLY_DATA) < 0)
        throw std::runtime_error("test server TLS set-up failed");
    // The callbacks get their Impl back through this pointer. It stays valid because Impl lives on
    // the heap behind impl_ until the session is gone.
    gnutls_session_set_ptr(im.session, &im);
    // QUIC needs TLS 1.3 and has no use for its middlebox compatibility mode. With a single cipher
    // offered, the negotiated suite is predictable.
    gnutls_priority_set_direct(im.session,
                               "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:%DISABLE_TLS13_COMPAT_MODE",
                               nullptr);
    gnutls_credentials_set(im.session, GNUTLS_CRD_CERTIFICATE, im.cred);
    // 13 is the length of "kalv-status/1"; the datum carries no terminating zero.
    gnutls_datum_t proto{reinterpret_cast<unsigned char*>(const_cast<char*>("kalv-status/1")), 13};
    gnutls_alpn_set_protocols(im.session, &proto, 1, 0);
    gnutls_handshake_set_secret_function(im.session, Impl::secret_cb);
    gnutls_handshake_set_read_function(im.session, Impl::out_cb);
    gnutls_alert_set_read_function(im.session, Impl::alert_cb);
    // 0x39 is the registered number of the QUIC transport parameters extension. The flags tie it
    // to the ClientHello on the way in and to EncryptedExtensions on the way out.
    gnutls_session_ext_register(im.session, "QUIC Transport Parameters", 0x39, GNUTLS_EXT_TLS, Impl::params_recv,
                                Impl::params_send, nullptr, nullptr, nullptr,
                                GNUTLS_EXT_FLAG_TLS | GNUTLS_EXT_FLAG_CLIENT_HELLO | GNUTLS_EXT_FLAG_EE);
    gnutls_transport_set_pull_function(im.session, Impl::pull);
    gnutls_transport_set_push_function(im.session, Impl::push);
}

QuicTestServer::~QuicTestServer() {
    // The session refers to the credentials, so it goes first.
    if (impl_->session) gnutls_deinit(impl_->session);
    if (impl_->cred) gnutls_certificate_free_credentials(impl_->cred);
}

// Walks through the packets of one datagram, opens those it has keys for, feeds their CRYPTO data
// to TLS and finally queues whatever TLS answered.
void QuicTestServer::receive(ByteView datagram) {
    auto& im = *impl_;
    std::size_t offset = 0;
    // One datagram may hold several packets, for example an Initial followed by a Handshake
    // packet.
    while (offset < datagram.size()) {
        auto h = parse_header(datagram.subspan(offset), im.scid.size());
        // Without a readable header the packet's length is unknown, so the rest of the datagram
        // cannot be split any further.
        if (!h) return;
        ByteView packet = datagram.subspan(offset, h->length);
        offset += h->length;
        // The first Initial fixes the connection: its destination ID seeds the Initial keys, and
        // its source ID becomes the destination of everything the server sends. Later Initials
        // leave both alone.
        if (!im.started && h->type == PacketType::initial) {
            im.started = true;
            im.odcid = h->dcid;
            im.dcid = h->scid;
            auto secrets = initial_secrets(view(im.odcid));
            // Roles are crossed: the server reads with the client's secret and writes with its
            // own.
            im.spaces[0].rx = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.client));
            im.spaces[0].tx = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.server));
            TransportParameters p;
            p.original_destination_connection_id = im.odcid;
            p.initial_source_connection_id = im.scid;
            // Flipping the lowest bit of the last byte keeps the ID's length and changes its
            // value, so only the client's comparison can notice.
            if (im.params_mode == Params::wrong_original_dcid) p.original_destination_connection_id->back() ^= 1;
            if (im.params_mode == Params::wrong_source_id) p.initial_source_connection_id->back() ^= 1;
            if (im.params_mode == Params::missing_original_dcid) p.original_destination_connection_id.reset();
            p.stateless_reset_token = reset_token_;
            p.max_idle_timeout_ms = 30000;
            p.initial_max_data = 1 << 22;
            p.initial_max_stream_data_bidi_local = 1 << 20;
            p.initial_max_stream_data_bidi_remote = 1 << 20;
            p.initial_max_stream_data_uni = 1 << 20;
            p.initial_max_streams_bidi = 10;
            p.initial_max_streams_uni = 10;
            // Must be ready before the CRYPTO data below reaches TLS, because params_send copies
            // these bytes while GnuTLS builds its answer.
            im.params = encode_transport_parameters(p);
        }
        int si = packet_space(h->type);
        auto& sp = im.spaces[si];
        // A packet that comes before its keys is dropped, not kept for later.
        if (!sp.rx) continue;
        auto o = open_packet(packet, *h, *sp.rx, sp.largest);
        if (!o) continue;
        // The maximum is kept so that a late, reordered packet does not lower the reference that
        // open_packet is given.
        sp.largest = std::max(sp.largest.value_or(0), o->packet_number);
        auto frames = parse_frames(view(o->payload), h->type);
        if (!frames) continue;
        // Recorded once the frames have parsed. Both lists grow together, so an index in one names
        // the same packet in the other.
        if (si == 2) {
            client_payloads_.push_back(o->payload);
            client_dcids_.push_back(h->dcid);
        }
        for (const auto& f : *frames) {
            if (f.type != frame_type::crypto) continue;
            sp.crypto_in.insert(f.offset, f.data, 1 << 20);
            Bytes ready = sp.crypto_in.take();
            if (ready.empty()) continue;
            auto l = si == 0 ? GNUTLS_ENCRYPTION_LEVEL_INITIAL
                     : si == 1 ? GNUTLS_ENCRYPTION_LEVEL_HANDSHAKE
                               : GNUTLS_ENCRYPTION_LEVEL_APPLICATION;
            gnutls_handshake_write(im.session, l, ready.data(), ready.size());
            // Zero means the handshake is finished; other results, such as waiting for more input,
            // are left for the next piece of data. Once complete, it is not called again.
            if (!complete_ && gnutls_handshake(im.session) == 0) complete_ = true;
        }
    }
    im.flush_crypto();
}

// The exchange leaves the queue empty, so each datagram is handed out once.
std::vector<Bytes> QuicTestServer::take_datagrams() { return std::exchange(impl_->out, {}); }

// The packet goes straight to the caller and is not queued for take_datagrams.
Bytes QuicTestServer::one_rtt(ByteView payload) { return impl_->seal(2, payload); }

}  // namespace kalv::test
