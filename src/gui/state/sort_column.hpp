// The columns the saved servers' tabs sort by, named. The public list is
// sorted by the list service (by name or by players), not by these; no file
// stores them.
#pragma once

#include <cstdint>

namespace kalv {

enum class SortColumn : std::uint8_t { Name, Latency, Players };

}  // namespace kalv
