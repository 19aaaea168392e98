// What a status query gives back: the server descriptions found in the
// answer, in answer order, and how long the handshake took; and the two
// failure texts of the query's own (every other failure carries the text of
// the layer that failed). Plain data; the query itself lives elsewhere.
#pragma once

#include <chrono>
#include <string_view>
#include <vector>

#include "net/status/listed.hpp"

namespace kalv {

struct StatusAnswer {
    std::vector<Listed> listings;  // may be empty: an answer without status lines is no error
    std::chrono::nanoseconds handshake{};
};

// The address resolved to nothing.
inline constexpr std::string_view no_such_address = "no such address";
// The deadline passed before the whole answer was read.
inline constexpr std::string_view no_answer_in_time = "no answer in time";

}  // namespace kalv
