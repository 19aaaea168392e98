// Turning a server code into a verified address: the look-up of a short
// code, the signed and worked resolve request, and the check that the
// answer's certificate is the code's, directly or through a chain of
// handoffs each signed by the certificate before it. Nothing here is
// trusted because the list said it; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/errors.hpp"
#include "net/identity.hpp"
#include "util/result.hpp"

namespace kalv {

inline constexpr std::string_view handoff_label{"kalv list handoff 1\0", 20};

// The list's answer to a look-up by short code (not the page of rows of
// the server list).
struct LookupPage {
    std::string short_code;  // JSON "short"
    std::string code;
};

// One link: `cert` (DER as hex) signs that `next` takes over.
struct Handoff {
    std::string cert;
    std::string sig;
    std::string next;
    std::uint64_t time = 0;  // signed, never compared
    bool operator==(const Handoff&) const = default;
};

struct Resolved {
    std::string code;         // as the list has it, not checked
    std::string address;      // "ip:port" or "[ipv6]:port"
    std::string fingerprint;  // the server's current certificate
    std::string salt;         // 32 hex digits
    std::string ticket;       // passed on to the join
    std::vector<Handoff> handoffs;  // oldest certificate first
};

// Strict readers (unknown keys skipped, repeated keys and wrong types fail).
Result<LookupPage> read_lookup_page(std::string_view json);
Result<Resolved> read_resolved(std::string_view json);

// The canonical long code: a long code as it is, a short code through the
// list (whose answer must name it and carry a canonical long code).
NetResult<std::string> list_lookup(std::string_view base, std::string_view code_text);

// The list's answer for the code, accepted only when its certificate is the
// code's and its address is a usable socket address (port 0 is none).
NetResult<Resolved> list_resolve(std::string_view base, const Identity& identity, std::string_view code_text);

bool code_matches(std::string_view code_text, std::string_view salt, const std::vector<Handoff>& handoffs,
                  std::string_view fingerprint);

// The fingerprint of the link's certificate when the link is well formed
// and its signature verifies.
std::optional<std::string> verify_handoff(const Handoff& handoff);

// The bytes a link's certificate signs.
std::string handoff_message(std::string_view cert_fingerprint, std::string_view next, std::uint64_t time);

}  // namespace kalv
