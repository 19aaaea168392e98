// The QUIC client connection: handshake, packet spaces, acknowledgements,
// retransmission on loss and on time-out, streams, flow control, close.
#include "net/quic/connection.hpp"

#include <algorithm>

#include <nettle/memops.h>

#include "net/quic/cubic.hpp"
#include "platform/random.hpp"

namespace kalv::quic {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;

// Packet threshold and time threshold of loss detection.
constexpr std::uint64_t packet_threshold = 3;
// Most CRYPTO bytes buffered ahead of the handshake's read position.
constexpr std::uint64_t crypto_buffer_limit = 65536;
// Most packets kept while their keys are not there yet.
constexpr std::size_t undecryptable_limit = 16;
// Packet number ranges kept for ACK frames, and PATH_RESPONSEs queued.
constexpr std::size_t max_received_ranges = 64;
// While this many responses wait, further PATH_CHALLENGE frames go unanswered, which bounds the
// queue.
constexpr std::size_t max_path_responses = 4;
// Connection IDs of the server we keep (our active_connection_id_limit,
// the default).
constexpr std::size_t own_active_connection_id_limit = 2;
// Our ack_delay_exponent (the default).
constexpr int own_ack_delay_exponent = 3;

// Spaces are numbered 0 Initial, 1 Handshake, 2 application data. Other methods cast tls::Level
// and PnSpace to and from the same numbers, so the three orders must stay in step.
tls::Level level_of(int space) {
    return space == 0 ? tls::Level::initial : space == 1 ? tls::Level::handshake : tls::Level::application;
}

// The four-iterator form also compares lengths, so an ID that is a mere prefix of another does not
// match, and two empty IDs do.
bool same(ByteView a, ByteView b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// The table is indexed by the code itself, so its order matters: 10 gives PROTOCOL_VIOLATION.
// Codes 0x100 to 0x1ff carry a TLS alert in the low byte, so 0x128 gives "TLS alert 40"; 17 is
// past the table and gives "error 17".
std::string error_name(std::uint64_t code) {
    static const char* names[] = {"NO_ERROR", "INTERNAL_ERROR", "CONNECTION_REFUSED",
                                  "FLOW_CONTROL_ERROR", "STREAM_LIMIT_ERROR", "STREAM_STATE_ERROR",
                                  "FINAL_SIZE_ERROR", "FRAME_ENCODING_ERROR",
                                  "TRANSPORT_PARAMETER_ERROR", "CONNECTION_ID_LIMIT_ERROR",
                                  "PROTOCOL_VIOLATION", "INVALID_TOKEN", "APPLICATION_ERROR",
                                  "CRYPTO_BUFFER_EXCEEDED", "KEY_UPDATE_ERROR",
                                  "AEAD_LIMIT_REACHED", "NO_VIABLE_PATH"};
    if (code < std::size(names)) return names[code];
    if (code >= 0x100 && code <= 0x1ff) return "TLS alert " + std::to_string(code - 0x100);
    return "error " + std::to_string(code);
}

// The peer chooses these bytes and they end up in error texts, so each one outside printable ASCII
// becomes a question mark. A two-byte UTF-8 character therefore shows as two.
std::string printable(ByteView reason) {
    std::string out;
    for (auto c : reason) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

// Builds a connection that is ready to send but sends nothing itself: the first TLS output is
// queued in the Initial space and leaves with the first poll_transmit. On failure the half-built
// object is destroyed and only the error is returned.
Result<std::unique_ptr<Connection>> Connection::connect(const ClientConfig& config,
                                                        std::string server_name, Instant now) {
    std::unique_ptr<Connection> c(new Connection());
    c->config_ = config;
    // QUIC asks for at least 8 bytes in the first destination ID a client invents. The length of
    // scid_ matters later too, because receive must know it to parse short headers.
    c->original_dcid_.resize(8);
    c->scid_.resize(8);
    if (!platform::fill_random(c->original_dcid_) || !platform::fill_random(c->scid_))
        return fail("no random bytes for connection IDs");
    // dcid_ is only provisional: a Retry or the server's first Initial packet replaces it.
    // original_dcid_ stays as it is, since the Retry check, version negotiation and the transport
    // parameter check all compare against it.
    c->dcid_ = c->original_dcid_;
    auto secrets = initial_secrets(view(c->dcid_));
    c->spaces_[0].tx = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.client));
    c->spaces_[0].rx = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.server));

    const TransportConfig& t = config.transport;
    TransportParameters own;
    own.max_idle_timeout_ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.max_idle_timeout).count());
    own.initial_max_data = t.receive_window;
    own.initial_max_stream_data_bidi_local = t.stream_receive_window;
    own.initial_max_stream_data_bidi_remote = t.stream_receive_window;
    own.initial_max_stream_data_uni = t.stream_receive_window;
    own.initial_max_streams_bidi = t.max_concurrent_bidi_streams;
    own.initial_max_streams_uni = t.max_concurrent_uni_streams;
    own.max_udp_payload_size = 65527;
    own.initial_source_connection_id = c->scid_;
    // This must equal the initial_max_data advertised above, because incoming bytes are checked
    // against it. read() raises it as data is consumed.
    c->local_max_data_ = t.receive_window;

    tls::TlsClientSettings settings = config.tls;
    settings.server_name = std::move(server_name);
    auto session = tls::QuicTls::create(settings, encode_transport_parameters(own));
    if (!session) return fail(session.error());
    c->tls_ = std::move(*session);
    std::shared_ptr<const ControllerFactory> factory = t.congestion_controller_factory;
    if (!factory) factory = std::make_shared<CubicFactory>(std::make_shared<CubicConfig>());
    // Must exist before tls_progress runs, since installing the handshake write keys reports to
    // recovery_.
    c->recovery_.emplace(factory, now, static_cast<std::uint16_t>(t.max_datagram_size), t.initial_rtt);
    c->idle_start_ = now;
    c->last_receive_ = now;
    c->last_ack_eliciting_send_ = now;
    if (auto r = c->tls_->start(); !r) return fail(r.error());
    // Moves the first handshake message out of TLS into the Initial space's send buffer; without
    // this poll_transmit would have no CRYPTO bytes to send.
    c->tls_progress();
    return c;
}

Connection::~Connection() = default;

// ---- receiving ----

