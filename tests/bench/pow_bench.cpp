// Proof-of-work speed against the machine's raw SHA-256 speed, in the same
// run: find_work over a resolve-sized work text, and a plain loop that
// hashes the same whole message (label, text, counter) once per counter.
// The search should run at least as fast as the plain loop.
//
//   pow_bench [difficulty] (default 22)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nettle/sha2.h>
#include <string>

#include "net/kalv_list/work.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned difficulty = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 22;
    const std::string key(64, 'a');
    std::uint64_t hashes = 0;
    const auto start = std::chrono::steady_clock::now();
    int rounds = 0;
    while (rounds < 64 && (rounds < 4 || seconds_since(start) < 3.0)) {
        const std::string text = "kalv-1234-abcd-efgh-jkmn-pqrs|" + key + "|" + std::to_string(1700000000 + rounds);
        hashes += kalv::find_work(text, difficulty) + 1;
        ++rounds;
    }
    const double work_seconds = seconds_since(start);
    const double work_rate = static_cast<double>(hashes) / work_seconds;

    // The plain loop: the whole message hashed from scratch per counter.
    const std::string text = "kalv-1234-abcd-efgh-jkmn-pqrs|" + key + "|1700000000";
    std::string message(kalv::work_label);
    message += text;
    message.append(8, '\0');
    std::uint8_t* counter_at = reinterpret_cast<std::uint8_t*>(message.data()) + message.size() - 8;
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    unsigned sink = 0;
    const auto plain_start = std::chrono::steady_clock::now();
    for (std::uint64_t c = 0; c < hashes; ++c) {
        for (int i = 0; i < 8; ++i) counter_at[i] = static_cast<std::uint8_t>(c >> (8 * i));
        sha256_ctx ctx;
        sha256_init(&ctx);
        sha256_update(&ctx, message.size(), reinterpret_cast<const std::uint8_t*>(message.data()));
        sha256_digest(&ctx, sizeof digest, digest);
        sink += digest[0];
    }
    const double plain_seconds = seconds_since(plain_start);
    const double plain_rate = static_cast<double>(hashes) / plain_seconds;

    std::printf("difficulty %u, %d searches, %llu hashes (checksum %u)\n", difficulty, rounds,
                static_cast<unsigned long long>(hashes), sink);
    std::printf("find_work      %.2f Mhash/s\n", work_rate / 1e6);
    std::printf("plain SHA-256  %.2f Mhash/s (same message, %zu bytes)\n", plain_rate / 1e6, message.size());
    std::printf("ratio          %.2f\n", work_rate / plain_rate);
    return 0;
}
