// Bytes from the operating system's cryptographic random source, for keys
// and nonces. Never a seeded or user-space generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kalv::platform {

// Fills the whole buffer; false when the system cannot give random bytes.
// An empty buffer succeeds at once.
bool fill_random(std::span<std::uint8_t> buffer);

}  // namespace kalv::platform