void Connection::receive(ByteView datagram, Instant now) {
    // Splits a datagram into its coalesced packets and processes them in order. Drained and
    // draining connections ignore input. A closing one does not read it either, but arms the close
    // frame for one more sending by poll_transmit.
    if (state_ == State::drained || state_ == State::draining) return;
    if (state_ == State::closing) {
        // Every packet in the closing period gets the close again.
        close_pending_ = true;
        return;
    }
    bool keys_changed = false;
    bool any_opened = false;
    std::size_t offset = 0;
    while (offset < datagram.size() && state_ == State::open) {
        ByteView rest = datagram.subspan(offset);
        // A short header does not carry the length of its destination ID, so the parser is told
        // the length of the one we chose. Without a parsed length the start of the next packet is
        // unknown, hence the break.
        auto h = parse_header(rest, scid_.size());
        if (!h) break;  // the rest of the datagram is unreadable
        opened_packet_ = false;
        process_packet(rest.first(h->length), *h, now, keys_changed);
        any_opened = any_opened || opened_packet_;
        offset += h->length;
    }
    // A datagram that opens as nothing and ends in the server's stateless
    // reset token says the server lost the connection.
    auto is_reset = [&] {
        // Only short-header datagrams (top bits 01) can be a stateless reset, whose last 16 bytes
        // are the token. The comparison takes the same time wherever the bytes differ, so timing
        // does not tell how much of a token matched.
        if (datagram.size() < 21 || (datagram[0] & 0xc0) != 0x40) return false;
        const std::uint8_t* tail = datagram.data() + datagram.size() - 16;
        for (const auto& [seq, id] : peer_cids_)
            if (!id.retired && id.reset_token.size() == 16 && nettle_memeql_sec(tail, id.reset_token.data(), 16))
                return true;
        return false;
    };
    if (!any_opened && state_ == State::open && is_reset()) {
        close_info_ = CloseInfo{true, false, false, 0, "stateless reset"};
        end_with_error("the server reset the connection");
        return;
    }
    // Packets that came before their keys get one more try.
    while (keys_changed && !undecryptable_.empty() && state_ == State::open) {
        keys_changed = false;
        // The queue is emptied before the retry because process_packet puts back packets whose
        // keys are still absent. The outer loop runs again only if a retried packet brought in new
        // keys, so it ends once a pass yields none.
        auto pending = std::exchange(undecryptable_, {});
        for (const auto& p : pending) {
            auto h = parse_header(view(p), scid_.size());
            if (h) process_packet(view(p), *h, now, keys_changed);
        }
    }
}

// Takes one packet through its checks: version negotiation and Retry first, as they have no packet
// number space, then IDs, keys, duplicates and frames. keys_changed is set, never cleared, when a
// space gains read keys, which tells receive to retry its waiting packets.
void Connection::process_packet(ByteView packet, const Header& h, Instant now, bool& keys_changed) {
    if (h.type == PacketType::version_negotiation) {
        // The server answers with the two IDs swapped, so its source ID must be the destination ID
        // we first sent. Once any packet was processed, version negotiation comes too late and is
        // ignored.
        if (any_packet_received_ || !same(view(h.dcid), view(scid_)) ||
            !same(view(h.scid), view(original_dcid_)))
            return;
        // A list that contains the version we already use gives no reason to stop, so it is
        // ignored.
        if (std::find(h.versions.begin(), h.versions.end(), quic_v1) != h.versions.end()) return;
        end_with_error("the server does not speak QUIC version 1");
        return;
    }
    if (h.type == PacketType::retry) {
        // At most one Retry is followed, and only before any other packet was processed. The
        // integrity check below is made with the original destination ID, which is why that ID is
        // kept.
        if (any_packet_received_ || retry_scid_ || h.token.empty()) return;
        if (!same(view(h.dcid), view(scid_)) || !retry_is_valid(packet, view(original_dcid_))) return;
        retry_scid_ = h.scid;
        dcid_ = h.scid;
        token_ = h.token;
        // Initial keys derive from the destination ID, so both directions must be derived again as
        // soon as dcid_ changes. The old keys would not match what the server now computes.
        auto secrets = initial_secrets(view(dcid_));
        spaces_[0].tx = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.client));
        spaces_[0].rx = derive_packet_keys(Aead::aes128_gcm, Hash::sha256, view(secrets.server));
        // Everything sent in Initial packets goes again with the token.
        for (const auto& p : recovery_->on_retry(now)) on_packet_lost(0, p);
        return;
    }
    if (!same(view(h.dcid), view(scid_))) return;
    if (h.type == PacketType::zero_rtt) return;
    int si = packet_space(h.type);
    Space& sp = spaces_[si];
    if (sp.discarded) return;
    // Once the server has fixed its source ID, long-header packets with another one are dropped.
    // Short headers have no source ID to compare.
    if (h.type != PacketType::one_rtt && server_scid_known_ && !same(view(h.scid), view(server_scid_)))
        return;
    if (!sp.rx) {
        // The packet is copied, since its view points into the caller's datagram. Past the limit
        // it is dropped and left to the server's retransmission.
        if (undecryptable_.size() < undecryptable_limit) undecryptable_.push_back(to_bytes(packet));
        return;
    }
    auto opened = h.type == PacketType::one_rtt ? open_one_rtt(packet, h)
                                                : open_packet(packet, h, *sp.rx, sp.largest_received);
    if (!opened) return;  // damaged, or not for these keys: dropped
    // Set before the duplicate check on purpose: a repeated packet still shows that the datagram
    // was genuine, so receive does not go on to look for a reset token in it.
    opened_packet_ = true;
    std::uint8_t reserved = h.type == PacketType::one_rtt ? (opened->first_byte & 0x18)
                                                          : (opened->first_byte & 0x0c);
    if (reserved) {
        close_with_error(TransportError::protocol_violation, 0, "reserved bits set",
                         "the server sent a packet with reserved bits set");
        return;
    }
    std::uint64_t pn = opened->packet_number;
    // This comes after decryption because the full packet number is known only then. Handling a
    // duplicate again would repeat the effects of its frames.
    if (pn < sp.forgotten_below || sp.received.contains(pn, pn + 1)) return;  // a duplicate, or too old
    if (h.type == PacketType::initial && !server_scid_known_) {
        // From here on packets go to the ID the server chose in its first Initial packet. This
        // replaces the invented ID, or the one from a Retry.
        server_scid_known_ = true;
        server_scid_ = h.scid;
        dcid_ = h.scid;
    }
    any_packet_received_ = true;
    auto frames = parse_frames(view(opened->payload), h.type);
    if (!frames) {
        close_with_error(frames.error().code, frames.error().frame_type, frames.error().reason,
                         "the server sent a malformed packet: " + frames.error().reason);
        return;
    }
    sp.received.add(pn, pn + 1);
    // Only the newest ranges are ever acknowledged; older gaps are forgotten
    // so a peer cannot grow this without bound.
    while (sp.received.ranges().size() > max_received_ranges) {
        // Ranges are half-open. If the oldest is [3, 5), it is removed and forgotten_below becomes
        // 5, so a late packet 4 is treated as too old. Without that mark it would look new and be
        // processed twice.
        auto oldest = *sp.received.ranges().begin();
        sp.received.remove(oldest.first, oldest.second);
        sp.forgotten_below = oldest.second;
    }
    if (!sp.largest_received || pn > *sp.largest_received) {
        sp.largest_received = pn;
        sp.largest_received_time = now;
    }
    for (const auto& f : *frames)
        if (ack_eliciting(f.type)) sp.ack_pending = true;
    // These are set only for a packet that was opened, is new and parsed, so damaged or repeated
    // packets do not keep an idle connection alive. Clearing the flag lets the next ACK-eliciting
    // send restart the idle timer once.
    last_receive_ = now;
    idle_start_ = now;
    ack_eliciting_since_receive_ = false;
    // Handling frames can install keys through TLS and can also discard a space, so the state
    // before is recorded and only a change from no keys to keys counts.
    bool had_keys[3] = {spaces_[0].rx.has_value(), spaces_[1].rx.has_value(), spaces_[2].rx.has_value()};
    handle_frames(*frames, si, now);
    for (int i = 0; i < 3; ++i)
        if (spaces_[i].rx.has_value() && !had_keys[i]) keys_changed = true;
}

