// Text helpers over UTF-8 strings: validity, replacement of invalid bytes,
// Unicode white-space trimming, ASCII and full Unicode lower-casing,
// dropping control characters from shown texts, and joining parts. Pure functions; no I/O, no
// locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::text {

bool is_valid_utf8(std::string_view bytes);

// The bytes as UTF-8 with every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// Decodes valid UTF-8 into code points; nullopt when the bytes are invalid.
std::optional<std::u32string> decode_utf8(std::string_view bytes);
std::string encode_utf8(std::u32string_view points);
void append_utf8(std::string& out, char32_t point);

// Unicode White_Space property (U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
bool is_unicode_space(char32_t point);

// Removes Unicode white space at both ends. Invalid UTF-8 is kept as it is
// (only whole white-space characters at the ends are removed).
std::string_view trim(std::string_view s);
// Only the ASCII blanks of JSON and the console: space, tab, CR, LF.
std::string_view trim_ascii(std::string_view s);

std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);
// Full Unicode lower-case mapping (invalid UTF-8 is replaced first).
std::string unicode_lower(std::string_view s);

bool starts_with_ascii_ci(std::string_view s, std::string_view prefix);
bool equals_ascii_ci(std::string_view a, std::string_view b);

// Number of code points in valid UTF-8 (invalid bytes count one each).
std::size_t char_count(std::string_view s);

// Control characters U+0000..U+001F and U+007F..U+009F.
inline bool is_control(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The characters of the text that are not control characters, stopping after
// n kept characters. Invalid UTF-8 is replaced by U+FFFD first.
std::string keep_printable(std::string_view s, std::size_t n);
// keep_printable, then white space trimmed at both ends.
std::string clean_text(std::string_view s, std::size_t n);

// The parts in order with `separator` between each two.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace kalv::text
