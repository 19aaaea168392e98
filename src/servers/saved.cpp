// Saved's JSON form and the two name rules. The entry is stored inside the
// profile; reading a bad entry fails the whole profile, which is the
// profile's caller's concern.
#include "servers/saved.hpp"

#include "util/text.hpp"

namespace kalv {

Result<void> decode(const json::Value& v, Saved& out) {
    return json::Record(v, "struct Saved", 6)
        .field("address", out.address)
        .field("fingerprint", out.fingerprint)
        .field("name", out.name)
        .field("lastAccess", out.last_access)
        .field("favorite", out.favorite)
        .field("code", out.code)
        .finish();
}

json::Value encode_saved(const Saved& s) {
    json::Value v = json::Value::object();
    v["address"] = s.address;
    v["fingerprint"] = s.fingerprint;
    v["name"] = s.name;
    v["lastAccess"] = s.last_access;
    v["favorite"] = s.favorite;
    if (!s.code.empty()) v["code"] = s.code;
    return v;
}

bool name_order(std::string_view a, std::string_view b) {
    // std::string compares as unsigned bytes, and a prefix sorts first.
    return text::unicode_lower(a) < text::unicode_lower(b);
}

}  // namespace kalv