// Applies the frames in packet order and stops at the first one that ends the open state. A false
// result means that the connection is closing or draining; some handlers report this only through
// state_, which the next round of the loop checks.
bool Connection::handle_frames(const std::vector<Frame>& frames, int si, Instant now) {
    for (const Frame& f : frames) {
        if (state_ != State::open) return false;
        const std::uint64_t t = f.type;
        if (t == frame_type::padding || t == frame_type::ping) {
        } else if (t == frame_type::ack || t == frame_type::ack_ecn) {
            handle_ack(f, si, now);
        } else if (t == frame_type::crypto) {
            handle_crypto(f, si);
        } else if (t == frame_type::new_token) {
            // Tokens help later connections; a status query makes only one.
        } else if (t >= frame_type::stream && t <= frame_type::stream_last) {
            if (!handle_stream_frame(f)) return false;
        } else if (t == frame_type::reset_stream) {
            bool bad = false;
            Stream* s = stream_for_peer_frame(f.stream_id, true, bad);
            if (bad) return false;
            if (!s) continue;
            // A final size, once known, cannot change, and it cannot lie below a byte already
            // received. With bytes up to 1000 in hand, a reset that claims 900 is an error.
            if ((s->final_size && *s->final_size != f.final_size) || f.final_size < s->recv.highest()) {
                close_with_error(TransportError::final_size_error, t, "final size changed",
                                 "the server changed a stream's final size");
                return false;
            }
            data_received_ += f.final_size - s->recv.highest();
            if (data_received_ > local_max_data_) {
                close_with_error(TransportError::flow_control_error, t, "connection data limit",
                                 "the server sent more than the connection allows");
                return false;
            }
            s->final_size = f.final_size;
            s->peer_reset = f.error_code;
        } else if (t == frame_type::stop_sending) {
            bool bad = false;
            Stream* s = stream_for_peer_frame(f.stream_id, false, bad);
            if (bad) return false;
            if (!s) continue;
            // Only the first STOP_SENDING counts. Its code is sent back in a RESET_STREAM, and
            // from then on write and finish fail and no more stream data goes out.
            if (!s->peer_stop) {
                s->peer_stop = f.error_code;
                s->reset_queued = true;
            }
        } else if (t == frame_type::max_data) {
            // Limits only grow. A reordered frame with an older, lower value must not take back
            // credit already granted, hence the maximum here and for the other limits.
            peer_max_data_ = std::max(peer_max_data_, f.maximum);
        } else if (t == frame_type::max_stream_data) {
            bool bad = false;
            Stream* s = stream_for_peer_frame(f.stream_id, false, bad);
            if (bad) return false;
            if (s) s->send_max = std::max(s->send_max, f.maximum);
        } else if (t == frame_type::max_streams_bidi) {
            peer_max_streams_bidi_ = std::max(peer_max_streams_bidi_, f.maximum);
        } else if (t == frame_type::max_streams_uni) {
            peer_max_streams_uni_ = std::max(peer_max_streams_uni_, f.maximum);
        } else if (t == frame_type::data_blocked || t == frame_type::stream_data_blocked ||
                   t == frame_type::streams_blocked_bidi || t == frame_type::streams_blocked_uni) {
            // Our limits grow as the reader consumes; nothing to answer.
            if (t == frame_type::stream_data_blocked) {
                // The frame needs no answer, but its stream ID is still checked, which can close
                // the connection or open the server's stream.
                bool bad = false;
                stream_for_peer_frame(f.stream_id, true, bad);
                if (bad) return false;
            }
        } else if (t == frame_type::new_connection_id) {
            if (dcid_.empty()) {
                close_with_error(TransportError::protocol_violation, t, "zero-length connection ID in use",
                                 "the server sent a connection ID while using none");
                return false;
            }
            if (!on_new_connection_id(f)) return false;
        } else if (t == frame_type::retire_connection_id) {
            // Only our first ID exists, and it is the one this packet used.
            close_with_error(TransportError::protocol_violation, t, "retired the connection ID in use",
                             "the server retired the connection ID in use");
            return false;
        } else if (t == frame_type::path_challenge) {
            if (path_responses_.size() < max_path_responses) path_responses_.push_back(to_bytes(f.data));
        } else if (t == frame_type::path_response) {
            // No challenge of ours is outstanding: ignored.
        } else if (t == frame_type::connection_close || t == frame_type::connection_close_app) {
            CloseInfo info;
            info.by_peer = true;
            info.application = t == frame_type::connection_close_app;
            info.code = f.error_code;
            info.reason = printable(f.reason);
            std::string text = info.application
                                   ? "the server closed the connection with application error " +
                                         std::to_string(info.code)
                                   : "the server closed the connection: " + error_name(info.code);
            if (!info.reason.empty()) text += " (" + info.reason + ")";
            // The peer has closed, so nothing more is sent: poll_transmit returns nothing while
            // draining, and on_timeout moves to drained once the deadline passes.
            close_info_ = info;
            error_ = text;
            state_ = State::draining;
            close_deadline_ = now + 3 * recovery_->current_pto();
            return false;
        } else if (t == frame_type::handshake_done) {
            if (!handshake_complete_) {
                close_with_error(TransportError::protocol_violation, t, "HANDSHAKE_DONE too early",
                                 "the server confirmed a handshake that was not complete");
                return false;
            }
            // Confirmation means the Handshake keys are no longer needed. Recovery is told before
            // the space is discarded.
            handshake_confirmed_ = true;
            recovery_->on_handshake_confirmed(now);
            discard_space(1, now);
        }
    }
    return true;
}

// Feeds handshake bytes to TLS in order. Frames may arrive out of order, so they are buffered per
// space and only the contiguous part is passed on; if the frame leaves a gap, nothing reaches TLS
// yet.
void Connection::handle_crypto(const Frame& f, int si) {
    Space& sp = spaces_[si];
    // The limit moves with the read position: after 1000 bytes were read, data up to offset 66536
    // is accepted.
    if (!sp.crypto_recv.insert(f.offset, f.data, sp.crypto_recv.read_offset() + crypto_buffer_limit)) {
        close_with_error(TransportError::crypto_buffer_exceeded, f.type, "too much handshake data",
                         "the server sent too much handshake data");
        return;
    }
    Bytes ready = sp.crypto_recv.take();
    if (ready.empty()) return;
    // Remembered so that on_handshake_complete runs only on the step that completes the handshake,
    // not for CRYPTO data that comes later.
    bool was_complete = tls_->complete();
    auto r = tls_->provide(level_of(si), view(ready));
    // Runs before the error is looked at, so that output and keys TLS produced up to a failure are
    // still collected.
    tls_progress();
    if (!r) {
        // TLS alerts are carried in a range of the transport error codes, with the alert number
        // added to the base. Alert 40 stands in when TLS reports none.
        std::uint64_t code = static_cast<std::uint64_t>(TransportError::crypto_error) +
                             tls_->alert().value_or(40);
        close_with_error(static_cast<TransportError>(code), f.type, "TLS handshake failed", r.error());
        return;
    }
    if (tls_->complete() && !was_complete) on_handshake_complete(last_receive_);
}

// Called after each step of TLS. Output goes to the send buffer of the space it belongs to, where
// poll_transmit finds it; output for a discarded space is dropped because that space has no keys
// left.
void Connection::tls_progress() {
    for (auto& out : tls_->take_output()) {
        int si = static_cast<int>(out.level);
        if (!spaces_[si].discarded) spaces_[si].crypto_send.append(view(out.data));
    }
    install_secrets();
}

