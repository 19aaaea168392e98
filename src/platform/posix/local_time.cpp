// UTC to local time through the C library's zone rules (TZ or
// /etc/localtime).
#include "platform/local_time.hpp"

#include <ctime>
#include <limits>

namespace kalv::platform {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the year before, which puts the leap day at the
    // year's end.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 becomes year 1969: era 4, yoe 369, doy 306, doe 135080. 4 * 146097 + 135080 is
    // 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

}  // namespace

std::optional<CivilTime> utc_to_local(const CivilTime& utc) {
    const std::int64_t seconds =
        days_from_civil(utc.year, utc.month, utc.day) * 86400 + utc.hour * 3600 + utc.minute * 60 + utc.second;
    // Matters where time_t is narrower than 64 bits; the cast below would change the value.
    if (seconds > std::numeric_limits<std::time_t>::max() || seconds < std::numeric_limits<std::time_t>::min())
        return std::nullopt;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::nullopt;
    CivilTime out;
    // tm_year counts from 1900 and tm_mon from 0.
    out.year = std::int64_t(local.tm_year) + 1900;
    out.month = unsigned(local.tm_mon + 1);
    out.day = unsigned(local.tm_mday);
    out.hour = unsigned(local.tm_hour);
    out.minute = unsigned(local.tm_min);
    out.second = unsigned(local.tm_sec);
    return out;
}

}  // namespace kalv::platform
