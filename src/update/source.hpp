// The build-time facts shared by self-update and the version line: the
// running version, the update host's user agent, and the update source
// (host base address and the release signer's key). No source: updates off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "build_version.hpp"

namespace kalv {

inline constexpr std::string_view running_version = build::version;
inline constexpr std::string_view update_user_agent = build::user_agent;

struct UpdateSource {
    std::string base;  // "https://host[:port]", no path, no trailing "/"
    std::string key;   // 64 lower-case hex digits: the Ed25519 public key
};

// From the build's constants.
std::optional<UpdateSource> update_source();
// The rule itself, for any pair of constants.
std::optional<UpdateSource> update_source_from(std::string_view base, std::string_view key);

}  // namespace kalv
