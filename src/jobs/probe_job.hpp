// The server probe job: one status query of one server, waited for at most
// 2.2 seconds, and the listing whose fingerprint is the one asked for made
// into a ProbeRow, sent as `Probe` with the address. No answer in time, an
// error, or no listing of that fingerprint: `Probe` with no row.
//
// The query is handed in (StatusQuery), the status query over QUIC unless a
// caller gives another. It runs on a thread of its own that may outlive the
// job; its late result is dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "jobs/worker_result.hpp"
#include "net/status/listed.hpp"
#include "net/status/status_answer.hpp"
#include "util/result.hpp"

namespace kalv {

// Address, fingerprint and time-out -> the answer or an error text; a
// blocking call (the status query over QUIC with the fingerprint pinned).
using StatusQuery = std::function<Result<StatusAnswer>(const std::string& address, const std::string& fingerprint,
                                                        std::chrono::milliseconds time_out)>;

inline constexpr std::chrono::milliseconds probe_query_time_out{2000};
inline constexpr std::chrono::milliseconds probe_wait{2200};

// What a probe row keeps of an answer: the first so many names and tags,
// each text cut to so many characters.
inline constexpr std::size_t probe_players_max = 256;
inline constexpr std::size_t probe_tags_max = 8;
inline constexpr std::size_t probe_name_chars = 64;
inline constexpr std::size_t probe_description_chars = 300;
inline constexpr std::size_t probe_player_chars = 32;
inline constexpr std::size_t probe_tag_chars = 24;

// The row of one listing, with the answer's handshake time.
ProbeRow probe_row(const Listing& listing, std::chrono::nanoseconds handshake);

// The row of the first listing whose fingerprint equals `fingerprint`
// (ASCII case ignored), or none.
std::optional<ProbeRow> probe_answer_row(const StatusAnswer& answer, std::string_view fingerprint);

// The row the job sends, computed on the caller's thread (waiting at most
// `wait` for the query's own thread).
std::optional<ProbeRow> probe_server(const std::string& address, const std::string& fingerprint,
                                     const StatusQuery& query, std::chrono::milliseconds wait = probe_wait);

// The launcher's query: server_status with the fingerprint pinned.
Result<StatusAnswer> status_over_quic(const std::string& address, const std::string& fingerprint,
                                      std::chrono::milliseconds time_out);

void probe_job(std::string address, std::string fingerprint, StatusQuery query, ResultSender sender);
// The same with status_over_quic.
void probe_job(std::string address, std::string fingerprint, ResultSender sender);

}  // namespace kalv
