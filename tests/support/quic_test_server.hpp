// Test helper: a minimal QUIC server made in the test from the client's
// own packet and frame code and a GnuTLS server session, driven by hand
// on a fake clock. It does the handshake and then sends whatever 1-RTT
// frames a test writes, so the tests can put frames in front of the client
// that no honest server sends. It keeps no recovery state and does not
// acknowledge; the independent ngtcp2 peer is the interoperability check.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "net/quic/frames.hpp"
#include "net/quic/keys.hpp"
#include "net/quic/packet.hpp"
#include "support/quic_peer.hpp"

namespace kalv::test {

class QuicTestServer {
public:
    // Ways to get the transport parameters wrong.
    enum class Params { right, wrong_original_dcid, wrong_source_id, missing_original_dcid, none };
    explicit QuicTestServer(const TestCert& cert, Params params = Params::right);
    ~QuicTestServer();
    QuicTestServer(const QuicTestServer&) = delete;
    QuicTestServer& operator=(const QuicTestServer&) = delete;

    // Takes one datagram of the client.
    void receive(quic::ByteView datagram);
    // The datagrams the server has to send now.
    std::vector<quic::Bytes> take_datagrams();
    bool handshake_complete() const { return complete_; }
    // A 1-RTT packet with these frames (the handshake must be complete).
    quic::Bytes one_rtt(quic::ByteView payload);
    // The 1-RTT payloads of the client received so far.
    const std::vector<quic::Bytes>& client_payloads() const { return client_payloads_; }
    // The Destination Connection IDs of those packets.
    const std::vector<quic::Bytes>& client_dcids() const { return client_dcids_; }
    // The stateless reset token announced in the transport parameters.
    const quic::Bytes& reset_token() const { return reset_token_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool complete_ = false;
    std::vector<quic::Bytes> client_payloads_;
    std::vector<quic::Bytes> client_dcids_;
    quic::Bytes reset_token_;
};

}  // namespace kalv::test
