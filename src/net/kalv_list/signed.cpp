// Payload writing and signing; see signed.hpp.
#include "net/kalv_list/signed.hpp"

#include <chrono>
#include <vector>

#include "util/hex.hpp"
#include "platform/random.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// Turns request records into signed JSON and wraps them for sending. `resolve_payload` and
// `report_payload` fill an object and hand it to `sign_value`, which signs the label plus the very
// text it returns. `signed_envelope` then carries that text on. The work text functions give the
// input for the search, which has to be finished before the payload is made.
NetResult<SignedPayload> sign_value(const json::Value& value, std::string_view label, const Identity& identity) {
    auto payload = json::dump(value);
    if (!payload) return net_fail(NetError::message(payload.error()));
    // The view carries its own length, so the label's closing zero byte stays in the signed
    // message.
    std::string message(label);
    message += *payload;
    std::string sig = sign_hex(identity, message);
    return SignedPayload{std::move(*payload), std::move(sig)};
}

}  // namespace

NetResult<std::string> signed_envelope(std::string_view payload, std::string_view sig) {
    json::Value v = json::Value::object();
    // Stored as a string and not as a nested object, so the reader gets back exactly the bytes
    // that were signed.
    v["payload"] = std::string(payload);
    v["sig"] = std::string(sig);
    auto text = json::dump(v);
    if (!text) return net_fail(NetError::message(text.error()));
    return std::move(*text);
}

NetResult<SignedPayload> resolve_payload(ResolveRequest request, const Identity& identity) {
    request.key = identity.public_key_hex();
    json::Value v = json::Value::object();
    v["code"] = request.code;
    v["key"] = request.key;
    v["time"] = request.time;
    v["work"] = request.work;
    if (!request.nonce.empty()) v["nonce"] = request.nonce;
    return sign_value(v, resolve_label, identity);
}

NetResult<SignedPayload> report_payload(ReportRequest request, const Identity& identity) {
    // Replaces any key the caller set. The work text contains the key too, so the caller must have
    // searched with this same one, as `list_report` does.
    request.key = identity.public_key_hex();
    json::Value v = json::Value::object();
    v["code"] = request.code;
    v["key"] = request.key;
    v["reason"] = request.reason;
    v["text"] = request.text;
    v["time"] = request.time;
    v["work"] = request.work;
    return sign_value(v, report_label, identity);
}

std::string resolve_work_text(const ResolveRequest& r) {
    return r.code + "|" + r.key + "|" + std::to_string(r.time);
}

std::string report_work_text(const ReportRequest& r) {
    return "report|" + r.code + "|" + r.key + "|" + r.reason + "|" + std::to_string(r.time);
}

std::string report_text(std::string_view text) {
    auto points = text::decode_utf8(text);
    // Text that is not valid UTF-8 is decoded again after a lossy conversion, so a stray byte does
    // not stop the report.
    if (!points) points = text::decode_utf8(text::lossy_utf8(text));
    // Counts code points, not bytes: 600 two-byte characters (1200 bytes) become 500 characters in
    // 1000 bytes. Shorter text passes whole.
    return text::encode_utf8(std::u32string_view(*points).substr(0, 500));
}

std::string random_hex(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    if (!platform::fill_random(bytes)) return {};
    return hex_lower(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace kalv
