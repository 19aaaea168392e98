// The two game-side modules carried inside the program, with the digests the
// build computed for them, and the integrity check run before any install.
// Installing them into a runner's folders is not here.
#pragma once

#include <string_view>

#include "util/result.hpp"

namespace kalv {

struct CarriedImage {
    std::string_view bytes;   // the whole image, beginning with "MZ"
    std::string_view digest;  // 64 lower-case hex digits, SHA-256 of bytes
};

// Defined by the build (the generated carried_images source).
CarriedImage carried_client_image();  // installed as kalv.dll
CarriedImage carried_host_image();    // installed as kalv_host.dll

// Success when the image starts with "MZ" and its SHA-256 equals the digest;
// otherwise the damaged-copy text in the current language.
Result<void> verify_carried_image(std::string_view image, std::string_view digest);
// The client image, then the host image; the first failure.
Result<void> verify_carried_images();

}  // namespace kalv
