#include "main/carried_images.hpp"

#include "util/hex.hpp"
#include "util/bilingual.hpp"

namespace kalv {

Result<void> verify_carried_image(std::string_view image, std::string_view digest) {
    if (image.starts_with("MZ") && sha256_hex(image) == digest) return {};
    return fail(pick_text("Esta copia de Kalv está dañada. Descárgala otra vez.",
                          "This copy of Kalv is damaged. Download it again."));
}

Result<void> verify_carried_images() {
    auto client = carried_client_image();
    if (auto ok = verify_carried_image(client.bytes, client.digest); !ok) return ok;
    auto host = carried_host_image();
    return verify_carried_image(host.bytes, host.digest);
}

}  // namespace kalv
