// Measures the "already in place" check of a large carried module: a
// 48 MiB image (pseudo-random bytes after "MZ") is installed once into a
// temporary folder, then install_module_file is timed while the file holds
// the image (the image's digest is checked, the file is compared with it,
// nothing is written).
// Beside it, in the same run, one bare SHA-256 of the same bytes through
// GnuTLS (the fastest the machine offers) and through nettle, so the check's
// cost reads as a multiple of one digest (the goal: two at most, one digest
// and one read). Not a test: it exits 1 only when the install itself goes
// wrong.
#include <gnutls/crypto.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "main/module_install.hpp"
#include "util/hex.hpp"
#include "support/temp_dir.hpp"

namespace {

constexpr std::size_t image_size = std::size_t{48} << 20;
constexpr int rounds = 5;

std::string make_image() {
    std::string image(image_size, '\0');
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    for (char& c : image) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = static_cast<char>(state >> 56);
    }
    image[0] = 'M';
    image[1] = 'Z';
    return image;
}

template <class F>
double best_ms(F&& run) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

double mib_per_s(std::size_t bytes, double ms) { return (static_cast<double>(bytes) / (1 << 20)) / (ms / 1000.0); }

}  // namespace

int main() {
    const std::string image = make_image();
    const std::string digest = kalv::sha256_hex(image);
    kalv::test::TempDir dir;
    const std::filesystem::path target = dir / "mods" / "kalv" / "kalv.dll";
    kalv::ProcessLister nothing_running = [] { return kalv::Result<std::vector<std::string>>{}; };

    auto first = kalv::install_module_file(target, image, digest, nothing_running);
    if (!first || !*first) {
        std::fprintf(stderr, "first install failed: %s\n", first ? "reported in place" : first.error().c_str());
        return 1;
    }

    std::uint8_t sink[SHA256_DIGEST_SIZE];
    const double fastest = best_ms([&] { gnutls_hash_fast(GNUTLS_DIG_SHA256, image.data(), image.size(), sink); });
    const double raw = best_ms([&] {
        sha256_ctx ctx;
        sha256_init(&ctx);
        sha256_update(&ctx, image.size(), reinterpret_cast<const std::uint8_t*>(image.data()));
        sha256_digest(&ctx, sizeof sink, sink);
    });
    bool all_in_place = true;
    const double check = best_ms([&] {
        auto again = kalv::install_module_file(target, image, digest, nothing_running);
        all_in_place = all_in_place && again && !*again;
    });
    if (!all_in_place) {
        std::fprintf(stderr, "a second install did not find the module in place\n");
        return 1;
    }

    std::printf("image: %zu MiB, best of %d runs\n", image_size >> 20, rounds);
    std::printf("reference, bare SHA-256 (GnuTLS): %8.1f ms  %7.1f MiB/s\n", fastest, mib_per_s(image_size, fastest));
    std::printf("bare SHA-256 (nettle):             %8.1f ms  %7.1f MiB/s\n", raw, mib_per_s(image_size, raw));
    std::printf("install_module_file in place:      %8.1f ms  %7.1f MiB/s of image\n", check,
                mib_per_s(image_size, check));
    std::printf("in-place check / one digest: %.2fx (goal <= 2x)\n", check / fastest);
    return 0;
}
