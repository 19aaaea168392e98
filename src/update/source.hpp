// The build-time facts shared by self-update and the version line: the
// running version, the update host's user agent, and the update source
// (host base address and the release signer's key). No source: updates off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalv {

inline constexpr std::string_view running_version = "0.2.2";
inline constexpr std::string_view update_user_agent = "kalv-app/0.2.2";

struct UpdateSource {
    std::string base;  // "https://host[:port]", no path, no trailing "/"
    std::string key;   // 64 lower-case hex digits: the Ed25519 public key
};

// From the build's constants.
std::optional<UpdateSource> update_source();
// The rule itself, for any pair of constants.
std::optional<UpdateSource> update_source_from(std::string_view base, std::string_view key);

}  // namespace kalv
