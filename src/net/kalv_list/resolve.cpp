// Look-up, resolve and the handoff check; see resolve.hpp.
#include "net/kalv_list/resolve.hpp"

#include "util/hex.hpp"
#include "util/ip_address.hpp"
#include "net/kalv_list/certificate_signature.hpp"
#include "net/kalv_list/codes.hpp"
#include "net/kalv_list/rounds.hpp"
#include "net/kalv_list/signed.hpp"
#include "net/kalv_list/transport.hpp"
#include "net/kalv_list/work.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kalv {

// Found by argument-dependent lookup from the json decoders.
static Result<void> decode(const json::Value& v, LookupPage& out) {
    return json::Record(v, "struct Page", 2).field("short", out.short_code).field("code", out.code).finish();
}

static Result<void> decode(const json::Value& v, Handoff& out) {
    return json::Record(v, "struct Handoff", 4)
        .field("cert", out.cert)
        .field("sig", out.sig)
        .field("next", out.next)
        .field("time", out.time)
        .finish();
}

static Result<void> decode(const json::Value& v, Resolved& out) {
    return json::Record(v, "struct Resolved", 6)
        .field("code", out.code)
        .field("address", out.address)
        .field("fingerprint", out.fingerprint)
        .field("salt", out.salt)
        .field("ticket", out.ticket)
        .field("handoffs", out.handoffs)
        .finish();
}

namespace {

// Either case passes; the length test comes with the digit test because find_first_not_of also
// gives npos for an empty text.
bool is_hex64(std::string_view s) {
    return s.size() == 64 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

NetError no_code(std::string_view code_text) {
    return NetError::refused("`" + std::string(code_text) + "` is no server code");
}

}  // namespace

Result<LookupPage> read_lookup_page(std::string_view text) { return json::read_as<LookupPage>(text); }
Result<Resolved> read_resolved(std::string_view text) { return json::read_as<Resolved>(text); }

NetResult<std::string> list_lookup(std::string_view base, std::string_view code_text) {
    // A long code needs no request: it is returned in canonical form, and only a short code is
    // sent to the list.
    if (auto long_code = parse_long_code(code_text)) return *long_code;
    auto short_code = parse_short_code(code_text);
    if (!short_code) return net_fail(no_code(code_text));
    auto answer = list_get(base, "servers/" + *short_code);
    if (!answer) return net_fail(std::move(answer.error()));
    if (answer->status < 200 || answer->status > 299)
        return net_fail(NetError::refused(refused_answer_text(*answer)));
    auto page = read_lookup_page(answer->body);
    if (!page) return net_fail(NetError::message(page.error()));
    auto canonical = parse_long_code(page->code);
    // The answer must repeat the short code that was asked for, and its long code must already be
    // in canonical spelling; one that parses but is written differently, say in upper case, is
    // refused.
    if (page->short_code != *short_code || !canonical || *canonical != page->code)
        return net_fail(NetError::refused("the list's answer is not this code's"));
    return *canonical;
}

// Turns the code text into a long code, asks the list for that server with a signed request that
// carries work, and hands the answer on only after its certificate fingerprint and address have
// been checked.
NetResult<Resolved> list_resolve(std::string_view base, const Identity& identity, std::string_view code_text) {
    auto code = list_lookup(base, code_text);
    if (!code) return net_fail(std::move(code.error()));
    auto answer = run_work_rounds(base, "resolve", [&](std::uint32_t difficulty) -> NetResult<std::string> {
        // Each call builds a new request with the current time and a new random value. Work starts
        // at 0 and is filled in by the next line, which must run before resolve_payload so that
        // the payload is made from the finished request.
        ResolveRequest request{*code, identity.public_key_hex(), unix_seconds_now(), 0, random_hex(8)};
        request.work = find_work(resolve_work_text(request), difficulty);
        auto signed_payload = resolve_payload(request, identity);
        if (!signed_payload) return net_fail(std::move(signed_payload.error()));
        return signed_envelope(signed_payload->payload, signed_payload->sig);
    });
    if (!answer) return net_fail(std::move(answer.error()));
    if (answer->status < 200 || answer->status > 299)
        return net_fail(NetError::refused(refused_answer_text(*answer)));
    auto resolved = read_resolved(answer->body);
    if (!resolved) return net_fail(NetError::message(resolved.error()));
    // Checked against the code from the look-up, not the code field of the answer. A list that
    // names another server's certificate is thus caught before the address is returned.
    if (!code_matches(*code, resolved->salt, resolved->handoffs, resolved->fingerprint))
        return net_fail(NetError::refused("the list gave a certificate that is not this code's: not joined"));
    // Port 0 cannot be joined: it counts as no address.
    auto address = parse_socket_address(resolved->address);
    if (!address || address->port == 0) return net_fail(NetError::protocol("the list gave no address"));
    return std::move(*resolved);
}

// Whether the code leads to the fingerprint. Without handoffs the fingerprint must derive the code
// itself. With them the first certificate must derive it, each handoff must be signed by the
// certificate the one before named, and the last must name the fingerprint: for A to B and B to C,
// the code is A's and the fingerprint C's.
bool code_matches(std::string_view code_text, std::string_view salt, const std::vector<Handoff>& handoffs,
                  std::string_view fingerprint) {
    auto code = parse_long_code(code_text);
    if (!code) return false;
    const std::string fp = text::ascii_lower(fingerprint);
    // The code is known to be set here, so a malformed fingerprint or salt, which derives nothing,
    // compares unequal.
    if (handoffs.empty()) return code_for_certificate(fp, salt) == code;
    auto first = verify_handoff(handoffs[0]);
    if (!first || code_for_certificate(*first, salt) != code) return false;
    // Starting from the first signer makes the loop's first comparison hold; from then on current
    // is the certificate that the previous handoff named.
    std::string current = *first;
    for (const Handoff& h : handoffs) {
        auto v = verify_handoff(h);
        if (!v || *v != current) return false;
        current = h.next;
    }
    return current == fp;
}

// The exact bytes a handoff signature covers, so any change to the order, separators or time
// format makes existing signatures fail.
std::string handoff_message(std::string_view cert_fingerprint, std::string_view next, std::uint64_t time) {
    std::string m(handoff_label);
    m += cert_fingerprint;
    m += '\0';
    m += next;
    m += '\0';
    // The time goes in as eight bytes, lowest first, whatever the machine's byte order: 0x0102
    // becomes 02 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) m += static_cast<char>(time >> (8 * i));
    return m;
}

// Returns the signer's fingerprint, computed from the certificate bytes themselves, so that
// code_matches can link it to the chain; nothing when any part is malformed or the signature does
// not verify.
std::optional<std::string> verify_handoff(const Handoff& h) {
    auto cert = hex_decode(h.cert);
    if (!cert) return std::nullopt;
    std::string f = sha256_hex(*cert);
    // Fixing next at 64 hex digits keeps zero bytes out of it, so the field boundaries in the
    // signed message stay unambiguous.
    if (!is_hex64(h.next)) return std::nullopt;
    if (!verify_with_certificate(*cert, handoff_message(f, h.next, h.time), h.sig)) return std::nullopt;
    return f;
}

}  // namespace kalv
