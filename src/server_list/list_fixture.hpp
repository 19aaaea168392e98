// The offline list switch: KALV_LIST_FIXTURE names a file holding one
// fixture record, read once on first use and kept for the life of the
// process. Reading it never fails; anything but a readable fixture means no
// offline list. list_fixture_from is the pure rule, for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server_list/records.hpp"

namespace kalv {

// The offline list named by KALV_LIST_FIXTURE, or none (unset, unreadable,
// over the size cap, not UTF-8, or not a fixture record).
const std::optional<Fixture>& list_fixture();

// Size cap of the fixture file; a larger file counts as no fixture.
inline constexpr std::uint64_t fixture_size_cap = 16u << 20;

std::optional<Fixture> list_fixture_from(const std::optional<std::string>& path);

}  // namespace kalv
