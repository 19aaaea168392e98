// The build-time facts shared by self-update and the version line: the
// running version, the update host's user agent, and the update source
// (host base address and the release signer's key). No source: updates off.
// The values are the build's cache variables, kept in slots of the program
// file that are read at run time (cmake/build_identity.cpp.in).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "build_version.hpp"

namespace kalv {

// "0.2.2": the build's version.
std::string_view running_version();
// "kalv-app/" and the running version.
std::string_view update_user_agent();
// The CA file the update client trusts instead of the system's roots, when
// the build names one (a build for tests against a loopback host).
std::optional<std::string> update_roots();

struct UpdateSource {
    std::string base;  // "https://host[:port]", no path, no trailing "/"
    std::string key;   // 64 lower-case hex digits: the Ed25519 public key
};

// From the build's constants.
std::optional<UpdateSource> update_source();
// The rule itself, for any pair of constants.
std::optional<UpdateSource> update_source_from(std::string_view base, std::string_view key);

}  // namespace kalv
