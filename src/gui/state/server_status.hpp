// What the window keeps of one server's status query: in flight, failed with
// its text, or answered with what the screens show. Plain data; the query
// itself runs on a worker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/result.hpp"

namespace kalv {

struct ServerStatus {
    std::optional<std::string> name;  // the name the server reports, if any
    std::string description;
    std::vector<std::string> tags;
    std::vector<std::string> player_names;
    std::uint32_t players = 0;
    std::uint32_t slots = 0;
    std::uint32_t ping_ms = 0;
    bool operator==(const ServerStatus&) const = default;
};

// No value: the query is in flight. An error: it failed with that text.
using StatusEntry = std::optional<Result<ServerStatus>>;

}  // namespace kalv
