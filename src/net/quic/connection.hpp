// A QUIC v1 client connection, sans-IO: datagrams in (receive), datagrams
// out (poll_transmit), timers through next_timeout/on_timeout, and an
// injected clock in every call. It runs the TLS 1.3 handshake through
// QuicTls, protects packets, keeps the packet number spaces with their
// acknowledgements, hands every sent packet and ACK to loss recovery
// (loss.hpp, which also drives the congestion controller) and sends again
// what it declares lost or probes for, and carries streams with flow
// control, keep-alive, idle time-out, key updates the server starts,
// stateless resets, the server's new connection IDs (moving to another
// when the server retires the one in use) and connection close. It sends
// no unreliable datagrams, migrates no path, issues no connection IDs of
// its own and does no 0-RTT. Sockets are the endpoint's (endpoint.hpp).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/quic/congestion.hpp"
#include "net/quic/frames.hpp"
#include "net/quic/loss.hpp"
#include "net/quic/packet.hpp"
#include "net/quic/rtt.hpp"
#include "net/quic/stream_buffers.hpp"
#include "net/quic/transport_config.hpp"
#include "net/quic/transport_params.hpp"
#include "net/quic/quic_tls.hpp"

namespace kalv::quic {

struct ClientConfig {
    tls::TlsClientSettings tls;  // server_name is set by connect
    TransportConfig transport;
};

// How a connection ended.
struct CloseInfo {
    bool by_peer = false;
    bool application = false;  // an application close (else a transport one)
    bool idle = false;         // ended by the idle time-out, nothing sent
    std::uint64_t code = 0;
    std::string reason;
};

class Connection {
public:
    // Starts a connection; the ClientHello is ready in poll_transmit.
    static Result<std::unique_ptr<Connection>> connect(const ClientConfig& config,
                                                       std::string server_name, Instant now);
    ~Connection();

    void receive(ByteView datagram, Instant now);
    // The next datagram to send now, or nullopt.
    std::optional<Bytes> poll_transmit(Instant now);
    std::optional<Instant> next_timeout() const;
    void on_timeout(Instant now);

    bool handshake_complete() const { return handshake_complete_; }
    bool handshake_confirmed() const { return handshake_confirmed_; }
    // Closed or draining: no more streams, nothing more to read.
    bool is_closed() const { return state_ != State::open; }
    // Nothing more will be sent or received.
    bool is_drained() const { return state_ == State::drained; }
    // The text of the error that ended the connection, if one did.
    const std::optional<std::string>& error() const { return error_; }
    const std::optional<CloseInfo>& close_info() const { return close_info_; }

    // Streams. IDs follow RFC 9000: this side opens 0, 4, .. (bidi) and
    // 2, 6, .. (uni); the server's unidirectional ones are 3, 7, ..
    Result<std::uint64_t> open_uni();
    Result<std::uint64_t> open_bidi();
    Result<void> write(std::uint64_t stream_id, ByteView data);
    Result<void> finish(std::uint64_t stream_id);
    // True when everything written on the stream (and its end) was acknowledged.
    bool send_complete(std::uint64_t stream_id) const;
    // The next stream the server opened that was not accepted yet.
    std::optional<std::uint64_t> accept_uni();
    std::optional<std::uint64_t> accept_bidi();
    struct ReadResult {
        Bytes data;
        bool fin = false;  // the stream ended after data
    };
    // Bytes that arrived in order since the last read; an error when the
    // peer reset the stream or the connection ended.
    Result<ReadResult> read(std::uint64_t stream_id);

    // Closes with an application error code and reason; the close is
    // queued for poll_transmit.
    void close(std::uint64_t code, std::string_view reason, Instant now);

    Result<std::string> export_keying_material(std::string_view label, std::string_view context,
                                               std::size_t length) const;
    std::string cipher_name() const { return tls_ ? tls_->cipher_name() : std::string(); }
    const TransportParameters& peer_parameters() const { return peer_params_; }
    const RttEstimator& rtt() const { return recovery_->rtt(); }
    const CongestionController& congestion() const { return recovery_->controller(); }
    const LossRecovery& recovery() const { return *recovery_; }

private:
    Connection() = default;

    // What a sent packet carried, so a loss puts it back in the queue.
    struct SentFrame {
        enum Kind { crypto, stream, max_data, max_stream_data, reset_stream, retire_connection_id, ping, other } kind;
        std::uint64_t stream_id = 0;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        bool fin = false;
    };
    // What loss recovery keeps of a packet for us (SentPacket::frames).
    struct PacketContent {
        bool ack_eliciting = false;
        std::vector<SentFrame> frames;
    };
    struct Space {
        std::optional<PacketKeys> rx;
        std::optional<PacketKeys> tx;
        std::uint64_t next_pn = 0;
        std::optional<std::uint64_t> largest_received;
        Instant largest_received_time{};
        RangeSet received;           // packet numbers received (end exclusive)
        std::uint64_t forgotten_below = 0;  // older numbers count as received
        bool ack_pending = false;    // an ack-eliciting packet awaits an ACK
        SendBuffer crypto_send;
        RecvBuffer crypto_recv;
        bool discarded = false;
    };
    struct Stream {
        SendBuffer send;
        RecvBuffer recv;
        std::uint64_t send_max = 0;       // peer's limit for our bytes
        std::uint64_t recv_max = 0;       // our advertised limit
        std::uint64_t consumed = 0;       // bytes handed to the reader
        std::optional<std::uint64_t> final_size;
        bool fin_read = false;
        std::optional<std::uint64_t> peer_reset;      // RESET_STREAM code
        std::optional<std::uint64_t> peer_stop;       // STOP_SENDING code
        bool reset_queued = false;
        bool max_stream_data_queued = false;
        bool local_send = false;  // we may send on it
        bool local_recv = false;  // we may receive on it
    };
    enum class State { open, closing, draining, drained };