void Connection::install_secrets() {
    for (auto& s : tls_->take_secrets()) {
        int si = static_cast<int>(s.level);
        PacketKeys k = derive_packet_keys(s.aead, s.hash, view(s.secret));
        if (s.write) spaces_[si].tx = std::move(k);
        else spaces_[si].rx = std::move(k);
        // The application secrets themselves are kept, not just the packet keys, because a key
        // update derives the next secret from the current one.
        if (si == 2) {
            app_secrets_.aead = s.aead;
            app_secrets_.hash = s.hash;
            (s.write ? app_secrets_.tx : app_secrets_.rx) = s.secret;
        }
        if (si == 1 && s.write) recovery_->on_handshake_keys();
    }
}

// Opens a 1-RTT packet and follows a key update by the peer. The key phase bit tells which keys
// were used; it sits under header protection, which does not change with an update, so it can be
// read first.
std::optional<Opened> Connection::open_one_rtt(ByteView packet, const Header& h) {
    Space& sp = spaces_[2];
    AppSecrets& a = app_secrets_;
    bool phase = peek_key_phase(packet, h, *sp.rx);
    if (phase == a.key_phase || a.rx.empty()) return open_packet(packet, h, *sp.rx, sp.largest_received);
    // The other phase: the peer's next keys, or a late packet of the old
    // phase, whose keys are not kept (it counts as lost).
    Bytes next_rx = hkdf_expand_label(a.hash, view(a.rx), "quic ku", {}, hash_size(a.hash));
    PacketKeys next = derive_packet_keys(a.aead, a.hash, view(next_rx));
    next.hp = sp.rx->hp;  // header protection keys stay
    auto opened = open_packet(packet, h, next, sp.largest_received);
    // Nothing has been changed so far. The next keys replace the current ones only after a packet
    // really opened with them, so a damaged packet or a late one of the old phase cannot move the
    // connection to keys the peer does not use.
    if (!opened) return std::nullopt;
    // The peer updated: follow with our own keys.
    Bytes next_tx = hkdf_expand_label(a.hash, view(a.tx), "quic ku", {}, hash_size(a.hash));
    PacketKeys tx = derive_packet_keys(a.aead, a.hash, view(next_tx));
    tx.hp = sp.tx->hp;
    a.rx = std::move(next_rx);
    a.tx = std::move(next_tx);
    a.key_phase = phase;
    a.first_pn_of_phase = opened->packet_number;
    sp.rx = std::move(next);
    sp.tx = std::move(tx);
    return opened;
}

// Records an ID the server offers and retires older ones on request. A repeated frame is harmless
// as long as the number still belongs to the same ID. False means that the connection was closed
// with an error.
bool Connection::on_new_connection_id(const Frame& f) {
    const std::uint64_t t = f.type;
    if (auto it = peer_cids_.find(f.sequence); it != peer_cids_.end()) {
        if (!std::equal(it->second.cid.begin(), it->second.cid.end(), f.connection_id.begin(), f.connection_id.end())) {
            close_with_error(TransportError::protocol_violation, t, "connection ID sequence reused",
                             "the server gave two connection IDs one number");
            return false;
        }
        return true;  // a repeat
    }
    if (f.sequence < retire_prior_to_) {
        // Retired before it came: say so at once.
        retire_queue_.push_back(f.sequence);
        return true;
    }
    peer_cids_[f.sequence] = PeerCid{to_bytes(f.connection_id), to_bytes(f.reset_token), false};
    // retire_prior_to_ only rises. With IDs 0, 1 and 2 known and a new value of 2, IDs 0 and 1 are
    // marked and queued for RETIRE_CONNECTION_ID; frames with a lower value change nothing.
    if (f.retire_prior_to > retire_prior_to_) {
        retire_prior_to_ = f.retire_prior_to;
        for (auto& [seq, id] : peer_cids_)
            if (seq < retire_prior_to_ && !id.retired) {
                id.retired = true;
                retire_queue_.push_back(seq);
            }
        // If the ID in use was among those retired, sending moves to an ID that is still active,
        // since the server will stop accepting the old one.
        if (dcid_seq_ < retire_prior_to_) {
            for (auto& [seq, id] : peer_cids_)
                if (!id.retired) {
                    dcid_seq_ = seq;
                    dcid_ = id.cid;
                    break;
                }
        }
    }
    // Counted after the retirements, so a server at the limit may replace an ID in a single frame.
    // Retired entries stay in the map, which keeps repeats recognisable, but do not count.
    std::size_t active = 0;
    for (const auto& [seq, id] : peer_cids_) active += !id.retired;
    if (active > own_active_connection_id_limit) {
        close_with_error(TransportError::connection_id_limit_error, t, "too many connection IDs",
                         "the server sent more connection IDs than allowed");
        return false;
    }
    return true;
}

// Checks the server's transport parameters and applies them. handshake_complete_ is set last, so
// after a failed check it stays false.
void Connection::on_handshake_complete(Instant) {
    auto params = decode_transport_parameters(view(*tls_->peer_transport_parameters()));
    if (!params) {
        close_with_error(TransportError::transport_parameter_error, 0, params.error(),
                         "the server's transport parameters are bad: " + params.error());
        return;
    }
    std::optional<ByteView> retry;
    if (retry_scid_) retry = view(*retry_scid_);
    // The server repeats the connection IDs it saw inside the TLS handshake. Comparing them with
    // the ones really used detects IDs altered on the way, including a Retry that was injected or
    // removed.
    if (auto ok = check_server_connection_ids(*params, view(original_dcid_), view(server_scid_), retry);
        !ok) {
        close_with_error(TransportError::transport_parameter_error, 0, ok.error(), ok.error());
        return;
    }
    peer_params_ = *params;
    // The server's first connection ID is number 0, with the reset token
    // of the transport parameters.
    peer_cids_[0] = PeerCid{dcid_, params->stateless_reset_token.value_or(Bytes()), false};
    // Until this point recovery had no value from the server for how long it may hold back an ACK.
    recovery_->set_peer_max_ack_delay(std::chrono::milliseconds(params->max_ack_delay_ms));
    peer_max_data_ = std::max(peer_max_data_, params->initial_max_data);
    peer_max_streams_bidi_ = std::max(peer_max_streams_bidi_, params->initial_max_streams_bidi);
    peer_max_streams_uni_ = std::max(peer_max_streams_uni_, params->initial_max_streams_uni);
    // Streams can exist before the parameters are known, so their send limits are raised here.
    // "Local" and "remote" are from the server's view: a bidirectional stream we opened is remote
    // to it.
    for (auto& [id, s] : streams_) {
        bool ours = !(id & 1), uni = id & 2;
        std::uint64_t limit = uni ? params->initial_max_stream_data_uni
                              : ours ? params->initial_max_stream_data_bidi_remote
                                     : params->initial_max_stream_data_bidi_local;
        if (s.local_send) s.send_max = std::max(s.send_max, limit);
    }
    handshake_complete_ = true;
}

// The recovery code holds the frame record as an opaque value. The pointer is null if it holds
// another type, and otherwise points into p and lives no longer than p does.
const Connection::PacketContent* Connection::content(const SentPacket& p) {
    return std::any_cast<PacketContent>(&p.frames);
}

