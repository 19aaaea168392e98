// A plain UDP socket for one-shot exchanges such as local-network
// discovery: bound to the IPv4 unspecified address on a system-chosen port,
// optionally allowed to broadcast, non-blocking, with single-datagram send
// and receive. A datagram longer than the receive buffer counts as a
// receive error, not as its first bytes. Not for the QUIC transport.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "util/ip_address.hpp"
#include "util/result.hpp"

namespace kalv::platform {

class BroadcastSocket {
public:
    // Bound to 0.0.0.0 on port 0.
    static Result<BroadcastSocket> open_ipv4();

    BroadcastSocket(BroadcastSocket&& other) noexcept;
    BroadcastSocket& operator=(BroadcastSocket&& other) noexcept;
    BroadcastSocket(const BroadcastSocket&) = delete;
    BroadcastSocket& operator=(const BroadcastSocket&) = delete;
    ~BroadcastSocket();

    bool allow_broadcast();
    bool make_non_blocking();
    // The port the system chose.
    std::uint16_t local_port() const;

    // One datagram; false when the system refused it.
    bool send_to(const SocketAddress& to, std::string_view bytes);

    enum class Received { datagram, would_block, error };
    struct Receipt {
        Received status = Received::error;
        std::size_t size = 0;  // bytes in the buffer (datagram only)
        SocketAddress from;    // datagram only
    };
    Receipt receive(std::span<char> buffer);

private:
    explicit BroadcastSocket(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace kalv::platform
