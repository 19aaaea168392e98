// The rule behind the offline list switch: the file the variable names,
// read whole up to fixture_size_cap, must be UTF-8 and hold one fixture
// record; anything else means no offline list, silently. The once-per-process
// caching is in switches.cpp.
#include "main/switches.hpp"

#include <filesystem>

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

}  // namespace kalv