// Passes an ACK to recovery and acts on what it finds acknowledged or lost. The delay is sent
// scaled down: with exponent 3 a field of 125 means 1000 microseconds. It is used only for
// application data, and the shift is capped at 20.
void Connection::handle_ack(const Frame& f, int si, Instant now) {
    AckFrameInfo info;
    info.ranges = f.ack_ranges;
    if (si == 2)
        info.ack_delay = microseconds(f.ack_delay << std::min<std::uint64_t>(peer_params_.ack_delay_exponent, 20));
    auto outcome = recovery_->on_ack_received(static_cast<PnSpace>(si), info, now);
    if (!outcome) {
        close_with_error(TransportError::protocol_violation, f.type, "ACK of an unsent packet",
                         "the server acknowledged a packet that was never sent");
        return;
    }
    for (const auto& p : outcome->acked) on_frames_acked(p);
    for (const auto& p : outcome->lost) on_packet_lost(si, p);
}

// Lost packets are not sent again as they were. Each frame is put back into the state it came
// from, and the next build_payload writes fresh frames from there under a new packet number.
void Connection::on_packet_lost(int si, const SentPacket& packet) {
    const PacketContent* c = content(packet);
    if (!c) return;
    for (const auto& f : c->frames) {
        switch (f.kind) {
            case SentFrame::crypto:
                if (!spaces_[si].discarded) spaces_[si].crypto_send.on_lost(f.offset, f.length, false);
                break;
            case SentFrame::stream:
                // After STOP_SENDING the stream's data is not repeated; the RESET_STREAM takes its
                // place.
                if (auto it = streams_.find(f.stream_id); it != streams_.end() && !it->second.peer_stop)
                    it->second.send.on_lost(f.offset, f.length, f.fin);
                break;
            // Only the flag is set, so the frame sent next carries the limit as it stands then,
            // not the older value from the lost packet.
            case SentFrame::max_data: max_data_queued_ = true; break;
            case SentFrame::max_stream_data:
                if (auto it = streams_.find(f.stream_id); it != streams_.end())
                    it->second.max_stream_data_queued = true;
                break;
            // For this kind of frame the stream_id field holds the sequence number of the
            // connection ID.
            case SentFrame::retire_connection_id: retire_queue_.push_back(f.stream_id); break;
            case SentFrame::reset_stream:
                if (auto it = streams_.find(f.stream_id); it != streams_.end()) it->second.reset_queued = true;
                break;
            default: break;
        }
    }
}

// Treats the frames of each tracked packet as lost without removing the packets from recovery, so
// a late ACK for one of them still counts. on_timeout uses it to fill probes with real data.
void Connection::resend_in_flight(int si) {
    for (const auto& [pn, p] : recovery_->table(static_cast<PnSpace>(si)).packets()) on_packet_lost(si, p);
}

// Only CRYPTO and STREAM data sit in buffers that wait for acknowledgement. The other frames
// matter again only if they are lost, so nothing is done for them here.
void Connection::on_frames_acked(const SentPacket& packet) {
    const PacketContent* c = content(packet);
    if (!c) return;
    for (const auto& f : c->frames) {
        if (f.kind == SentFrame::crypto) {
            // CRYPTO records keep their space number in stream_id, as build_payload writes it.
            int si = static_cast<int>(f.stream_id);
            if (!spaces_[si].discarded) spaces_[si].crypto_send.on_acked(f.offset, f.length, false);
        } else if (f.kind == SentFrame::stream) {
            if (auto it = streams_.find(f.stream_id); it != streams_.end())
                it->second.send.on_acked(f.offset, f.length, f.fin);
        }
    }
}

// Drops the keys, buffers and recovery state of a space; repeated calls do nothing. The discarded
// flag stays set, which keeps late packets and TLS output away from the emptied buffers.
void Connection::discard_space(int si, Instant now) {
    Space& sp = spaces_[si];
    if (sp.discarded) return;
    recovery_->discard_space(static_cast<PnSpace>(si), now);
    sp.rx.reset();
    sp.tx.reset();
    sp.ack_pending = false;
    sp.discarded = true;
    sp.crypto_send = SendBuffer();
    sp.crypto_recv = RecvBuffer();
    ping_pending_[si] = false;
}

// ---- streams ----

Connection::Stream* Connection::stream_for_peer_frame(std::uint64_t id, bool peer_sends, bool& error) {
    // Finds the stream a peer's frame refers to, opening server streams on demand. Bit 0 of the ID
    // marks the server as initiator, bit 1 a unidirectional stream, and the rest is the index. If
    // error is set, the connection is already closing; null without error means that no such
    // stream is held and the frame can be ignored.
    bool server_init = id & 1, uni = id & 2;
    std::uint64_t frame = peer_sends ? frame_type::stream : frame_type::max_stream_data;
    if (!server_init) {
        auto it = streams_.find(id);
        std::uint64_t index = id >> 2;
        std::uint64_t opened = uni ? opened_uni_ : opened_bidi_;
        // The server may not send on our unidirectional streams, nor name a stream we have not
        // opened yet.
        if ((peer_sends && uni) || index >= opened) {
            error = true;
            close_with_error(TransportError::stream_state_error, frame, "bad stream",
                             "the server used stream " + std::to_string(id) + " wrongly");
            return nullptr;
        }
        return it == streams_.end() ? nullptr : &it->second;
    }
    if (!peer_sends && uni) {
        error = true;
        close_with_error(TransportError::stream_state_error, frame, "receive-only stream",
                         "the server used stream " + std::to_string(id) + " wrongly");
        return nullptr;
    }
    std::uint64_t index = id >> 2;
    std::uint64_t limit = uni ? config_.transport.max_concurrent_uni_streams
                              : config_.transport.max_concurrent_bidi_streams;
    // Indexes start at 0, so a limit of 3 allows the bidirectional IDs 1, 5 and 9 and refuses 13.
    if (index >= limit) {
        error = true;
        close_with_error(TransportError::stream_limit_error, frame, "stream limit",
                         "the server opened more streams than allowed");
        return nullptr;
    }
    std::uint64_t& seen = uni ? peer_opened_uni_ : peer_opened_bidi_;
    // Using a stream also opens the lower ones of its type. If the first frame seen is for ID 9,
    // streams 1, 5 and 9 are all created and queued for accept_bidi in that order, even if their
    // frames were reordered.
    for (; seen <= index; ++seen) {
        std::uint64_t sid = seen * 4 + (uni ? 3 : 1);
        Stream s;
        s.local_recv = true;
        s.local_send = !uni;
        s.recv_max = config_.transport.stream_receive_window;
        s.send_max = peer_params_.initial_max_stream_data_bidi_local;
        streams_.emplace(sid, std::move(s));
        (uni ? incoming_uni_ : incoming_bidi_).push_back(sid);
    }
    auto it = streams_.find(id);
    return it == streams_.end() ? nullptr : &it->second;
}

