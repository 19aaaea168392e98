// The classification of runner programs: the streaming marker scan, the
// decision by name and markers, and the cache in front of both. The scan
// holds one chunk of the file in memory at a time; it never maps or loads
// the whole file.
#include "runners/classify.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "platform/json_file.hpp"
#include "util/text.hpp"

namespace kalv {

namespace fs = std::filesystem;

namespace {

// Index of each marker in marker_texts.
enum Marker : std::size_t {
    no_mods, opt_in, mods_dir, sulbek, wemo, gandrel_mods, regandrel, gandrel_data_dir, gandrel_home,
};
static_assert(marker_count == gandrel_home + 1);

Markers markers_from(const MarkersSeen& found) {
    Markers m;
    m.scanned = true;
    m.has_no_mods = found[no_mods];
    m.has_opt_in = found[opt_in];
    m.has_mods_dir = found[mods_dir];
    m.has_sulbek = found[sulbek];
    m.has_wemo = found[wemo];
    m.has_regandrel = found[gandrel_mods] && found[regandrel];
    m.has_gandrel = found[gandrel_data_dir] || found[gandrel_home];
    return m;
}

// The file name lower-cased in ASCII; empty when there is none or it is
// not UTF-8.
std::string lower_file_name(const fs::path& program) {
    std::u8string name = program.filename().u8string();
    std::string_view bytes(reinterpret_cast<const char*>(name.data()), name.size());
    if (!text::is_valid_utf8(bytes)) return {};
    return text::ascii_lower(bytes);
}

// Names whose kind does not depend on the file's content.
std::optional<RunnerKind> kind_by_name_alone(std::string_view lower_name) {
    if (lower_name == "wemo.exe") return RunnerKind::wemo;
    if (lower_name == "pelta.exe") return RunnerKind::pelta;
    if (lower_name == "rotwik.exe") return RunnerKind::rotwik;
    if (lower_name == "sulbek.exe") return RunnerKind::sulbek;
    if (lower_name == "brisklet.exe") return RunnerKind::harrowmere;
    return std::nullopt;
}

Bilingual not_a_launcher() {
    return {"Ese programa no es un launcher para Kalv. Elige mirn.exe, pelta.exe u otro.",
            "That program is not a launcher for Kalv. Pick mirn.exe, pelta.exe or another."};
}

Bilingual unknown_runner(const fs::path& program) {
    const std::string where = path_text(program);
    return {where + " no es un launcher que Kalv conozca. Elige su programa (mirn.exe, pelta.exe, gandrel.exe...).",
            where + " isn't a runner Kalv knows. Pick its program (mirn.exe, pelta.exe, gandrel.exe...)."};
}

}  // namespace

Markers scan_markers(std::istream& in, const ScanLimits& limits) {
    // A marker cut by a chunk boundary has at most longest - 1 bytes before
    // it, so carrying that many bytes into the next window finds it.
    const std::size_t overlap = longest_marker_size - 1;
    const std::size_t chunk = std::max<std::size_t>(limits.chunk, 1);
    std::vector<char> buffer(overlap + chunk);

    MarkersSeen found{};
    std::size_t carried = 0;
    std::uint64_t total = 0;
    while (total < limits.cap) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, limits.cap - total));
        in.read(buffer.data() + carried, static_cast<std::streamsize>(want));
        if (in.bad()) return {};
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        total += got;

        const std::string_view window(buffer.data(), carried + got);
        find_markers(window, found);
        // Reading on could not change the answer once every marker is found.
        if (std::ranges::all_of(found, std::identity{}) && total >= limits.min_size) break;
        if (got < want) break;  // end of the file

        const std::size_t keep = std::min(overlap, window.size());
        std::memmove(buffer.data(), buffer.data() + window.size() - keep, keep);
        carried = keep;
    }
    if (total < limits.min_size) return {};
    return markers_from(found);
}

Markers scan_markers(const fs::path& program, const ScanLimits& limits) {
    std::ifstream in(program, std::ios::binary);
    if (!in) return {};
    return scan_markers(in, limits);
}

bool kind_needs_content(const fs::path& program) {
    return !kind_by_name_alone(lower_file_name(program)) && !is_maker_launcher(program);
}

std::expected<RunnerKind, Bilingual> decide_kind(const fs::path& program, const Markers& m) {
    const std::string name = lower_file_name(program);
    if (auto kind = kind_by_name_alone(name)) return *kind;
    if (name == "mirn.exe") {
        // A file that could not be searched gets the benefit of the doubt.
        if (m.scanned && !m.has_no_mods) return m.has_opt_in ? RunnerKind::mirn_opt_in : RunnerKind::mirn_no_mods;
        return RunnerKind::mirn;
    }
    if (name == "gandrel.exe") return m.has_regandrel ? RunnerKind::regandrel : RunnerKind::harrowmere;
    if (is_maker_launcher(program)) return std::unexpected(not_a_launcher());

    if (m.has_sulbek) return RunnerKind::sulbek;
    if (m.has_wemo) return RunnerKind::wemo;
    if (m.has_regandrel) return RunnerKind::regandrel;
    if (m.has_gandrel) return RunnerKind::harrowmere;
    if (m.has_no_mods) return m.has_mods_dir ? RunnerKind::pelta : RunnerKind::mirn;
    return std::unexpected(unknown_runner(program));
}

ClassificationCache::ClassificationCache(Scanner scanner) : scanner_(std::move(scanner)) {
    if (!scanner_) scanner_ = [](const fs::path& program) { return scan_markers(program); };
}

Result<RunnerKind> ClassificationCache::classify(const fs::path& program) {
    std::lock_guard lock(mutex_);
    for (const auto& [path, result] : entries_)
        if (path == program) return result;

    const Markers markers = kind_needs_content(program) ? scanner_(program) : Markers{};
    auto decided = decide_kind(program, markers);
    Result<RunnerKind> result = decided ? Result<RunnerKind>(*decided) : fail(pick_text(decided.error()));
    entries_.emplace_back(program, result);
    return result;
}

Result<RunnerKind> classify_runner(const fs::path& program) {
    // Never destroyed: a worker thread may still classify while the process
    // exits.
    static ClassificationCache* const cache = new ClassificationCache();
    return cache->classify(program);
}

}  // namespace kalv
