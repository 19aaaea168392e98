// Measures the classification of one large runner program: writes a
// 300 MiB "mirn.exe" into a temporary folder (pseudo-random bytes, or a
// sparse file with --sparse), puts "MIRN_MODS" near its end, classifies it
// once, then times the content scan against its reference, a plain read of
// the same cached file through a 128 KiB buffer (what cat does), taking
// turns, five of each, and prints both medians and their ratio, with the
// peak resident memory of the process. Not a test: it asserts nothing but
// the kind found, and exits 1 when that is wrong.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "runners/classify.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t file_size = std::uint64_t{300} << 20;
constexpr std::string_view marker = "MIRN_MODS";
constexpr std::uint64_t marker_at = file_size - 4096;

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

bool write_program(const fs::path& program, bool sparse) {
    std::ofstream out(program, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    if (sparse) {
        out.close();
        std::error_code ec;
        fs::resize_file(program, file_size, ec);
        if (ec) return false;
        out.open(program, std::ios::binary | std::ios::in | std::ios::out);
    } else {
        // Written in 4 MiB pieces so the writer's own memory stays small.
        std::vector<char> piece(std::size_t{4} << 20);
        std::uint64_t state = 0x9e3779b97f4a7c15ull;
        for (std::uint64_t written = 0; written < file_size; written += piece.size()) {
            for (char& c : piece) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                c = static_cast<char>(state >> 56);
            }
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        }
    }
    out.seekp(static_cast<std::streamoff>(marker_at));
    out.write(marker.data(), static_cast<std::streamsize>(marker.size()));
    out.close();
    return static_cast<bool>(out);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reads the whole file and drops the bytes; false on a read error.
bool plain_read(const fs::path& program) {
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    static std::vector<char> buffer(std::size_t{128} << 10);
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
    }
    ::close(fd);
    return got == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const bool sparse = argc > 1 && std::string_view(argv[1]) == "--sparse";
    std::string pattern = (fs::temp_directory_path() / "kalv-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path folder = pattern;
    const fs::path program = folder / "mirn.exe";

    auto start = std::chrono::steady_clock::now();
    const bool written = write_program(program, sparse);
    const double write_seconds = seconds_since(start);
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", program.c_str());
        fs::remove_all(folder);
        return 2;
    }
    const long rss_before = peak_rss_kib();

    start = std::chrono::steady_clock::now();
    auto first = kalv::classify_runner(program);
    const double cold_seconds = seconds_since(start);

    // Taking turns, so both see the same load on the machine.
    std::vector<double> scans, reads;
    bool scans_right = true;
    for (int round = 0; round < 5; ++round) {
        start = std::chrono::steady_clock::now();
        const kalv::Markers markers = kalv::scan_markers(program);
        scans.push_back(seconds_since(start));
        scans_right = scans_right && markers.scanned && markers.has_opt_in && !markers.has_no_mods;
        start = std::chrono::steady_clock::now();
        if (!plain_read(program)) scans_right = false;
        reads.push_back(seconds_since(start));
    }
    const long rss_after = peak_rss_kib();

    std::error_code ec;
    fs::remove_all(folder, ec);

    const bool right = first && *first == kalv::RunnerKind::mirn_opt_in && scans_right;
    const double scan = median(scans), read = median(reads);
    std::printf("file: 300 MiB %s, marker at byte %llu\n", sparse ? "sparse" : "pseudo-random",
                static_cast<unsigned long long>(marker_at));
    std::printf("write: %.3f s; first classification (file read once before): %.3f s\n", write_seconds,
                cold_seconds);
    std::printf("scan (median of 5): %.3f s, %.0f MiB/s\n", scan, 300.0 / scan);
    std::printf("reference, plain cached read (median of 5): %.3f s, %.0f MiB/s\n", read, 300.0 / read);
    std::printf("scan speed / plain read speed: %.2fx (goal >= 0.5x)\n", read / scan);
    std::printf("peak RSS: %ld KiB before classifying, %ld KiB after\n", rss_before, rss_after);
    std::printf("kind: %s\n", right ? "mirn_opt_in (as expected)" : "WRONG");
    return right ? 0 : 1;
}