// Checks a STREAM frame against the final size and both flow control limits before storing its
// bytes. A false result means that the connection was closed.
bool Connection::handle_stream_frame(const Frame& f) {
    bool bad = false;
    Stream* s = stream_for_peer_frame(f.stream_id, true, bad);
    if (bad) return false;
    if (!s) return true;
    std::uint64_t end = f.offset + f.data.size();
    // Three cases break the rule: data past a known final size, a second end at another offset,
    // and an end below bytes already received.
    if ((s->final_size && (end > *s->final_size || (f.fin && end != *s->final_size))) ||
        (f.fin && end < s->recv.highest())) {
        close_with_error(TransportError::final_size_error, f.type, "final size changed",
                         "the server changed a stream's final size");
        return false;
    }
    // After a reset the bytes no longer matter; the reset counted them.
    if (s->peer_reset) return true;
    if (end > s->recv_max) {
        close_with_error(TransportError::flow_control_error, f.type, "stream data limit",
                         "the server sent more on a stream than it allows");
        return false;
    }
    // Connection credit is charged only for growth of the highest offset. If bytes up to 1000 were
    // seen, a frame covering 800 to 1200 costs 200, and a plain retransmission costs nothing.
    std::uint64_t before = s->recv.highest();
    if (end > before) {
        data_received_ += end - before;
        if (data_received_ > local_max_data_) {
            close_with_error(TransportError::flow_control_error, f.type, "connection data limit",
                             "the server sent more than the connection allows");
            return false;
        }
    }
    if (f.fin) s->final_size = end;
    s->recv.insert(f.offset, f.data, s->recv_max);
    return true;
}

Result<std::uint64_t> Connection::open_uni() {
    if (state_ != State::open) return fail(error_.value_or("the connection is closed"));
    if (opened_uni_ >= peer_max_streams_uni_) return fail("the server allows no more unidirectional streams");
    // The low bits 10 mark a unidirectional stream of the client, so the IDs run 2, 6, 10. The
    // counter doubles as the bound that stream_for_peer_frame checks peer frames against.
    std::uint64_t id = opened_uni_++ * 4 + 2;
    Stream s;
    s.local_send = true;
    s.send_max = peer_params_.initial_max_stream_data_uni;
    streams_.emplace(id, std::move(s));
    return id;
}

Result<std::uint64_t> Connection::open_bidi() {
    if (state_ != State::open) return fail(error_.value_or("the connection is closed"));
    if (opened_bidi_ >= peer_max_streams_bidi_) return fail("the server allows no more bidirectional streams");
    std::uint64_t id = opened_bidi_++ * 4;
    Stream s;
    s.local_send = true;
    s.local_recv = true;
    // The server's "remote" limit applies to streams the client opens; the "local" one belongs to
    // streams it opens itself.
    s.send_max = peer_params_.initial_max_stream_data_bidi_remote;
    s.recv_max = config_.transport.stream_receive_window;
    streams_.emplace(id, std::move(s));
    return id;
}

// Only queues the bytes, without waiting for flow control or the congestion window. poll_transmit
// takes them out as those limits allow.
Result<void> Connection::write(std::uint64_t id, ByteView data) {
    if (state_ != State::open) return fail(error_.value_or("the connection is closed"));
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second.local_send) return fail("no such stream to write");
    Stream& s = it->second;
    if (s.peer_stop) return fail("the server stopped the stream (code " + std::to_string(*s.peer_stop) + ")");
    if (s.send.finished()) return fail("the stream is already finished");
    s.send.append(data);
    return {};
}

Result<void> Connection::finish(std::uint64_t id) {
    if (state_ != State::open) return fail(error_.value_or("the connection is closed"));
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second.local_send) return fail("no such stream to finish");
    if (it->second.peer_stop)
        return fail("the server stopped the stream (code " + std::to_string(*it->second.peer_stop) + ")");
    // The end is a mark in the send buffer, so data written before still goes out first. Later
    // writes to the stream fail.
    it->second.send.finish();
    return {};
}

// False for an unknown ID too, so it cannot tell an unfinished stream from one that does not
// exist.
bool Connection::send_complete(std::uint64_t id) const {
    auto it = streams_.find(id);
    return it != streams_.end() && it->second.send.all_acked();
}

// Hands out server streams in the order they were opened, each once; no value means none is
// waiting.
std::optional<std::uint64_t> Connection::accept_uni() {
    if (incoming_uni_.empty()) return std::nullopt;
    auto id = incoming_uni_.front();
    incoming_uni_.pop_front();
    return id;
}

std::optional<std::uint64_t> Connection::accept_bidi() {
    if (incoming_bidi_.empty()) return std::nullopt;
    auto id = incoming_bidi_.front();
    incoming_bidi_.pop_front();
    return id;
}

// Takes the bytes that are ready in order. An empty result without fin means there is nothing yet.
// Data received before the connection closed can still be read; the error appears only once no
// data and no end is left to report.
Result<Connection::ReadResult> Connection::read(std::uint64_t id) {
    auto it = streams_.find(id);
    if (it == streams_.end() || !it->second.local_recv) return fail("no such stream to read");
    Stream& s = it->second;
    if (s.peer_reset) return fail("the server reset the stream (code " + std::to_string(*s.peer_reset) + ")");
    ReadResult r;
    r.data = s.recv.take();
    s.consumed += r.data.size();
    data_consumed_ += r.data.size();
    // The end is reported when all bytes up to the final size were handed out, not when the FIN
    // arrives, since earlier data may still be missing.
    r.fin = s.final_size && s.consumed == *s.final_size;
    if (r.fin) s.fin_read = true;
    const TransportConfig& t = config_.transport;
    // Credit is renewed once less than half the window is left, which avoids a frame for each
    // small read. With a window of 1000, having consumed 501 leaves 499, so the limit moves to
    // 1501. A stream whose final size is known needs no more credit.
    if (!s.final_size && s.recv_max - s.consumed < t.stream_receive_window / 2) {
        s.recv_max = s.consumed + t.stream_receive_window;
        s.max_stream_data_queued = true;
    }
    // The same rule for the connection as a whole, counting the bytes read from all streams.
    if (local_max_data_ - data_consumed_ < t.receive_window / 2) {
        local_max_data_ = data_consumed_ + t.receive_window;
        max_data_queued_ = true;
    }
    if (r.data.empty() && !r.fin && state_ != State::open)
        return fail(error_.value_or("the connection is closed"));
    return r;
}

// ---- closing ----

void Connection::close(std::uint64_t code, std::string_view reason, Instant now) {
    // The application's own close. Later calls do nothing, so the first close decides the code.
    // Two frames are prepared, because which one may be sent depends on the packet space, and
    // poll_transmit picks for each packet. error_ is left alone here.
    if (state_ != State::open) return;
    close_frame_app_.clear();
    close_frame_transport_.clear();
    put_connection_close(close_frame_app_, true, code, 0, reason);
    // Before the handshake is done an application close must not show
    // itself in Initial or Handshake packets.
    put_connection_close(close_frame_transport_, false,
                         static_cast<std::uint64_t>(TransportError::application_error), 0, "");
    close_info_ = CloseInfo{false, true, false, code, std::string(reason)};
    state_ = State::closing;
    close_pending_ = true;
    close_deadline_ = now + 3 * recovery_->current_pto();
}

