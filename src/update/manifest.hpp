// The release description on the update host: the unsigned first look at
// the manifest (`Claim`), the manifest itself (`Manifest`), the version rule,
// the addresses of a release's files, and the message the release signer
// signs. Reading only: checking a manifest's values and its signature is the
// update check's, fetching and installing are elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/json.hpp"
#include "util/result.hpp"

namespace kalv {

// The one release channel, as it appears in the host's paths.
inline constexpr std::string_view update_channel_path = "kalv/stable";
// The manifest and its signature are read whole up to this size.
inline constexpr std::uint64_t update_file_cap = 16384;
// Largest program file a manifest may announce (256 MiB).
inline constexpr std::uint64_t update_size_limit = 268435456;

// Only the version, read before the signature is known to be good.
struct Claim {
    std::string version;
};

struct Manifest {
    std::string format;           // "kalv-app/1"
    std::string channel;          // "stable"
    std::string version;          // "a.b.c", kept as written (zeros and all)
    std::string asset;            // "kalv.exe"
    std::string sha256;           // the program file's digest, 64 lower-case hex digits
    std::uint64_t size = 0;       // the program file's length in bytes
    std::uint64_t published = 0;  // Unix seconds; read, not checked
    std::uint64_t expires = 0;    // Unix seconds; refused when the clock is later
    bool operator==(const Manifest&) const = default;
};

// The program file of one system other than the manifest's own, listed
// under a member of that system's name beside the eight fields (which a
// reader that knows nothing of it skips): {"asset", "sha256", "size"}.
struct ReleaseAsset {
    std::string asset;
    std::string sha256;
    std::uint64_t size = 0;
    bool operator==(const ReleaseAsset&) const = default;
};

// Every field required; other members skipped; a repeated member fails.
// Also read from an array of the values in field order.
Result<void> decode(const json::Value& value, Claim& out);
Result<void> decode(const json::Value& value, Manifest& out);
// An object only, every field required.
Result<void> decode(const json::Value& value, ReleaseAsset& out);
Result<Claim> read_claim(std::string_view bytes);
Result<Manifest> read_manifest(std::string_view bytes);
// The member of that name of a manifest object; none when the manifest has
// no such member (or is in the array form, which has no room for one).
Result<std::optional<ReleaseAsset>> read_release_asset(std::string_view bytes, std::string_view member);

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
    auto operator<=>(const Version&) const = default;
};

// Exactly three dot-separated pieces of 1 to 9 ASCII digits each.
std::optional<Version> parse_version(std::string_view text);
// Whether the text is a version greater than the running one.
bool is_newer_version(std::string_view text);

// "{base}/kalv/stable/manifest.json".
std::string manifest_url(std::string_view base);
// "{base}/kalv/stable/download/v{version}/{file}"; the version as it stands.
std::string release_file_url(std::string_view base, std::string_view version, std::string_view file);
// "{base}/kalv/stable/{file}": the whole release for one system (the
// platform names its file), for a download by hand.
std::string manual_download_url(std::string_view base, std::string_view file);

// The signed bytes: "Kalv app manifest 1", one zero byte, then the manifest
// file exactly as received.
std::string signed_manifest_message(std::string_view manifest_bytes);

}  // namespace kalv
