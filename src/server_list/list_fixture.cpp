// The rule behind the offline list switch: the file the variable names,
// read whole up to fixture_size_cap, must be UTF-8 and hold one fixture
// record; anything else means no offline list, silently.
#include "server_list/list_fixture.hpp"

#include <filesystem>

#include "platform/env.hpp"
#include "platform/files.hpp"
#include "util/text.hpp"

namespace kalv {

std::optional<Fixture> list_fixture_from(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    // An unbounded read of whatever the variable names could exhaust memory;
    // a file over the cap is treated like an unreadable one.
    auto bytes = platform::read_file_limited(std::filesystem::path(*path), fixture_size_cap);
    if (!bytes || !text::is_valid_utf8(*bytes)) return std::nullopt;
    auto fixture = read_fixture(*bytes);
    if (!fixture) return std::nullopt;
    return std::move(*fixture);
}

// A function-local static gives the one-time, thread-safe initialisation.
const std::optional<Fixture>& list_fixture() {
    static const std::optional<Fixture> value = list_fixture_from(platform::get_env("KALV_LIST_FIXTURE"));
    return value;
}

}  // namespace kalv
