// Telling which kind of runner a program is: by its file name first, and
// for the names that do not decide alone, by the marker texts found inside
// the program file. Results are cached for the life of the process, first
// result kept, even when the file changes later. Finding runner programs
// and reading their settings is not done here.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <istream>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "runners/kinds.hpp"
#include "runners/marker_search.hpp"
#include "util/bilingual.hpp"
#include "util/result.hpp"

namespace kalv {

// Which marker texts a program file holds. When `scanned` is false (file
// missing, unreadable or too short to search) every other field is false.
struct Markers {
    bool scanned = false;
    bool has_no_mods = false;    // "MIRN_NO_MODS"
    bool has_opt_in = false;     // "MIRN_MODS" (also found inside "MIRN_MODS_DIR")
    bool has_mods_dir = false;   // "MIRN_MODS_DIR"
    bool has_sulbek = false;     // "SULBEK_NO_MODS"
    bool has_wemo = false;       // "WEMO_NO_MODS"
    bool has_regandrel = false;  // both "GANDREL_MODS" and "regandrel"
    bool has_gandrel = false;    // "GANDREL_DATA_DIR" or "GANDREL_HOME"
    bool operator==(const Markers&) const = default;
};

// How much of a program file is read and how. The defaults are the
// launcher's; tests shrink them to reach the edges with small files.
struct ScanLimits {
    std::uint64_t cap = std::uint64_t{512} << 20;  // bytes read at most
    std::uint64_t min_size = 65536;                 // fewer bytes read: not scanned
    std::size_t chunk = std::size_t{256} << 10;     // bytes read per step
};

// Searches the first `limits.cap` bytes of the stream for the marker texts,
// reading `limits.chunk` bytes at a time and carrying the last few bytes of
// each step into the next so a marker cut by a step boundary is found.
// Each step is searched once for all markers (marker_search.hpp). Memory
// use is one chunk whatever the file size; a chunk small enough to stay in
// the processor's cache between the read and the search keeps it fast. A
// read error makes the result not scanned.
Markers scan_markers(std::istream& in, const ScanLimits& limits = {});
// The same over a file; a file that cannot be opened is not scanned.
Markers scan_markers(const std::filesystem::path& program, const ScanLimits& limits = {});

// Whether the program's name leaves its kind to the file's content (a
// "mirn.exe", a "gandrel.exe", or a name that is not a runner's); the
// other names decide alone, so their files need not be read.
bool kind_needs_content(const std::filesystem::path& program);

// The kind of a program from its file name (ASCII case ignored) and the
// markers of its content, or the refusal with both halves of its text.
// Pure: reads nothing.
std::expected<RunnerKind, Bilingual> decide_kind(const std::filesystem::path& program, const Markers& markers);

// A cache of classifications: one (path, result) entry per program, first
// result kept, entries never removed. One lock is held for a whole
// classification, the file read included, so two never run at once and a
// second request for the same program waits and then finds the first one's
// result. An error is picked in the current language when first made.
class ClassificationCache {
public:
    using Scanner = std::function<Markers(const std::filesystem::path&)>;

    // `scanner` reads a program's markers; by default scan_markers with the
    // launcher's limits.
    explicit ClassificationCache(Scanner scanner = {});

    Result<RunnerKind> classify(const std::filesystem::path& program);

private:
    std::mutex mutex_;
    Scanner scanner_;
    std::vector<std::pair<std::filesystem::path, Result<RunnerKind>>> entries_;
};

// The process-wide classification, shared by all threads.
Result<RunnerKind> classify_runner(const std::filesystem::path& program);

}  // namespace kalv
