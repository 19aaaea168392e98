// The server line "address:port fingerprint" that names a server directly,
// and its parser. Writing the line into the game's state files is elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kalv {

struct ServerLine {
    std::string address;      // as typed: host, ":" and port (IPv6 hosts may keep their brackets)
    std::string fingerprint;  // 64 lower-case hex digits: SHA-256 of the server certificate
    std::string ticket;       // the list's resolve ticket; empty when typed or pasted
    bool operator==(const ServerLine&) const = default;
};

// The first non-empty line that is not a "#" comment, as a server line; the
// error is the player-facing text of the first rule it breaks.
Result<ServerLine> parse_server_line(std::string_view text);

}  // namespace kalv
