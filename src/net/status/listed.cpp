// Reading `Listed`: the strict JSON reader builds the object, a second pass
// over the same text counts the top-level keys (the DOM keeps one value per
// key, so a repeated known field would otherwise go unseen), and
// json::Record fills the fields. A repeated unknown field is skipped like
// any other unknown field.
#include "net/status/listed.hpp"

#include <algorithm>
#include <array>

#include "util/json.hpp"

namespace kalv {

namespace {

constexpr std::array<std::string_view, 13> known_fields = {
    "key",     "join",         "seen",        "name",        "description", "tags",   "address",
    "players", "player_count", "max_players", "fingerprint", "port",        "version",
};

// SAX handler that only notes the keys of the outermost object.
class TopKeys {
public:
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::Value::number_integer_t) { return true; }
    bool number_unsigned(json::Value::number_unsigned_t) { return true; }
    bool number_float(json::Value::number_float_t, const json::Value::string_t&) { return true; }
    bool string(json::Value::string_t&) { return true; }
    bool binary(json::Value::binary_t&) { return true; }
    bool start_object(std::size_t) { return ++depth_, true; }
    bool end_object() { return --depth_, true; }
    bool start_array(std::size_t) { return ++depth_, true; }
    bool end_array() { return --depth_, true; }
    bool key(json::Value::string_t& k) {
        if (depth_ == 1 && std::find(known_fields.begin(), known_fields.end(), k) != known_fields.end()) {
            if (std::find(seen_.begin(), seen_.end(), k) != seen_.end()) {
                repeated_ = k;
                return false;
            }
            seen_.push_back(k);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    const std::optional<std::string>& repeated() const { return repeated_; }

private:
    int depth_ = 0;
    std::vector<std::string> seen_;
    std::optional<std::string> repeated_;
};

Result<void> decode_port(const json::Value& v, std::uint16_t& out) {
    std::uint64_t n = 0;
    if (auto r = json::decode(v, n); !r) {
        std::string text = std::move(r.error());
        if (text.ends_with("u64")) text.replace(text.size() - 3, 3, "u16");
        return fail(std::move(text));
    }
    if (n > 0xFFFF) return fail("invalid value: " + json::describe(v) + ", expected u16");
    out = static_cast<std::uint16_t>(n);
    return {};
}

}  // namespace

Result<Listed> decode_listed(std::string_view text) {
    // One object and nothing else: the byte order mark that the file reader
    // tolerates has no place inside a datagram or an answer line.
    if (text.starts_with("\xEF\xBB\xBF")) return fail("expected value at line 1, column 1");
    auto value = json::parse(text, {.repeated_keys = json::RepeatedKeys::last_wins});
    if (!value) return fail(std::move(value.error()));
    if (!value->is_object()) return fail(json::invalid_type(*value, "struct Listed"));

    TopKeys keys;
    json::Value::sax_parse(text.data(), text.data() + text.size(), &keys, nlohmann::detail::input_format_t::json,
                           /*strict=*/true, /*ignore_comments=*/false);
    if (keys.repeated()) return fail("duplicate field `" + *keys.repeated() + "`");

    Listed out;
    Listing& l = out.listing;
    // The port needs its own range; read it before the record walk.
    std::optional<Result<void>> port;
    if (auto it = value->find("port"); it != value->end()) port = decode_port(*it, l.port);

    auto r = json::Record(*value, "struct Listed", 12, json::RecordForm::object_only)
                 .required("key", out.key)
                 .required("join", out.join)
                 .required("seen", out.seen)
                 .required("name", l.name)
                 .field("description", l.description)
                 .field("tags", l.tags)
                 .field("address", l.address)
                 .field("players", l.players)
                 .field("player_count", l.player_count)
                 .required("max_players", l.max_players)
                 .required("fingerprint", l.fingerprint)
                 .required("version", l.version)
                 .finish();
    if (!r) return fail(std::move(r.error()));
    if (!port) return fail("missing field `port`");
    if (!*port) return fail(std::move(port->error()));
    return out;
}

std::uint64_t shown_players(const Listing& listing) {
    std::uint64_t named = listing.players.size();
    if (!listing.player_count) return named;
    std::uint64_t capped = std::min(*listing.player_count, listing.max_players);
    return std::max(capped, named);
}

}  // namespace kalv
