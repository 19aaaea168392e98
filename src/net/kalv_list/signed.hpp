// The signed requests of the list protocol: the payload records, their
// compact JSON in fixed field order, the signature over a domain label and
// the payload, the envelope that carries both, the random nonce, and the
// work text each request's proof of work is searched over. Sending and the
// work rounds are in rounds.hpp.
#pragma once

#include "util/unix_time.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "net/errors.hpp"
#include "net/identity.hpp"

namespace kalv {

// Each label's zero byte belongs to it.
inline constexpr std::string_view resolve_label{"kalv list resolve 1\0", 20};
inline constexpr std::string_view report_label{"kalv list report 1\0", 19};

struct ResolveRequest {
    std::string code;   // canonical long code
    std::string key;    // set from the identity when the payload is made
    std::uint64_t time = 0;
    std::uint64_t work = 0;
    std::string nonce;  // 16 hex digits; left out of the JSON when empty
};

struct ReportRequest {
    std::string code;
    std::string key;
    std::string reason;
    std::string text;   // at most 500 characters; report_text cuts it
    std::uint64_t time = 0;
    std::uint64_t work = 0;
};

// A payload's JSON text and its signature (128 hex digits).
struct SignedPayload {
    std::string payload;
    std::string sig;
};

// {"payload":"<payload as a JSON string>","sig":"<sig>"}, compact.
NetResult<std::string> signed_envelope(std::string_view payload, std::string_view sig);

// The key is set from the identity; the message signed is the label
// followed by the payload's bytes.
NetResult<SignedPayload> resolve_payload(ResolveRequest request, const Identity& identity);
NetResult<SignedPayload> report_payload(ReportRequest request, const Identity& identity);

// "{code}|{key}|{time}" and "report|{code}|{key}|{reason}|{time}".
std::string resolve_work_text(const ResolveRequest& request);
std::string report_work_text(const ReportRequest& request);

// The first 500 characters (code points) of the text.
std::string report_text(std::string_view text);

// n bytes of the system's random source as 2n hex digits; empty when the
// source fails.
std::string random_hex(std::size_t n);

}  // namespace kalv