// Closes because the server broke a rule. The reason goes over the wire, while text is what later
// calls such as write return to the caller. Only the first error counts, as the state is no longer
// open afterwards.
void Connection::close_with_error(TransportError code, std::uint64_t frame_type_, std::string reason,
                                  std::string text) {
    if (state_ != State::open) return;
    close_frame_transport_.clear();
    put_connection_close(close_frame_transport_, false, static_cast<std::uint64_t>(code), frame_type_,
                         reason);
    // A transport error may be shown in each packet space, so both slots hold the same frame.
    close_frame_app_ = close_frame_transport_;
    close_info_ = CloseInfo{false, false, false, static_cast<std::uint64_t>(code), reason};
    error_ = std::move(text);
    state_ = State::closing;
    close_pending_ = true;
    // No current time is passed in, so the closing period is measured from the last packet
    // received.
    close_deadline_ = last_receive_ + 3 * recovery_->current_pto();
}

// Ends the connection without telling the peer: drained means no close frame and no more timers.
// An error already recorded is kept.
void Connection::end_with_error(std::string text) {
    if (!error_) error_ = std::move(text);
    state_ = State::drained;
}

// ---- timers ----

Duration Connection::effective_idle() const {
    // A value of zero means that side sets no limit, so the other side's applies; two zeros turn
    // the idle timer off. With 30 s here and 5 s there the result is 5 s, raised to 6 s if the
    // probe time-out is 2 s.
    Duration ours = config_.transport.max_idle_timeout;
    Duration theirs = std::chrono::milliseconds(peer_params_.max_idle_timeout_ms);
    Duration d = ours.count() == 0 ? theirs : theirs.count() == 0 ? ours : std::min(ours, theirs);
    // Never shorter than three probe time-outs.
    if (d.count() != 0) d = std::max<Duration>(d, 3 * recovery_->current_pto());
    return d;
}

// The earliest moment at which on_timeout has work to do. Once the connection is no longer open,
// only the end of the closing or draining period is left; a drained one needs no timer.
std::optional<Instant> Connection::next_timeout() const {
    if (state_ == State::drained) return std::nullopt;
    if (state_ != State::open) return close_deadline_;
    std::optional<Instant> t;
    auto take = [&](Instant x) { t = t ? std::min(*t, x) : x; };
    if (effective_idle().count() != 0) take(idle_start_ + effective_idle());
    if (auto l = recovery_->timeout()) take(*l);
    if (handshake_complete_ && config_.transport.keep_alive_interval)
        take(last_ack_eliciting_send_ + *config_.transport.keep_alive_interval);
    return t;
}

// Checks each deadline against now, so an early call changes nothing and one call can serve
// several timers. Idle expiry comes first, since a connection that ended needs no probes.
void Connection::on_timeout(Instant now) {
    if (state_ == State::drained) return;
    if (state_ != State::open) {
        if (now >= close_deadline_) state_ = State::drained;
        return;
    }
    if (effective_idle().count() != 0 && now >= idle_start_ + effective_idle()) {
        close_info_ = CloseInfo{false, false, true, 0, ""};
        end_with_error("the connection timed out");
        return;
    }
    if (auto l = recovery_->timeout(); l && now >= *l) {
        // The result names lost packets, probes to send, or both. The frames only go back into
        // their queues here; the caller must run poll_transmit afterwards to send them.
        auto out = recovery_->on_timeout(now);
        int si = static_cast<int>(out.space);
        for (const auto& p : out.lost) on_packet_lost(si, p);
        // A probe carries what the peer may be missing, else a PING.
        if (out.probes > 0 && !spaces_[si].discarded) resend_in_flight(si);
    }
    if (handshake_complete_ && config_.transport.keep_alive_interval &&
        now >= last_ack_eliciting_send_ + *config_.transport.keep_alive_interval) {
        ping_pending_[2] = true;
        // Moves the keep-alive timer on at once. Otherwise next_timeout would keep returning a
        // time in the past until the PING is really sent.
        last_ack_eliciting_send_ = now;
    }
}

// ---- sending ----

Header Connection::header_for(int si) const {
    // The token from a Retry belongs in Initial packets only, and the key phase bit exists only in
    // 1-RTT packets.
    Header h;
    h.type = si == 0 ? PacketType::initial : si == 1 ? PacketType::handshake : PacketType::one_rtt;
    h.dcid = dcid_;
    h.scid = scid_;
    if (si == 0) h.token = token_;
    if (si == 2) h.key_phase = app_secrets_.key_phase;
    return h;
}

// Writes the frames for one packet of a space within budget and records in rec what must be
// repeated if it is lost. With allow_data false (window closed) and no probe owed, only ACKs and
// path responses go out. An empty result means no packet is needed.
Bytes Connection::build_payload(int si, std::size_t budget, Instant now, PacketContent& rec, bool allow_data,
                                bool probe) {
    Space& sp = spaces_[si];
    Bytes out;
    // The ACK goes first; it is sent when one is owed, or rides along with
    // anything else.
    Bytes ack;
    if (!sp.received.empty()) {
        std::vector<AckRange> ranges;
        // Walks from the newest range down, as an ACK frame lists them, and turns half-open ranges
        // into inclusive ones: [0, 5) and [7, 8) become 7 to 7, then 0 to 4.
        for (auto it = sp.received.ranges().rbegin(); it != sp.received.ranges().rend() && ranges.size() < 32; ++it)
            ranges.push_back({it->first, it->second - 1});
        std::uint64_t delay = 0;
        // Only 1-RTT ACKs report how long the ACK was held back. It is scaled by the exponent, so
        // 1000 microseconds is sent as 125.
        if (si == 2)
            delay = static_cast<std::uint64_t>(
                        std::max<std::int64_t>(0, duration_cast<microseconds>(now - sp.largest_received_time).count())) >>
                    own_ack_delay_exponent;
        put_ack(ack, ranges, delay);
        // An ACK that does not fit is left out whole; ack_pending stays set, so it is still owed.
        if (ack.size() > budget) ack.clear();
    }
    put_bytes(out, view(ack));
    auto room = [&](std::size_t need) { return out.size() + need <= budget; };
    auto eliciting = [&] { rec.ack_eliciting = true; };
    if (si == 2) {
        // Nine bytes are the frame type and the 8 bytes of data. The responses are not recorded in
        // rec.frames, so a lost one is not repeated.
        while (!path_responses_.empty() && room(9)) {
            put_path_response(out, view(path_responses_.front()));
            path_responses_.pop_front();
            eliciting();
        }
    }
    if (!allow_data && !probe) {
        // An ACK that nobody waits for is not worth a packet of its own, so it is removed unless a
        // path response travels with it.
        if (!ack.empty() && !sp.ack_pending && !rec.ack_eliciting) out.clear();
        else if (!ack.empty()) sp.ack_pending = false;
        return out;
    }
    if (si == 2) {
        while (!retire_queue_.empty() && room(9)) {
            put_retire_connection_id(out, retire_queue_.front());
            rec.frames.push_back({SentFrame::retire_connection_id, retire_queue_.front()});
            retire_queue_.pop_front();
            eliciting();
        }
        // The sizes passed to room are the largest each frame can take: one byte of type plus 8
        // for each integer, so 9 here, 17 for MAX_STREAM_DATA and 25 for RESET_STREAM.
        if (max_data_queued_ && room(9)) {
            put_max_data(out, local_max_data_);
            max_data_queued_ = false;
            rec.frames.push_back({SentFrame::max_data});
            eliciting();
        }
        for (auto& [id, s] : streams_) {
            if (s.max_stream_data_queued && !s.final_size && room(17)) {
                put_max_stream_data(out, id, s.recv_max);
                s.max_stream_data_queued = false;
                rec.frames.push_back({SentFrame::max_stream_data, id});
                eliciting();
            }
            if (s.reset_queued && room(25)) {
                // peer_stop has a value here, because reset_queued is set only after a
                // STOP_SENDING or when such a reset was lost. The final size is what was sent so
                // far, so both sides count the same flow control credit.
                put_reset_stream(out, id, *s.peer_stop, s.send.sent_offset());
                s.reset_queued = false;
                rec.frames.push_back({SentFrame::reset_stream, id});
                eliciting();
            }
        }
    }
    // Handshake bytes.
    while (true) {
        if (out.size() + 16 >= budget) break;
        // Sixteen bytes are held back for the frame's own fields. The limit is max_varint because
        // flow control does not apply to CRYPTO data.
        auto piece = sp.crypto_send.next(budget - out.size() - 16, max_varint);
        if (!piece) break;
        put_crypto(out, piece->offset, piece->data);
        rec.frames.push_back({SentFrame::crypto, static_cast<std::uint64_t>(si), piece->offset,
                              piece->data.size(), false});
        eliciting();
    }
    if (si == 2) {
        for (auto& [id, s] : streams_) {
            if (!s.local_send || s.peer_stop) continue;
            while (out.size() + 24 < budget) {
                std::uint64_t before = s.send.sent_offset();
                // The limit is an offset in this stream. If 500 bytes were sent and the connection
                // has credit for 100 more, it is 600, or send_max if that is lower.
                std::uint64_t conn_room = peer_max_data_ > data_sent_ ? peer_max_data_ - data_sent_ : 0;
                std::uint64_t limit = std::min(s.send_max, before + conn_room);
                auto piece = s.send.next(budget - out.size() - 24, limit);
                if (!piece) break;
                // Only growth of the sent offset uses connection credit, so bytes sent again are
                // not charged twice.
                data_sent_ += s.send.sent_offset() - before;
                put_stream(out, id, piece->offset, piece->data, piece->fin);
                rec.frames.push_back({SentFrame::stream, id, piece->offset, piece->data.size(), piece->fin});
                eliciting();
            }
        }
    }
    // A probe must make the peer answer. If nothing so far asks for an ACK, a PING does.
    if ((probe || ping_pending_[si]) && !rec.ack_eliciting && room(1)) {
        put_u8(out, static_cast<std::uint8_t>(frame_type::ping));
        rec.frames.push_back({SentFrame::ping});
        eliciting();
    }
    if (rec.ack_eliciting) ping_pending_[si] = false;
    // The ACK was written first, before it was known whether it is needed. If none is owed and
    // nothing else asks for an answer, it is cut out again, which leaves the payload empty.
    // Otherwise two idle peers could acknowledge each other's ACKs without end.
    if (!ack.empty()) {
        if (sp.ack_pending || rec.ack_eliciting) sp.ack_pending = false;
        else out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(ack.size()));
    }
    return out;
}

