// Server codes: the long code derived from a certificate fingerprint and a
// salt (so the launcher can check an address the list gives), and the short
// six-character alias that only the list can turn into a long code. Parsing,
// canonical formatting, the derivation from a certificate, and the share
// link. Pure functions, safe on any thread; no network and no messages: a
// text that is not a code gives nothing and the caller picks the words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalv {

// Crockford's Base32 in lower case, in value order (no i, l, o, u).
inline constexpr std::string_view long_code_alphabet = "0123456789abcdefghjkmnpqrstvwxyz";
// The list's alphabet for short codes (no 0, 1, i, l, o; u is allowed).
inline constexpr std::string_view short_code_alphabet = "23456789abcdefghjkmnpqrstuvwxyz";
// Number of symbols in a long code and bytes in a short one.
inline constexpr std::size_t long_code_symbols = 20;
inline constexpr std::size_t short_code_length = 6;

// The canonical long code "kalv-xxxx-xxxx-xxxx-xxxx-xxxx" of any way of
// writing one (any case, blanks, "-" or "_" anywhere after "kalv", i/l/o
// read as 1/1/0), or nothing.
std::optional<std::string> parse_long_code(std::string_view text);

// The short code in lower case, or nothing. Only surrounding white space is
// forgiven: no separators and no i/l/o mapping.
std::optional<std::string> parse_short_code(std::string_view text);

// "kalv-" and the symbol characters in five groups of four. Meant for
// exactly 20 symbols; a shorter text is grouped as far as it goes.
std::string format_long_code(std::string_view symbols);

// Drops blanks, "-" and "_"; reads "i" and "l" as "1" and "o" as "0"; lets
// every other character through (the caller then checks the alphabet).
std::string normalise_code_symbols(std::string_view text);

// The long code a server with this certificate fingerprint (64 hex digits,
// either case) and list salt (32 hex digits) must have, or nothing when
// either is malformed.
std::optional<std::string> code_for_certificate(std::string_view fingerprint,
                                                std::string_view salt);

// Exactly 32 hexadecimal digits of either case, nothing around them.
bool is_hex32(std::string_view text);

// "https://<web host>/s/<code>": the short code in lower case when the text
// is one, otherwise the text unchanged.
std::string share_link(std::string_view text);

}  // namespace kalv
