// Server codes: parsing, formatting and the derivation of a long code from a
// certificate. See codes.hpp for the contract.
#include "net/kalv_list/codes.hpp"

#include <array>
#include <cstdint>

#include "build_constants.hpp"
#include "util/hex.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

// The label that separates code digests from every other hash of the list
// protocol; the zero byte belongs to it.
constexpr std::string_view code_label{"kalv list code 1\0", 17};

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool all_hex(std::string_view s) {
    for (char c : s)
        if (!is_hex_digit(c)) return false;
    return true;
}

}  // namespace

std::optional<std::string> parse_long_code(std::string_view text) {
    std::string lower = text::unicode_lower(text::trim(text));
    if (lower.size() <= 3 || !lower.starts_with("kalv")) return std::nullopt;
    std::string symbols = normalise_code_symbols(std::string_view(lower).substr(4));
    if (symbols.size() != long_code_symbols) return std::nullopt;
    for (char c : symbols)
        if (long_code_alphabet.find(c) == std::string_view::npos) return std::nullopt;
    return format_long_code(symbols);
}

std::optional<std::string> parse_short_code(std::string_view text) {
    std::string code = text::ascii_lower(text::trim(text));
    if (code.size() != short_code_length) return std::nullopt;
    for (char c : code)
        if (short_code_alphabet.find(c) == std::string_view::npos) return std::nullopt;
    return code;
}

std::string format_long_code(std::string_view symbols) {
    std::string out = "kalv";
    for (std::size_t group = 0; group < 5 && group * 4 < symbols.size(); ++group) {
        out += '-';
        out += symbols.substr(group * 4, 4);
    }
    return out;
}

std::string normalise_code_symbols(std::string_view text) {
    // Byte by byte is character by character here: every byte this looks at
    // is ASCII, and ASCII bytes never occur inside a multi-byte character.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case ' ':
            case '-':
            case '_':
                break;
            case 'i':
            case 'l':
                out += '1';
                break;
            case 'o':
                out += '0';
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<std::string> code_for_certificate(std::string_view fingerprint,
                                                std::string_view salt) {
    std::string fp = text::ascii_lower(text::trim(fingerprint));
    if (fp.size() != 64 || !all_hex(fp)) return std::nullopt;
    std::string salt_hex = text::ascii_lower(text::trim(salt));
    if (!is_hex32(salt_hex)) return std::nullopt;
    std::optional<std::string> salt_bytes = hex_decode(salt_hex);
    if (!salt_bytes) return std::nullopt;

    std::string message;
    message.reserve(code_label.size() + fp.size() + 1 + salt_bytes->size());
    message += code_label;
    message += fp;
    message += '\0';
    message += *salt_bytes;
    std::array<std::uint8_t, 32> digest = sha256(message);

    // The first 100 bits, most significant bit of byte 0 first, in groups
    // of five. Bit k of the stream is bit (7 - k % 8) of byte k / 8.
    std::string symbols;
    symbols.reserve(long_code_symbols);
    for (std::size_t group = 0; group < long_code_symbols; ++group) {
        unsigned value = 0;
        for (std::size_t k = group * 5; k < group * 5 + 5; ++k)
            value = (value << 1) | ((static_cast<unsigned>(digest[k / 8]) >> (7 - k % 8)) & 1u);
        symbols += long_code_alphabet[value];
    }
    return format_long_code(symbols);
}

bool is_hex32(std::string_view text) { return text.size() == 32 && all_hex(text); }

std::string share_link(std::string_view text) {
    std::optional<std::string> code = parse_short_code(text);
    std::string link = "https://";
    link += build::list_web_host;
    link += "/s/";
    link += code ? std::string_view(*code) : text;
    return link;
}

}  // namespace kalv
