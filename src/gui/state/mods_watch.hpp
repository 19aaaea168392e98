// The record of the watch that brings set-aside mods back once the game that
// needed them has closed. A record only; the watch step and bringing the
// mods back are mods_return.hpp's.
#pragma once

#include <optional>

#include "gui/state/instant.hpp"

namespace kalv {

struct ModsWatch {
    Instant started_at{};                 // when the launch set the mods aside
    std::optional<Instant> last_check_at;  // the last look for a running runner
    bool seen_running = false;             // a runner was seen running since
    bool operator==(const ModsWatch&) const = default;
};

}  // namespace kalv