    void process_packet(ByteView packet, const Header& h, Instant now, bool& keys_changed);
    bool handle_frames(const std::vector<Frame>& frames, int space, Instant now);
    void handle_ack(const Frame& f, int space, Instant now);
    void handle_crypto(const Frame& f, int space);
    bool handle_stream_frame(const Frame& f);
    Stream* stream_for_peer_frame(std::uint64_t id, bool sending_frame, bool& error);
    void install_secrets();
    bool on_new_connection_id(const Frame& f);
    static const PacketContent* content(const SentPacket& p);
    void tls_progress();
    void on_handshake_complete(Instant now);
    void discard_space(int space, Instant now);
    void close_with_error(TransportError code, std::uint64_t frame_type, std::string reason,
                          std::string text);
    void end_with_error(std::string text);
    void on_packet_lost(int space, const SentPacket& p);
    void on_frames_acked(const SentPacket& p);
    // Puts the unacknowledged content of a space back in the send queues,
    // so a probe carries data the peer may be missing.
    void resend_in_flight(int space);
    Duration effective_idle() const;
    Bytes build_payload(int space, std::size_t budget, Instant now, PacketContent& record,
                        bool allow_data, bool probe);
    Header header_for(int space) const;

    // 1-RTT secrets for key updates (RFC 9001 section 6): the peer may
    // start one; this side follows and never starts one itself.
    struct AppSecrets {
        Aead aead = Aead::aes128_gcm;
        Hash hash = Hash::sha256;
        Bytes rx, tx;
        bool key_phase = false;
        std::optional<std::uint64_t> first_pn_of_phase;
    };
    std::optional<Opened> open_one_rtt(ByteView packet, const Header& h);

    ClientConfig config_;
    AppSecrets app_secrets_;
    std::unique_ptr<tls::QuicTls> tls_;
    Space spaces_[3];
    Bytes original_dcid_;  // the client's first Destination Connection ID
    Bytes dcid_;           // the peer's connection ID we send to
    Bytes scid_;           // our connection ID
    Bytes token_;          // from a Retry
    std::optional<Bytes> retry_scid_;
    bool server_scid_known_ = false;
    Bytes server_scid_;
    bool handshake_complete_ = false;
    bool handshake_confirmed_ = false;
    bool sent_handshake_packet_ = false;
    bool any_packet_received_ = false;
    State state_ = State::open;
    std::optional<std::string> error_;
    std::optional<CloseInfo> close_info_;
    // The close we send, and when the closing period ends.
    Bytes close_frame_app_;
    Bytes close_frame_transport_;
    bool close_pending_ = false;
    Instant close_deadline_{};
    TransportParameters peer_params_;
    std::optional<LossRecovery> recovery_;
    // A PING is owed in a space (keep-alive) even without data.
    bool ping_pending_[3] = {false, false, false};
    Instant last_receive_{};
    Instant idle_start_{};
    Instant last_ack_eliciting_send_{};
    bool ack_eliciting_since_receive_ = false;
    // Flow control.
    std::uint64_t peer_max_data_ = 0;
    std::uint64_t data_sent_ = 0;         // sum of highest offsets sent on our streams
    std::uint64_t local_max_data_ = 0;    // our limit for the peer
    std::uint64_t data_received_ = 0;     // sum of highest offsets received
    std::uint64_t data_consumed_ = 0;
    bool max_data_queued_ = false;
    std::uint64_t peer_max_streams_bidi_ = 0;
    std::uint64_t peer_max_streams_uni_ = 0;
    std::uint64_t opened_bidi_ = 0;
    std::uint64_t opened_uni_ = 0;
    std::uint64_t peer_opened_bidi_ = 0;  // server-initiated streams seen
    std::uint64_t peer_opened_uni_ = 0;
    std::map<std::uint64_t, Stream> streams_;
    std::deque<std::uint64_t> incoming_uni_;
    std::deque<std::uint64_t> incoming_bidi_;
    std::deque<Bytes> path_responses_;
    std::vector<Bytes> undecryptable_;  // packets that came before their keys
    // The server's connection IDs by sequence number; the one in use.
    struct PeerCid {
        Bytes cid;
        Bytes reset_token;
        bool retired = false;
    };
    std::map<std::uint64_t, PeerCid> peer_cids_;
    std::uint64_t dcid_seq_ = 0;
    std::uint64_t retire_prior_to_ = 0;
    std::deque<std::uint64_t> retire_queue_;
    bool opened_packet_ = false;         // the last packet processed decrypted
};

}  // namespace kalv::quic
