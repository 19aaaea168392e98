// Character-level text routines; see text_cuts.hpp.
#include "gui/shared/text_cuts.hpp"

#include <unicode/ustring.h>

#include "util/text.hpp"

namespace kalv {

namespace {

// Cuts and converts UTF-8 text by characters, stepping over continuation bytes so that no cut
// falls inside a valid character. Values that are no Unicode scalar are swapped for the
// replacement character before encoding. Upper-casing goes through UTF-16 because ICU works on it.
constexpr char32_t replacement = 0xFFFD;

bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

std::size_t first_chars_length(std::string_view text, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < n && at < text.size(); ++taken) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte sets the most bytes to take: C3 A9 counts as one character of two bytes,
        // but C3 followed by "A" takes only the C3.
        const std::size_t width = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        std::size_t next = at + 1;
        // Only real continuation bytes belong to the character.
        while (next < text.size() && next < at + width && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        at = next;
    }
    return at;
}

std::string leading_digits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    return std::string(text.substr(0, n));
}

std::string skip_chars(std::string_view text, std::size_t n) {
    // After this repair, each continuation byte belongs to the lead before it, so the loop needs
    // no width check.
    const std::string valid = text::lossy_utf8(text);
    std::size_t at = 0;
    for (std::size_t skipped = 0; skipped < n && at < valid.size(); ++skipped) {
        ++at;  // past the lead byte, then past its continuation bytes
        while (at < valid.size() && (static_cast<unsigned char>(valid[at]) & 0xC0) == 0x80) ++at;
    }
    return valid.substr(at);
}

std::string first_printable(std::string_view text, std::size_t n) { return text::keep_printable(text, n); }

std::string upper_text(char32_t character) {
    if (!is_scalar(character)) character = replacement;
    UChar in[2];
    int32_t in_len = 0;
    if (character < 0x10000) {
        in[in_len++] = static_cast<UChar>(character);
    } else {
        // Splits into a surrogate pair; 0xD7C0 is 0xD800 less 0x10000 >> 10. U+10428 gives D801
        // DC28.
        in[in_len++] = static_cast<UChar>(0xD7C0 + (character >> 10));
        in[in_len++] = static_cast<UChar>(0xDC00 | (character & 0x3FF));
    }
    UChar out[16];
    UErrorCode status = U_ZERO_ERROR;
    // "" is ICU's root locale: no Turkish dotted I or other local rules.
    const int32_t out_len = u_strToUpper(out, 16, in, in_len, "", &status);
    std::string result;
    // If ICU fails or the result does not fit, the character is returned unchanged.
    if (U_FAILURE(status) || out_len > 16) {
        text::append_utf8(result, character);
        return result;
    }
    for (int32_t i = 0; i < out_len; ++i) {
        char32_t c = out[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < out_len) {
            // Joins a pair again: D801 DC00 gives 0x10000 + 0x400 + 0 = U+10400.
            c = 0x10000 + ((c - 0xD800) << 10) + (out[i + 1] - 0xDC00);
            ++i;
        }
        text::append_utf8(result, c);
    }
    return result;
}

std::string typed_text(std::span<const char32_t> typed) {
    std::string out;
    for (char32_t c : typed) text::append_utf8(out, is_scalar(c) ? c : replacement);
    return out;
}

}  // namespace kalv
