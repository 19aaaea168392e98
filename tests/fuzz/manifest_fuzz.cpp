// libFuzzer target for the update manifest reader, which reads bytes from
// the update host before and after their signature is known to be good. The
// input is read as the unsigned claim, as the manifest, and its first line
// as a version; a manifest that reads must write back to a text that reads
// to the same record. Crashes, sanitizer reports and hangs are the findings.
// fuzz-sources: src/update/manifest.cpp src/util/json.cpp src/util/text.cpp
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "update/manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto claim = kalv::read_claim(bytes)) (void)kalv::parse_version(claim->version);
    (void)kalv::parse_version(bytes.substr(0, bytes.find('\n')));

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
