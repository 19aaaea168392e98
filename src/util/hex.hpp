// Lower-case hexadecimal text and SHA-256 digests in that form (through
// GnuTLS, the fastest SHA-256 on the machine). A
// certificate's fingerprint is sha256_hex of its DER bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv {

std::string hex_lower(std::string_view bytes);
std::array<std::uint8_t, 32> sha256(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);
// Decodes hexadecimal digits of either case; nullopt for an odd length or a
// character that is not a digit.
std::optional<std::string> hex_decode(std::string_view hex);

}  // namespace kalv
