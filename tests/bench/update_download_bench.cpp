// Measures the update download's read rate against curl: a 20 MiB file on
// the loopback HTTPS test host is fetched through the update client (one
// GET, the body read 256 KiB at a time, as download_update reads it) and by
// the curl program fetching the same file from the same host, trusting the
// same root. Prints both rates and their ratio (update / curl; about 1 is
// the goal, the connection's own pace). Not a test: it exits 1 only when a
// download goes wrong.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "support/https_host.hpp"
#include "support/temp_dir.hpp"
#include "update/install.hpp"
#include "update/update_http.hpp"

namespace {

constexpr std::size_t file_size = std::size_t{20} << 20;
constexpr int rounds = 5;

double mib_per_s(std::size_t bytes, double ms) { return (static_cast<double>(bytes) / (1 << 20)) / (ms / 1000.0); }

template <class F>
double best_ms(F&& run) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (!run()) return -1;
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main() {
    using namespace kalv;
    const std::string body(file_size, 'k');
    test::HttpsHost host([&](const test::HttpsRequest&) { return test::HttpsReply{200, body, {}, {}}; });
    const std::string url = host.base() + "/kalv/stable/download/v0.3.0/kalv-linux-x86_64";
    const UpdateTrust trust{host.ca_file()};

    const double ours = best_ms([&] {
        auto answer = update_get(url, download_limits, trust);
        if (!answer || answer->status() != 200) return false;
        auto buffer = std::make_unique<char[]>(download_buffer_size);
        std::size_t got = 0;
        while (true) {
            auto n = answer->read(buffer.get(), download_buffer_size);
            if (!n) return false;
            if (*n == 0) break;
            got += *n;
        }
        return got == file_size;
    });
    const double theirs = best_ms([&] {
        test::RunResult r = test::run_program(
            "/usr/bin/curl", {"-s", "-f", "--cacert", host.ca_file().string(), "-o", "/dev/null", "-w", "%{size_download}", url});
        return r.exit_code == 0 && r.out == std::to_string(file_size);
    });
    if (ours < 0 || theirs < 0) {
        std::fprintf(stderr, "a download failed\n");
        return 1;
    }
    std::printf("update download of %zu MiB over loopback HTTPS (best of %d):\n", file_size >> 20, rounds);
    std::printf("  update client: %8.1f ms  %8.1f MiB/s\n", ours, mib_per_s(file_size, ours));
    std::printf("  curl program:  %8.1f ms  %8.1f MiB/s\n", theirs, mib_per_s(file_size, theirs));
    std::printf("  rate ratio (update / curl): %.2f\n", theirs / ours);
    return 0;
}
