// The status query over the project's QUIC client; see the header.
#include "net/status/status_query.hpp"

#include <string>
#include <vector>

#include "net/quic/endpoint.hpp"
#include "net/status/pass.hpp"
#include "net/status/status_lines.hpp"
#include "net/status/status_config.hpp"
#include "platform/udp.hpp"

namespace kalv {

namespace {

using Clock = std::chrono::steady_clock;

// The pass line for this connection, or nothing when the TLS layer does not
// export the keying material (then no pass is sent, and that is no error).
std::optional<std::string> pass_for(quic::Connection& connection, std::string_view fingerprint,
                                    const Identity& identity) {
    const KeyingExporter exporter = [&connection](std::string_view label, std::string_view context,
                                                  std::size_t length) -> std::optional<std::string> {
        auto bytes = connection.export_keying_material(label, context, length);
        if (!bytes) return std::nullopt;
        return std::move(*bytes);
    };
    const PassSigner signer{identity.public_key_hex(),
                            [&identity](std::string_view message) { return sign_hex(identity, message); }};
    return pass_line(exporter, fingerprint, signer);
}

// Connect, pass, answer and close, all under the deadline; the endpoint is
// left open for the caller to close. Gives the answer's lines.
Result<std::vector<std::string>> exchange(quic::ClientEndpoint& endpoint, const std::optional<std::string>& fingerprint,
                                          const Identity* identity, quic::Instant deadline,
                                          std::chrono::nanoseconds& handshake) {
    const quic::Instant start = Clock::now();
    auto config = tls::status_client_config(fingerprint, {std::string(status_alpn)});
    if (!config) return fail(config.error());
    if (auto r = endpoint.connect(*config, std::string(status_server_name)); !r) return fail(r.error());
    if (auto r = endpoint.wait_handshake(deadline); !r) return fail(r.error());
    handshake = Clock::now() - start;

    if (identity && fingerprint) {
        if (auto line = pass_for(endpoint.connection(), *fingerprint, *identity)) {
            // write_uni returns once the server acknowledged the whole line:
            // a server may answer before reading it, and closing right after
            // the answer must not lose it.
            if (auto r = endpoint.write_uni(quic::view(*line), deadline); !r) return fail(r.error());
        }
    }

    auto answer = endpoint.read_uni_to_end(status_answer_limit, deadline);
    if (!answer) return fail(answer.error());
    endpoint.close(0, "read");
    return answer_lines(std::string_view(reinterpret_cast<const char*>(answer->data()), answer->size()));
}

}  // namespace

quic::Instant status_deadline(quic::Instant now, std::chrono::nanoseconds time_out) {
    if (time_out <= std::chrono::nanoseconds::zero()) return now;
    if (time_out > quic::Instant::max() - now) return quic::Instant::max();
    return now + time_out;
}

Result<StatusAnswer> server_status(std::string_view address, const std::optional<std::string>& fingerprint,
                                   std::chrono::nanoseconds time_out) {
    return query_status(address, fingerprint, time_out, nullptr);
}

Result<StatusAnswer> query_status(std::string_view address, const std::optional<std::string>& fingerprint,
                                  std::chrono::nanoseconds time_out, const Identity* identity) {
    auto resolved = platform::resolve_udp(address);
    if (!resolved) return fail(resolved.error());
    if (resolved->empty()) return fail(std::string(no_such_address));
    const platform::UdpAddress server = resolved->front();

    auto endpoint = quic::ClientEndpoint::bind_for(server);
    if (!endpoint) return fail(endpoint.error());
    const quic::Instant deadline = status_deadline(Clock::now(), time_out);
    std::chrono::nanoseconds handshake{};
    auto lines = exchange(*endpoint, fingerprint, identity, deadline, handshake);
    // Whatever happened: a connection still open is closed with code 0 and
    // no reason, then the socket.
    endpoint->close_endpoint(0, "");
    if (!lines) return fail(lines.error());
    return StatusAnswer{parse_status_lines(*lines, address), handshake};
}

}  // namespace kalv
