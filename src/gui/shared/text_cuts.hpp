// Character-level text routines the screens share: cutting a text by
// characters (Unicode scalar values, not bytes), taking its leading digits,
// keeping its first printable characters, the upper-case form of one
// character, and the text typed during one frame. Pure; no measuring or
// drawing (widths come from the toolkit).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kalv {

// The number of bytes the first n characters of the text take (all of it
// when it has n or fewer); a broken UTF-8 byte counts as one character.
std::size_t first_chars_length(std::string_view text, std::size_t n);

// The ASCII digits 0 to 9 at the start of the text (empty when it starts
// otherwise); any other character, a non-ASCII digit too, ends the run.
std::string leading_digits(std::string_view text);

// The text without its first n characters; empty when it has n or fewer.
// Invalid UTF-8 is replaced by U+FFFD first.
std::string skip_chars(std::string_view text, std::size_t n);

// The first n characters that are not control characters (U+0000..U+001F,
// U+007F..U+009F), in order; control characters are dropped and not counted.
std::string first_printable(std::string_view text, std::size_t n);

// The full upper-case form of one character (one to three characters: the
// German sharp s gives "SS"), by the language-neutral rules. A value that is
// no Unicode scalar gives U+FFFD.
std::string upper_text(char32_t character);

// The characters typed during one frame, in order, as UTF-8; a value that is
// no Unicode scalar (a lone surrogate from a 16-bit input queue) becomes
// U+FFFD so the result is always valid UTF-8.
std::string typed_text(std::span<const char32_t> typed);

}  // namespace kalv
