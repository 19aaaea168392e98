// The list's proof of work: a counter such that SHA-256 of the work label,
// the request's work text and the counter (8 bytes little-endian) starts
// with at least `difficulty` zero bits. The search hashes the fixed prefix
// once and only the counter per try, so it runs at the machine's raw
// SHA-256 speed. What the work text is belongs to each request.
#pragma once

#include <cstdint>
#include <string_view>

namespace kalv {

inline constexpr std::string_view work_label{"kalv list work 1\0", 17};

// Leading zero bits of a 32-byte digest, from the top bit of byte 0.
unsigned leading_zero_bits(const std::uint8_t* digest32);

bool work_passes(std::string_view work_text, std::uint64_t counter, std::uint32_t difficulty);

// The first counter from 0 upwards that passes.
std::uint64_t find_work(std::string_view work_text, std::uint32_t difficulty);

}  // namespace kalv
