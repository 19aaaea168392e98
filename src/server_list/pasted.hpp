// What a pasted or typed text names: a server code (long or short, bare or
// inside a kalv:// or share link), a code still being typed, a direct
// "address:port fingerprint" line, or just search words. One pass, no
// network: looking a code up, joining and searching are the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace kalv {

namespace pasted {

// Not a server reference: search words.
struct Text {
    bool operator==(const Text&) const = default;
};

// A short code in lower case, or a long code in canonical form.
struct Code {
    std::string code;
    bool operator==(const Code&) const = default;
};

// A long code being typed: `typed` symbols of the `needed` ones so far.
struct PartialCode {
    std::uint32_t typed = 0;
    std::uint32_t needed = 20;
    bool operator==(const PartialCode&) const = default;
};

// A server named directly.
struct ServerLine {
    std::string address;      // host, ":" and port, as typed
    std::string fingerprint;  // 64 lower-case hex digits
    bool operator==(const ServerLine&) const = default;
};

}  // namespace pasted

using PastedInput = std::variant<pasted::Text, pasted::Code, pasted::PartialCode, pasted::ServerLine>;

// Classifies the search box's text or a link. A bare short code counts as
// search words here (six letters are as likely a word); see below.
PastedInput classify_input(std::string_view text);

// As classify_input, except that a text that is a short code on its own
// gives that code: for places where a bare short code must count.
PastedInput classify_code_input(std::string_view text);

// The characters of the text without blanks, "-" and "_", in order (invalid
// UTF-8 read as U+FFFD).
std::u32string code_symbols(std::string_view text);

}  // namespace kalv
