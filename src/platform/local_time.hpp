// The PC's time zone: a UTC date and time of day turned into the local one,
// as the system's current zone rules say. Nothing else about clocks.
#pragma once

#include <cstdint>
#include <optional>

namespace kalv::platform {

struct CivilTime {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1..12
    unsigned day = 1;    // 1..31
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    bool operator==(const CivilTime&) const = default;
};

// The local time of a UTC time; none when the system cannot convert it.
std::optional<CivilTime> utc_to_local(const CivilTime& utc);

}  // namespace kalv::platform