// Builds the next datagram, with at most one packet from each space, or returns nothing if none is
// due. Payloads are built first and sealed in a second pass, because padding depends on which
// packet turns out to be the last.
std::optional<Bytes> Connection::poll_transmit(Instant now) {
    if (state_ == State::drained || state_ == State::draining) return std::nullopt;
    const std::size_t limit = config_.transport.max_datagram_size;
    struct Built {
        int space;
        Header header;
        std::uint64_t pn;
        std::size_t pn_length;
        Bytes payload;
        PacketContent record;
    };
    std::vector<Built> packets;
    std::size_t used = 0;
    bool window_open = recovery_->can_send(limit);
    for (int si = 0; si < 3; ++si) {
        Space& sp = spaces_[si];
        if (sp.discarded || !sp.tx) continue;
        auto largest_acked = recovery_->table(static_cast<PnSpace>(si)).largest_acked;
        // The packet number is only borrowed here. It is used up when the packet is sealed, so a
        // space with nothing to send leaves no gap.
        Built b{si, header_for(si), sp.next_pn, packet_number_length(sp.next_pn, largest_acked), {}, {}};
        std::size_t overhead = packet_overhead(b.header, b.pn_length, 0) + 4;
        if (used + overhead + 8 > limit) break;
        std::size_t budget = limit - used - overhead;
        if (state_ == State::closing) {
            // The close goes out once in each space that has keys, since it is not known which
            // keys the server can use yet. The next packet received arms it again.
            if (!close_pending_) continue;
            const Bytes& frame = (si == 2 && handshake_complete_) ? close_frame_app_ : close_frame_transport_;
            b.payload.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), budget)));
        } else {
            // A probe ignores the congestion window: build_payload then writes data even with
            // allow_data false. Without this, a full window whose ACKs were all lost would never
            // open again.
            bool probe = recovery_->probes_owed() > 0 && static_cast<int>(recovery_->probe_space()) == si;
            b.payload = build_payload(si, budget, now, b.record, window_open, probe);
        }
        if (b.payload.empty()) continue;
        used += overhead + b.payload.size();
        packets.push_back(std::move(b));
    }
    if (state_ == State::closing) close_pending_ = false;
    if (packets.empty()) {
        // Nothing to send with the window open: the sender is application-limited.
        recovery_->set_app_limited(window_open);
        return std::nullopt;
    }
    if (!window_open) recovery_->set_app_limited(false);
    bool has_initial = packets.front().space == 0;
    Bytes datagram;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        Built& b = packets[i];
        std::size_t min_size = 0;
        if (has_initial && i + 1 == packets.size()) min_size = min_initial_datagram - datagram.size();
        Bytes sealed = seal_packet(b.header, b.pn, b.pn_length, view(b.payload), *spaces_[b.space].tx, min_size);
        put_bytes(datagram, view(sealed));
        Space& sp = spaces_[b.space];
        ++sp.next_pn;
        if (b.space == 1) sent_handshake_packet_ = true;
        SentPacket record;
        record.packet_number = b.pn;
        record.size = sealed.size();
        record.ack_eliciting = b.record.ack_eliciting;
        // Padding counts a packet in flight even when nothing in it asks for an ACK.
        record.in_flight = b.record.ack_eliciting || min_size > 0;
        if (b.record.ack_eliciting) {
            last_ack_eliciting_send_ = now;
            // Only the first ACK-eliciting packet after something was received restarts the idle
            // timer. Otherwise, repeated probes to a silent server would keep the connection alive
            // for ever.
            if (!ack_eliciting_since_receive_) idle_start_ = now;
            ack_eliciting_since_receive_ = true;
        }
        record.frames = std::move(b.record);
        // Close packets are not tracked, because they are repeated in answer to incoming packets
        // and not by loss recovery.
        if (state_ != State::closing) recovery_->on_packet_sent(static_cast<PnSpace>(b.space), std::move(record), now);
    }
    // A client drops its Initial keys once it sends a Handshake packet.
    if (sent_handshake_packet_ && state_ == State::open) discard_space(0, now);
    return datagram;
}

Result<std::string> Connection::export_keying_material(std::string_view label, std::string_view context,
                                                       std::size_t length) const {
    // The keying material depends on the finished handshake, and completion here also means that
    // the server's transport parameters were accepted.
    if (!handshake_complete_) return fail("the handshake is not complete");
    return tls_->export_keying_material(label, context, length);
}

}  // namespace kalv::quic
