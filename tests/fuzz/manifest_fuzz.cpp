// libFuzzer target for the update manifest reader, which reads bytes from
// the update host before and after their signature is known to be good. The
// input is read as the unsigned claim, as the manifest, and its first line
// as a version; a manifest that reads must write back to a text that reads
// to the same record; this system's member is read from it too. Crashes,
// sanitizer reports and hangs are the findings.
// fuzz-sources: src/update/manifest.cpp src/update/source.cpp src/util/json.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/manifest.hpp"

// The build's slots (the program's come from the build; this target is a
// build of its own, with updates off).
namespace kalv::build {
extern const volatile char version_slot[64];
extern const volatile char update_base_slot[320];
extern const volatile char update_key_slot[96];
extern const volatile char update_roots_slot[1100];
const volatile char version_slot[64] = "kalv-slot-version:0.2.2";
const volatile char update_base_slot[320] = "kalv-slot-update-base:";
const volatile char update_key_slot[96] = "kalv-slot-update-key:";
const volatile char update_roots_slot[1100] = "kalv-slot-update-roots:";
}  // namespace kalv::build

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto claim = kalv::read_claim(bytes)) (void)kalv::parse_version(claim->version);
    (void)kalv::parse_version(bytes.substr(0, bytes.find('\n')));
    (void)kalv::read_release_asset(bytes, "linux-x86_64");

    auto manifest = kalv::read_manifest(bytes);
    if (!manifest) return 0;
    kalv::json::Value v = kalv::json::Value::object();
    v["format"] = manifest->format;
    v["channel"] = manifest->channel;
    v["version"] = manifest->version;
    v["asset"] = manifest->asset;
    v["sha256"] = manifest->sha256;
    v["size"] = manifest->size;
    v["published"] = manifest->published;
    v["expires"] = manifest->expires;
    auto text = kalv::json::dump(v);
    if (!text) std::abort();
    auto again = kalv::read_manifest(*text);
    if (!again || !(*again == *manifest)) std::abort();
    (void)kalv::is_newer_version(manifest->version);
    return 0;
}
