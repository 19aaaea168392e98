// One remembered server (`Saved`) and its JSON form inside app.json, plus a
// small rule that lives with it: the name order the screens sort rows by. Adding,
// merging and trimming saved entries is not done here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kalv {

// At most this many entries are kept (favourites are never trimmed).
inline constexpr std::size_t saved_limit = 50;

struct Saved {
    std::string address;           // "address:port", lower-cased; empty for an entry known by code
    std::string fingerprint;       // certificate SHA-256, 64 hex digits; may be empty
    std::string name;              // display name
    std::uint64_t last_access = 0; // JSON "lastAccess": Unix seconds of the last launch; 0 = never
    bool favorite = false;         // kept through trimming
    std::string code;              // server code; empty for an entry known by address
    bool operator==(const Saved&) const = default;
};

// The entry's identity in the list: its code when it has one, else its address.
inline const std::string& saved_key(const Saved& s) { return s.code.empty() ? s.address : s.code; }

// Reads an entry (object by keys, or array of values in field order); every
// key optional, unknown keys skipped.
Result<void> decode(const json::Value& value, Saved& out);

// The written form: keys in field order, "code" only when not empty.
json::Value encode_saved(const Saved& s);

// true when a sorts before b: both fully lower-cased, then compared byte by
// byte; a name that is a prefix of the other comes first.
bool name_order(std::string_view a, std::string_view b);

}  // namespace kalv
