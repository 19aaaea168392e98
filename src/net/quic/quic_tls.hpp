// The TLS 1.3 side of a QUIC client connection on GnuTLS's QUIC hooks:
// handshake bytes go in and out by encryption level instead of as TLS
// records, traffic secrets come out as they are installed, the transport
// parameters ride in their own extension (0x39), and a failed handshake
// yields the TLS alert to send. It checks the certificate with AnyCert and
// the negotiated ALPN against the offered list; the transport parameters'
// contents are the transport's to check. No packets, no I/O.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/quic/keys.hpp"
#include "net/tls/any_cert.hpp"
#include "util/result.hpp"

namespace kalv::tls {

enum class Level { initial = 0, handshake = 1, application = 2 };

struct TlsClientSettings {
    AnyCert verifier;
    std::vector<std::string> alpn;  // offered in this order; must not be empty
    std::string server_name;        // sent as SNI when not empty
    // GnuTLS priority string: TLS 1.3 only, the ciphers QUIC can carry.
    std::string priority;
};

// The priority string of the client: TLS 1.3, AES-128-GCM, AES-256-GCM,
// ChaCha20-Poly1305, no middlebox compatibility mode (QUIC forbids it).
std::string quic_priority();

class QuicTls {
public:
    struct Secret {
        Level level;
        bool write;  // true: for our packets; false: for the peer's
        quic::Aead aead;
        quic::Hash hash;
        quic::Bytes secret;
    };
    struct Output {
        Level level;
        quic::Bytes data;
    };

    static Result<std::unique_ptr<QuicTls>> create(const TlsClientSettings& settings,
                                                   quic::Bytes transport_parameters);
    ~QuicTls();
    QuicTls(const QuicTls&) = delete;
    QuicTls& operator=(const QuicTls&) = delete;

    // Makes the ClientHello.
    Result<void> start();
    // Handshake bytes of the peer at a level, in order. An error is the
    // handshake's failure text; alert() then tells the alert to send.
    Result<void> provide(Level level, quic::ByteView data);

    std::vector<Output> take_output();
    std::vector<Secret> take_secrets();
    bool complete() const { return complete_; }
    std::optional<std::uint8_t> alert() const { return alert_; }
    // The server's transport parameters extension, once received.
    const std::optional<quic::Bytes>& peer_transport_parameters() const { return peer_params_; }
    std::string selected_alpn() const;
    // TLS keying-material exporter (RFC 8446 section 7.5).
    Result<std::string> export_keying_material(std::string_view label, std::string_view context,
                                               std::size_t length) const;
    std::string cipher_name() const;

private:
    QuicTls() = default;
    Result<void> drive();
    Result<void> failed(int rv);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Output> output_;
    std::vector<Secret> secrets_;
    std::optional<quic::Bytes> peer_params_;
    quic::Bytes own_params_;
    std::optional<std::uint8_t> alert_;
    std::optional<std::string> verify_error_;
    AnyCert verifier_;
    std::vector<std::string> alpn_;
    bool complete_ = false;

    friend struct Hooks;
};

}  // namespace kalv::tls
