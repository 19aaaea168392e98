// One server as the list screens show it, whatever it came from (a list row,
// a look-up, a saved server, the local network): everything the table, the
// server page, the result card, the breadcrumb and the favourite star read.
// Built fresh from the window state each time it is needed; nothing here is
// stored and nothing here draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kalv {

// What the last status query of the server said, as far as the card cares.
enum class CardStatus : std::uint8_t {
    NoAnswer,  // a status query failed
    Answered,
    NotAsked,
};

// Where the server was found.
enum class CardOrigin : std::uint8_t {
    LocalNetwork,  // answered on the local network
    ThisPc,        // answered on this PC
    Remote,        // listed, or a saved server
};

struct ServerCard {
    std::string key;          // the long code, a local key or a saved address
    std::string code;         // long server code; empty for local and bare saved lines
    std::string short_code;   // 6-character short code; may be empty
    std::string address;      // "host:port" of a bare saved line or a local server
    std::string fingerprint;  // 64 hex digits, same cases as `address`
    std::string name;
    std::string description;
    std::vector<std::string> tags;
    std::string language;  // language tag; empty: not given
    std::string entry;     // access mode: "open", "line", "staff", "local", "discord", "approval" or another
    std::string discord;   // Discord invite link
    std::vector<std::string> player_names;  // from a status answer
    std::optional<std::uint32_t> ping_ms;   // round trip of the last status answer
    std::uint64_t last_access = 0;          // Unix seconds of the last join; 0 = never
    std::uint32_t players = 0;
    std::uint32_t declared = 0;     // players the server itself claims
    std::uint32_t max_players = 0;  // 0 = not given
    std::uint32_t build = 0;        // the server's game build
    bool version_ok = false;        // the server's version is ours
    bool official = false;
    bool lookalike = false;      // the list flags the name as looking like another server's
    bool counts_known = false;   // players and max_players mean something
    bool favourite = false;      // starred by the player
    CardStatus status = CardStatus::NotAsked;
    CardOrigin origin = CardOrigin::Remote;
    bool operator==(const ServerCard&) const = default;
};

}  // namespace kalv
