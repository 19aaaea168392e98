// The strict JSON reader and the record-decoding helpers built on it.
//
// `parse` turns one JSON text into an ordered DOM while refusing what a loose
// reader lets through: nesting deeper than 128 levels, anything but JSON
// white space after the value, invalid UTF-8 in strings, numbers too large
// for a double, and (unless asked otherwise) a key repeated in an object. A
// leading UTF-8 byte order mark is skipped. Errors are finished texts.
//
// The decoding half reads records out of that DOM with fixed rules: a record
// is an object whose fields are looked up by key (unknown keys skipped,
// missing keys left at their defaults), or an array of its values in field
// order; every value must have exactly its field's JSON type, numbers must be
// JSON integers in the field's range. Messages follow one pattern:
// "invalid type: null, expected a string", "missing field `languages`".
//
// This file does no I/O; reading files is the callers' business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace kalv::json {

using Value = nlohmann::ordered_json;

// Deepest nesting of arrays and objects that a document may have.
inline constexpr std::size_t max_depth = 128;

enum class RepeatedKeys {
    fail,       // "duplicate field `{key}`" fails the whole document
    last_wins,  // the last occurrence's value is kept
};

struct ParseOptions {
    RepeatedKeys repeated_keys = RepeatedKeys::fail;
};

// One whole JSON document; only space, tab, LF and CR may follow the value.
Result<Value> parse(std::string_view text, ParseOptions options = {});

// The value as JSON text: compact when indent < 0, else pretty with that many
// spaces per level, no final line break. Fails on a string that is not UTF-8.
Result<std::string> dump(const Value& value, int indent = -1);

// ---- Decoding -------------------------------------------------------------

// How the found value is named in messages: "null", "boolean `true`",
// "integer `-1`", "floating point `2.5`", "string \"x\"", "sequence", "map".
std::string describe(const Value& value);

// "invalid type: {describe(found)}, expected {expected}".
std::string invalid_type(const Value& found, std::string_view expected);

// Each leaves `out` untouched on failure. A string is checked nowhere else:
// the parser has already refused invalid UTF-8.
Result<void> decode(const Value& value, std::string& out);
Result<void> decode(const Value& value, std::uint32_t& out);
Result<void> decode(const Value& value, std::uint64_t& out);
Result<void> decode(const Value& value, bool& out);
// A JSON string taken as a path (UTF-8 bytes on POSIX).
Result<void> decode(const Value& value, std::filesystem::path& out);

template <class T>
Result<void> decode(const Value& value, std::vector<T>& out);
template <class T>
Result<void> decode(const Value& value, std::optional<T>& out);

// A JSON array ("a sequence"), elements decoded in order.
template <class T>
Result<void> decode(const Value& value, std::vector<T>& out) {
    if (!value.is_array()) return fail(invalid_type(value, "a sequence"));
    std::vector<T> items;
    items.reserve(value.size());
    for (const Value& element : value) {
        T item{};
        if (auto r = decode(element, item); !r) return r;
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return {};
}

// null is unset; anything else must decode as T.
template <class T>
Result<void> decode(const Value& value, std::optional<T>& out) {
    if (value.is_null()) {
        out.reset();
        return {};
    }
    T item{};
    if (auto r = decode(value, item); !r) return r;
    out = std::move(item);
    return {};
}

// Which JSON shapes a record accepts.
enum class RecordForm {
    object_or_array,  // an object by keys, or an array of values in field order
    object_only,
};

// Reads one record field by field, stopping at the first error:
//
//     return json::Record(v, "struct Language", 2)
//         .field("language", out.language)
//         .field("servers", out.servers)
//         .finish();
//
// The fields must be named in their declared order (the array form depends on
// it) and `field_count` must match the number of field/required calls.
// Fields are decoded through `decode(const Value&, T&)`; a record type gets
// one of its own, found next to the type.
class Record {
public:
    Record(const Value& value, std::string_view what, std::size_t field_count,
           RecordForm form = RecordForm::object_or_array);

    // Missing (absent key, or past the end of the array form): left as it is.
    template <class T>
    Record& field(std::string_view key, T& out) {
        if (const Value* v = next(key, false)) store(decode(*v, out));
        return *this;
    }

    // Missing: "missing field `{key}`", or for the array form
    // "invalid length {n}, expected {what} with {count} elements".
    template <class T>
    Record& required(std::string_view key, T& out) {
        if (const Value* v = next(key, true)) store(decode(*v, out));
        return *this;
    }

    Result<void> finish();

private:
    const Value* next(std::string_view key, bool needed);
    void store(Result<void> r);

    const Value& value_;
    std::string what_;
    std::size_t field_count_;
    std::size_t index_ = 0;
    std::optional<std::string> error_;
};

// A whole value decoded as T (T default-constructed first).
template <class T>
Result<T> decode_as(const Value& value) {
    T out{};
    if (auto r = decode(value, out); !r) return fail(std::move(r.error()));
    return out;
}

// parse, then decode_as<T>.
template <class T>
Result<T> read_as(std::string_view text, ParseOptions options = {}) {
    auto value = parse(text, options);
    if (!value) return fail(std::move(value.error()));
    return decode_as<T>(*value);
}

}  // namespace kalv::json
