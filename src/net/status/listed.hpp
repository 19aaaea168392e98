// The record in which a game server describes itself, both in its answer to
// a status query and in its reply to a local-network search: `Listed`, which
// carries the fields of `Listing` at its own level of the JSON object.
// Decoding is strict about the known fields (exact names, exact JSON types,
// integers in range, each at most once, required ones present) and skips
// every other field whatever its value. How `join` is filled in belongs to
// the receivers; this file only reads the record and derives the player
// count to show. No I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv {

struct Listing {
    std::string name;
    std::string description;                 // empty when not sent
    std::vector<std::string> tags;           // empty when not sent
    std::optional<std::string> address;      // absent when not sent or null
    std::uint16_t port = 0;
    std::vector<std::string> players;        // player names; empty when not sent
    std::optional<std::uint32_t> player_count;  // absent when not sent or null
    std::uint32_t max_players = 0;
    std::string fingerprint;                 // as sent; receivers check its form
    std::uint32_t version = 0;
    bool operator==(const Listing&) const = default;
};

struct Listed {
    std::string key;
    std::string join;        // replaced by the receiver with where it reached the server
    std::uint64_t seen = 0;
    Listing listing;
    bool operator==(const Listed&) const = default;
};

// One JSON object (only JSON white space may follow it). The error says
// what made the record invalid; callers skip such records without a word.
Result<Listed> decode_listed(std::string_view json);

// The players to show: the names listed when no count is given; otherwise
// the count capped at the maximum, but never fewer than the names listed.
std::uint64_t shown_players(const Listing& listing);

}  // namespace kalv
