// The thin blocking shell around one client Connection: a UDP socket bound
// to the unspecified address of the server's family with a system-chosen
// port, and a loop that sends what the connection has, waits with poll for
// a datagram or the connection's next timer, and stops at a condition, an
// error or the caller's deadline. Protocol decisions are all the
// connection's; this file only moves datagrams and time.
#pragma once

#include <functional>
#include <memory>

#include "net/quic/connection.hpp"
#include "platform/udp.hpp"

namespace kalv::quic {

// The error text when the caller's deadline passes first.
inline constexpr const char* deadline_text = "no answer in time";

class ClientEndpoint {
public:
    static Result<ClientEndpoint> bind_for(const platform::UdpAddress& server);

    // Starts a connection to the server; call wait_handshake next.
    Result<void> connect(const ClientConfig& config, std::string server_name);
    Connection& connection() { return *conn_; }

    Result<void> wait_handshake(Instant deadline);
    // Writes all bytes on a new unidirectional stream and finishes it, then
    // waits until the server acknowledged all of it.
    Result<void> write_uni(ByteView data, Instant deadline);
    // Accepts the server's first unidirectional stream and reads it to its
    // end; more than `limit` bytes fail.
    Result<Bytes> read_uni_to_end(std::size_t limit, Instant deadline);
    // Reads a stream to its end (bidirectional ones too).
    Result<Bytes> read_to_end(std::uint64_t stream_id, std::size_t limit, Instant deadline);
    // Closes the connection with code and reason and sends the close.
    void close(std::uint64_t code, std::string_view reason);
    // Closes the endpoint: a connection still open is closed with this code
    // and reason (the close is sent once), then the socket is closed.
    void close_endpoint(std::uint64_t code, std::string_view reason);
    // Runs the loop until done() holds; an error or the deadline ends it.
    Result<void> drive(const std::function<bool()>& done, Instant deadline);

private:
    ClientEndpoint(platform::UdpSocket socket, platform::UdpAddress server)
        : socket_(std::move(socket)), server_(server) {}
    Result<void> flush(Instant now);

    platform::UdpSocket socket_;
    platform::UdpAddress server_;
    std::unique_ptr<Connection> conn_;
};

}  // namespace kalv::quic
