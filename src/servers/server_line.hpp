// The server line "address:port fingerprint" that names a server directly,
// and its parser. Writing the line into the game's state files is elsewhere.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

struct ServerLine {
    std::string address;      // as typed: host, ":" and port (IPv6 hosts may keep their brackets)
    std::string fingerprint;  // 64 lower-case hex digits: SHA-256 of the server certificate
    std::string ticket;       // the list's resolve ticket; empty when typed or pasted
    bool operator==(const ServerLine&) const = default;
};

// The first non-empty line that is not a "#" comment (lines trimmed of
// Unicode white space), as a server line: two words, "host:port" with a
// port of 1 to 65535 (an optional "+" kept as typed) and 64 hexadecimal
// digits (returned lower-cased). The error is the message of the first rule
// broken, in both languages.
std::expected<ServerLine, Bilingual> check_server_line(std::string_view text);

// check_server_line with the message in the current language.
Result<ServerLine> parse_server_line(std::string_view text);

}  // namespace kalv
