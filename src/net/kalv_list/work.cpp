// Proof of work over nettle's SHA-256 (which uses the CPU's SHA
// instructions where it has them).
#include "net/kalv_list/work.hpp"

#include <nettle/sha2.h>

namespace kalv {

namespace {

// Searches for and checks a counter whose hash has enough leading zero bits. `prefix_context`
// absorbs the label and work text once, `bits_with` finishes a copy of that state for each
// counter, and `find_work` and `work_passes` share both so that they agree on the hash.
sha256_ctx prefix_context(std::string_view work_text) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, work_label.size(), reinterpret_cast<const std::uint8_t*>(work_label.data()));
    sha256_update(&ctx, work_text.size(), reinterpret_cast<const std::uint8_t*>(work_text.data()));
    return ctx;
}

unsigned bits_with(const sha256_ctx& prefix, std::uint64_t counter) {
    std::uint8_t le[8];
    for (int i = 0; i < 8; ++i) le[i] = static_cast<std::uint8_t>(counter >> (8 * i));
    // Works on a copy because finishing the digest changes the context, and the search needs the
    // prefix state again for the next counter.
    sha256_ctx ctx = prefix;
    sha256_update(&ctx, sizeof le, le);
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    return leading_zero_bits(digest);
}

}  // namespace

unsigned leading_zero_bits(const std::uint8_t* digest32) {
    unsigned bits = 0;
    for (int i = 0; i < 32; ++i) {
        if (digest32[i] == 0) {
            bits += 8;
            continue;
        }
        // The byte is not zero here, so the shift ends. A digest starting 00 1F gives 8 + 3 = 11;
        // one of all zero bytes never gets here and gives 256.
        for (std::uint8_t b = digest32[i]; !(b & 0x80); b = static_cast<std::uint8_t>(b << 1)) ++bits;
        break;
    }
    return bits;
}

bool work_passes(std::string_view work_text, std::uint64_t counter, std::uint32_t difficulty) {
    if (difficulty == 0) return true;
    return bits_with(prefix_context(work_text), counter) >= difficulty;
}

std::uint64_t find_work(std::string_view work_text, std::uint32_t difficulty) {
    if (difficulty == 0) return 0;
    const sha256_ctx prefix = prefix_context(work_text);
    // Expect about 2^difficulty tries, some 268 million at 28 bits. The loop has no limit of its
    // own, so callers must bound the difficulty, as `run_work_rounds` does.
    std::uint64_t counter = 0;
    while (bits_with(prefix, counter) < difficulty) ++counter;
    return counter;
}

}  // namespace kalv
