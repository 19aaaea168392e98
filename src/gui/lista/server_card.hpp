// One server as the list screens show it, whatever it came from (a list row,
// a look-up, a saved server, the local network): the fields the search and
// filters read. Built fresh each frame; nothing here is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kalv {

struct ServerCard {
    std::string key;   // the long code, a local key or a saved address
    std::string code;  // long server code; empty for local and bare saved lines
    std::string name;
    std::string description;
    std::vector<std::string> tags;
    std::string language;  // language tag; empty: not given
    std::uint32_t players = 0;
    std::uint32_t declared = 0;
    std::uint32_t max_players = 0;  // 0 = not given
    bool counts_known = false;      // players and max_players mean something
    bool operator==(const ServerCard&) const = default;
};

}  // namespace kalv
