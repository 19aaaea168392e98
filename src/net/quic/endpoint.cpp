// The blocking loop around a client connection.
#include "net/quic/endpoint.hpp"

namespace kalv::quic {

namespace {
// Runs a client connection over one UDP socket, with drive as the loop that the waiting methods
// share by passing it a condition and a deadline. A pass sends what the connection has queued,
// tests the condition, waits for a datagram or a timer, and hands the result back to the
// connection. bind_for opens the socket and connect creates the connection; connect must have
// succeeded before any wait, since the waits use conn_ without testing it. Times come from the
// steady clock, so deadlines must be steady-clock instants too.
Instant now() { return std::chrono::steady_clock::now(); }
}  // namespace

Result<ClientEndpoint> ClientEndpoint::bind_for(const platform::UdpAddress& server) {
    auto s = platform::UdpSocket::open_unspecified(server.v6);
    if (!s) return fail(s.error());
    return ClientEndpoint(std::move(*s), server);
}

Result<void> ClientEndpoint::connect(const ClientConfig& config, std::string server_name) {
    auto c = Connection::connect(config, std::move(server_name), now());
    if (!c) return fail(c.error());
    conn_ = std::move(*c);
    return flush(now());
}

Result<void> ClientEndpoint::flush(Instant t) {
    while (auto d = conn_->poll_transmit(t))
        if (auto r = socket_.send_to(view(*d), server_); !r) return r;
    return {};
}

Result<void> ClientEndpoint::drive(const std::function<bool()>& done, Instant deadline) {
    Bytes buffer(65536);
    while (true) {
        Instant t = now();
        if (auto r = flush(t); !r) return r;
        // The condition is tested before the closed state and the deadline, so data that arrived
        // together with a close, or just in time, still counts as success.
        if (done()) return {};
        if (conn_->is_closed()) return fail(conn_->error().value_or("the connection is closed"));
        if (t >= deadline) return fail(deadline_text);
        Instant wake = deadline;
        // Sleep until the earlier of the two: with the deadline 5 s away and a timer due in 200
        // ms, the wait is 200 ms. An instant already past gives a zero wait.
        if (auto timer = conn_->next_timeout()) wake = std::min(wake, *timer);
        platform::UdpAddress from;
        auto got = socket_.receive(buffer, from, wake > t ? wake - t : Duration(0));
        if (!got) return fail(got.error());
        // Read the clock again, because the wait may have been long and the timer check below
        // needs the present time.
        t = now();
        if (*got) {
            if (from == server_) conn_->receive(ByteView(buffer.data(), **got), t);
            // Take in whatever else is already queued before answering.
            while (true) {
                auto more = socket_.receive(buffer, from, Duration(0));
                if (!more || !*more) break;
                if (from == server_) conn_->receive(ByteView(buffer.data(), **more), t);
            }
        }
        if (auto timer = conn_->next_timeout(); timer && t >= *timer) conn_->on_timeout(t);
    }
}

Result<void> ClientEndpoint::wait_handshake(Instant deadline) {
    return drive([&] { return conn_->handshake_complete(); }, deadline);
}

Result<void> ClientEndpoint::write_uni(ByteView data, Instant deadline) {
    auto id = conn_->open_uni();
    if (!id) return fail(id.error());
    if (auto r = conn_->write(*id, data); !r) return r;
    if (auto r = conn_->finish(*id); !r) return r;
    std::uint64_t sid = *id;
    return drive([&] { return conn_->send_complete(sid); }, deadline);
}

Result<Bytes> ClientEndpoint::read_to_end(std::uint64_t stream_id, std::size_t limit, Instant deadline) {
    Bytes out;
    bool fin = false;
    std::optional<std::string> error;
    auto step = [&] {
        if (fin || error) return true;
        auto r = conn_->read(stream_id);
        if (!r) {
            // drive sees only a bool, so a failure is kept aside and ends the loop as if done; it
            // is reported once drive has returned.
            error = r.error();
            return true;
        }
        out.insert(out.end(), r->data.begin(), r->data.end());
        // Exactly limit bytes pass: with a limit of 10, chunks of 6 and 4 are accepted, 6 and 5
        // fail.
        if (out.size() > limit) {
            error = "the server's stream is longer than " + std::to_string(limit) + " bytes";
            return true;
        }
        fin = r->fin;
        return fin;
    };
    if (auto r = drive(step, deadline); !r) return fail(r.error());
    if (error) return fail(*error);
    return out;
}

Result<Bytes> ClientEndpoint::read_uni_to_end(std::size_t limit, Instant deadline) {
    std::optional<std::uint64_t> id;
    auto r = drive([&] { return (id = id ? id : conn_->accept_uni()).has_value(); }, deadline);
    if (!r) return fail(r.error());
    return read_to_end(*id, limit, deadline);
}

void ClientEndpoint::close(std::uint64_t code, std::string_view reason) {
    if (!conn_) return;
    Instant t = now();
    conn_->close(code, reason, t);
    (void)flush(t);
}

void ClientEndpoint::close_endpoint(std::uint64_t code, std::string_view reason) {
    // A connection that is already closed is not closed again, and before connect there is just
    // the socket to close.
    if (conn_ && !conn_->is_closed()) close(code, reason);
    socket_.close();
}

}  // namespace kalv::quic
