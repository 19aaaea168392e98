// The strict reader: nlohmann-json's tokenizer drives a SAX handler of ours
// that builds the ordered DOM and enforces the nesting limit, the repeated-key
// rule and finite numbers. The tokenizer already refuses invalid UTF-8,
// unpaired surrogate escapes, raw control characters in strings and any token
// after the value. Also the decoders of plain values and Record.
#include "util/json.hpp"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "util/text.hpp"

namespace kalv::json {

namespace {

// Line and column (both from 1, column in bytes) of a byte offset.
std::string location(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's texts start with "[json.exception.parse_error.101] "; the
// bracket is noise to a reader of ours.
std::string without_exception_tag(std::string message) {
    if (message.starts_with("[json.exception.")) {
        auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

class DomBuilder {
public:
    DomBuilder(std::string_view text, ParseOptions options) : text_(text), options_(options) {}

    bool null() { return put(Value(nullptr)); }
    bool boolean(bool v) { return put(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return put(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return put(Value(v)); }
    bool number_float(Value::number_float_t v, const Value::string_t&) {
        if (!std::isfinite(v)) return refuse("number out of range");
        return put(Value(v));
    }
    bool string(Value::string_t& v) { return put(Value(std::move(v))); }
    bool binary(Value::binary_t&) { return refuse("binary values are not JSON"); }

    bool start_object(std::size_t) {
        if (!open(Value::object())) return false;
        keys_.emplace_back();
        return true;
    }
    bool key(Value::string_t& k) {
        // ordered_map is a vector of pairs; the map of seen keys already knows
        // whether the key is new, so append without ordered_map's own linear
        // search (which would make a large object quadratic).
        auto& members = static_cast<std::vector<std::pair<const std::string, Value>>&>(
            stack_.back()->get_ref<Value::object_t&>());
        auto& seen = keys_.back();
        if (auto found = seen.find(k); found != seen.end()) {
            if (options_.repeated_keys == RepeatedKeys::fail) return refuse("duplicate field `" + k + "`");
            // Last one wins: the new value replaces the old in its place.
            slot_ = &members[found->second].second;
            *slot_ = Value();
            return true;
        }
        seen.emplace(k, members.size());
        auto& base = members;
        base.emplace_back(std::move(k), Value());
        slot_ = &base.back().second;
        return true;
    }
    bool end_object() {
        keys_.pop_back();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        std::string message = without_exception_tag(e.what());
        if (message.find(" at line ") == std::string::npos && !message.starts_with("parse error at line"))
            message += " at " + location(text_, position);
        // "last read" may quote the offending bytes, which need not be UTF-8.
        error_ = text::lossy_utf8(message);
        return false;
    }

    Result<Value> result() {
        if (error_) return fail(std::move(*error_));
        return std::move(root_);
    }

private:
    // Places a finished scalar (or a new container) where the DOM expects it.
    Value* place(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Value& parent = *stack_.back();
        if (parent.is_array()) {
            auto& items = parent.get_ref<Value::array_t&>();
            items.push_back(std::move(v));
            return &items.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool put(Value v) {
        place(std::move(v));
        return true;
    }
    bool open(Value container) {
        if (stack_.size() >= max_depth)
            return refuse("nesting deeper than " + std::to_string(max_depth) + " levels");
        stack_.push_back(place(std::move(container)));
        return true;
    }
    bool refuse(std::string text) {
        error_ = text::lossy_utf8(text);
        return false;
    }

    std::string_view text_;
    ParseOptions options_;
    Value root_;
    std::vector<Value*> stack_;  // open containers, innermost last
    std::vector<std::unordered_map<std::string, std::size_t>> keys_;  // keys of each open object
    Value* slot_ = nullptr;      // the member that the next object value fills
    std::optional<std::string> error_;
};

std::string quote_text(std::string_view s) {
    // Long strings are cut in messages; the cut falls on a character boundary.
    constexpr std::size_t shown = 64;
    std::string_view head = s;
    bool cut = false;
    if (s.size() > shown) {
        std::size_t end = shown;
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
        head = s.substr(0, end);
        cut = true;
    }
    std::string out = Value(std::string(head)).dump(-1, ' ', false, Value::error_handler_t::replace);
    if (cut) out.insert(out.size() - 1, "...");
    return out;
}

std::string float_text(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? end : buf);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

Result<Value> parse(std::string_view text, ParseOptions options) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The tokenizer would skip a byte order mark of its own; only one may lead.
    if (text.starts_with("\xEF")) return fail("parse error at line 1, column 1: unexpected byte 0xEF");
    // The tokenizer takes a NUL byte for the end of the input, so "{}\0junk"
    // would pass; a raw NUL is never valid JSON anywhere.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        return fail("parse error at " + location(text, nul) + ": unexpected NUL byte");
    DomBuilder builder(text, options);
    try {
        Value::sax_parse(text.data(), text.data() + text.size(), &builder, nlohmann::detail::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        return fail(text::lossy_utf8(without_exception_tag(e.what())));
    }
    return builder.result();
}

Result<std::string> dump(const Value& value, int indent) {
    try {
        return value.dump(indent);
    } catch (const std::exception& e) {
        return fail(without_exception_tag(e.what()));
    }
}

std::string describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::boolean:
            return v.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Value::value_t::number_integer:
            return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
        case Value::value_t::number_unsigned:
            return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
        case Value::value_t::number_float:
            return "floating point `" + float_text(v.get<double>()) + "`";
        case Value::value_t::string:
            return "string " + quote_text(v.get_ref<const std::string&>());
        case Value::value_t::array:
            return "sequence";
        case Value::value_t::object:
            return "map";
        default:
            return "a value JSON does not have";
    }
}

std::string invalid_type(const Value& found, std::string_view expected) {
    return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

Result<void> decode(const Value& v, std::string& out) {
    if (!v.is_string()) return fail(invalid_type(v, "a string"));
    out = v.get_ref<const std::string&>();
    return {};
}

namespace {

// Integers of either sign as nlohmann keeps them; floats are a type error,
// out-of-range integers a value error.
Result<std::uint64_t> unsigned_in(const Value& v, std::uint64_t max, std::string_view expected) {
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > max) return fail("invalid value: " + describe(v) + ", expected " + std::string(expected));
        return n;
    }
    if (v.is_number_integer()) {
        // Only "-0" comes here with a value that fits.
        auto n = v.get<std::int64_t>();
        if (n < 0) return fail("invalid value: " + describe(v) + ", expected " + std::string(expected));
        return static_cast<std::uint64_t>(n);
    }
    return fail(invalid_type(v, expected));
}

}  // namespace

Result<void> decode(const Value& v, std::uint32_t& out) {
    auto n = unsigned_in(v, 0xFFFFFFFFu, "u32");
    if (!n) return fail(std::move(n.error()));
    out = static_cast<std::uint32_t>(*n);
    return {};
}

Result<void> decode(const Value& v, std::uint64_t& out) {
    auto n = unsigned_in(v, ~std::uint64_t{0}, "u64");
    if (!n) return fail(std::move(n.error()));
    out = *n;
    return {};
}

Result<void> decode(const Value& v, bool& out) {
    if (!v.is_boolean()) return fail(invalid_type(v, "a boolean"));
    out = v.get<bool>();
    return {};
}

Result<void> decode(const Value& v, std::filesystem::path& out) {
    if (!v.is_string()) return fail(invalid_type(v, "path string"));
    const auto& s = v.get_ref<const std::string&>();
    out = std::filesystem::path(std::u8string(s.begin(), s.end()));
    return {};
}

Record::Record(const Value& value, std::string_view what, std::size_t field_count, RecordForm form)
    : value_(value), what_(what), field_count_(field_count) {
    bool array_ok = form == RecordForm::object_or_array && value.is_array();
    if (!value.is_object() && !array_ok) {
        error_ = invalid_type(value, what_);
    } else if (array_ok && value.size() > field_count_) {
        error_ = "invalid length " + std::to_string(value.size()) + ", expected " + what_ + " with " +
                 std::to_string(field_count_) + (field_count_ == 1 ? " element" : " elements");
    }
}

const Value* Record::next(std::string_view key, bool needed) {
    std::size_t index = index_++;
    if (error_) return nullptr;
    if (value_.is_array()) {
        if (index < value_.size()) return &value_[index];
        if (needed)
            error_ = "invalid length " + std::to_string(value_.size()) + ", expected " + what_ + " with " +
                     std::to_string(field_count_) + (field_count_ == 1 ? " element" : " elements");
        return nullptr;
    }
    for (const auto& [k, v] : value_.get_ref<const Value::object_t&>())
        if (k == key) return &v;
    if (needed) error_ = "missing field `" + std::string(key) + "`";
    return nullptr;
}

void Record::store(Result<void> r) {
    if (!r && !error_) error_ = std::move(r.error());
}

Result<void> Record::finish() {
    // A reader that names fewer or more fields than it declared would read
    // the array form wrongly; catch that in the reader's own tests.
    if (!error_ && index_ != field_count_)
        return fail(what_ + ": the reader named " + std::to_string(index_) + " fields, not " +
                    std::to_string(field_count_));
    if (error_) return fail(std::move(*error_));
    return {};
}

}  // namespace kalv::json
