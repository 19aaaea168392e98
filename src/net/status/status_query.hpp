// The status query: one blocking exchange with one game server over QUIC.
// It resolves the address, connects from the unspecified address of the
// server's family with the certificate pinned to the expected fingerprint
// (ALPN "kalv-status/1", server name "tovy"), sends a pass line when the
// caller gives both an identity and a fingerprint, reads the server's first
// unidirectional stream to its end (at most 16384 bytes), and returns the
// server descriptions of the answer with the handshake time. Everything it
// opens is closed before it returns; nothing is retried or kept between
// calls. What the answer means to the window is the probe job's business.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/identity.hpp"
#include "net/quic/rtt.hpp"
#include "net/status/status_answer.hpp"
#include "util/result.hpp"

namespace kalv {

inline constexpr std::string_view status_alpn = "kalv-status/1";
inline constexpr std::string_view status_server_name = "tovy";
// The longest answer read; one byte more fails the query.
inline constexpr std::size_t status_answer_limit = 16384;

// The launcher's entry: no identity, so never a pass line.
Result<StatusAnswer> server_status(std::string_view address, const std::optional<std::string>& fingerprint,
                                   std::chrono::nanoseconds time_out);

// As server_status; with both an identity and a fingerprint a pass line is
// sent first (an identity without a fingerprint is ignored). The time-out
// covers connecting, the handshake, the pass and the answer; when it passes
// first the result is "no answer in time".
Result<StatusAnswer> query_status(std::string_view address, const std::optional<std::string>& fingerprint,
                                  std::chrono::nanoseconds time_out, const Identity* identity);

// `now` plus the time-out; Instant::max() (no deadline) when the sum cannot
// be represented. A time-out of zero or less has passed already.
quic::Instant status_deadline(quic::Instant now, std::chrono::nanoseconds time_out);

}  // namespace kalv
