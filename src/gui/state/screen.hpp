// Which screen the window shows: the start screen at one of its steps, the
// server list, or one server's page. A value only; the screens draw
// themselves.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace kalv {

namespace screen {

struct Start {
    std::uint8_t step = 0;  // 0 family choice, 1 searching for runners, 2 setup card
    bool pelta = false;     // the search is for a PELTA runner
    bool operator==(const Start&) const = default;
};

struct List {
    bool operator==(const List&) const = default;
};

struct ServerPage {
    std::string key;  // the server's code, local key or address, or a link text
    bool operator==(const ServerPage&) const = default;
};

}  // namespace screen

using Screen = std::variant<screen::Start, screen::List, screen::ServerPage>;

}  // namespace kalv
