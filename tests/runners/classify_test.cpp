// Classification of runner programs: the decision by name and content over
// real fixture files, the streaming scan at its chunk, cap and size edges,
// and the cache (one read per path, first result kept, one classification
// at a time).
#include "runners/classify.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.hpp"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The language flag is read once per process: English before any text is picked.
const test::ScopedEnv english("KALV_LANG", "en");

constexpr std::size_t scan_threshold = 65536;

// The content followed by filler bytes that hold no marker, up to `size`.
std::string padded(std::string_view content, std::size_t size = scan_threshold) {
    std::string out(content);
    if (out.size() < size) out.append(size - out.size(), '.');
    return out;
}

const std::string not_a_launcher = "That program is not a launcher for Kalv. Pick mirn.exe, pelta.exe or another.";
const std::string unknown_suffix = " isn't a runner Kalv knows. Pick its program (mirn.exe, pelta.exe, gandrel.exe...).";

// The path as the error shows it: the one invalid byte the cases use,
// 0xFF, replaced by U+FFFD.
std::string shown_path(const fs::path& program) {
    std::string out;
    for (char ch : program.string()) {
        if (ch == '\xff')
            out += "\xef\xbf\xbd";
        else
            out += ch;
    }
    return out;
}

struct Case {
    std::string name;                    // file name of the program
    std::optional<std::string> content;  // nullopt: no such file
    std::optional<RunnerKind> kind;      // nullopt: an error is expected
    std::string error_suffix = {};       // the error after the path, or the whole error when it has no path
    bool error_has_path = false;
};

TEST(ClassifyRunner, ByNameAndContent) {
    const std::string unknown = unknown_suffix;
    const Case cases[] = {
        // mirn.exe: the content decides among the three MIRN kinds.
        {"MIRN.EXE", padded("MIRN_MODS"), RunnerKind::mirn_opt_in},
        {"mirn.exe", padded("xx MIRN_MODS_DIR"), RunnerKind::mirn_opt_in},
        {"mirn.exe", padded(""), RunnerKind::mirn_no_mods},
        {"mirn.exe", padded("MIRN_NO_MODS MIRN_MODS"), RunnerKind::mirn},
        {"mirn.exe", padded("MIRN_MODS", 10000), RunnerKind::mirn},
        {"mirn.exe", padded("MIRN_MODS", scan_threshold - 1), RunnerKind::mirn},
        {"mirn.exe", std::nullopt, RunnerKind::mirn},
        {"mirn.exe", padded("mirn_mods"), RunnerKind::mirn_no_mods},  // markers are case-sensitive
        // The name alone decides, whatever the content or its absence.
        {"pelta.exe", std::nullopt, RunnerKind::pelta},
        {"Rotwik.exe", padded("SULBEK_NO_MODS"), RunnerKind::rotwik},
        {"SULBEK.exe", "", RunnerKind::sulbek},
        {"wemo.exe", padded("MIRN_MODS"), RunnerKind::wemo},
        {"brisklet.exe", padded("GANDREL_MODS regandrel"), RunnerKind::harrowmere},
        // gandrel.exe: ReGandrel only with both of its markers.
        {"gandrel.exe", padded("GANDREL_MODS"), RunnerKind::harrowmere},
        {"gandrel.exe", padded("regandrel"), RunnerKind::harrowmere},
        {"Gandrel.exe", padded("regandrel.dll GANDREL_MODS"), RunnerKind::regandrel},
        {"gandrel.exe", std::nullopt, RunnerKind::harrowmere},
        // Any other name: the first content rule that holds.
        {"runner.exe", padded("MIRN_NO_MODS MIRN_MODS_DIR"), RunnerKind::pelta},
        {"runner.exe", padded("MIRN_NO_MODS"), RunnerKind::mirn},
        {"runner.exe", padded("SULBEK_NO_MODS WEMO_NO_MODS"), RunnerKind::sulbek},
        {"runner.exe", padded("WEMO_NO_MODS GANDREL_MODS regandrel"), RunnerKind::wemo},
        {"runner.exe", padded("GANDREL_HOME GANDREL_MODS regandrel MIRN_NO_MODS"), RunnerKind::regandrel},
        {"runner.exe", padded("GANDREL_DATA_DIR MIRN_NO_MODS"), RunnerKind::harrowmere},
        {"runner.exe", padded("GANDREL_HOME"), RunnerKind::harrowmere},
        {"runner.exe", padded("MIRN_MODS_DIR MIRN_MODS"), std::nullopt, unknown, true},
        {"runner.exe", padded("regandrel"), std::nullopt, unknown, true},
        {"runner.exe", padded(""), std::nullopt, unknown, true},
        {"runner.exe", padded("SULBEK_NO_MODS", 10000), std::nullopt, unknown, true},
        {"runner.exe", std::nullopt, std::nullopt, unknown, true},
        {"mirn.exe.bak", padded("MIRN_MODS"), std::nullopt, unknown, true},
        {"mirn\xff.exe", padded(""), std::nullopt, unknown, true},
        {"mirn\xff.exe", padded("MIRN_NO_MODS"), RunnerKind::mirn},
        // The maker's own launcher is refused whatever it holds.
        {"Dorrel-Launcher.exe", padded("MIRN_NO_MODS MIRN_MODS_DIR"), std::nullopt, not_a_launcher},
        {"DORREL.exe", std::nullopt, std::nullopt, not_a_launcher},
    };
    TempDir dir;
    int index = 0;
    for (const Case& c : cases) {
        // Each case in its own folder: the same name comes back with other content.
        const fs::path program = dir / std::to_string(index++) / c.name;
        SCOPED_TRACE(program.string());
        fs::create_directories(program.parent_path());
        if (c.content) test::write_file(program, *c.content);

        ClassificationCache cache;
        auto result = cache.classify(program);
        if (c.kind) {
            ASSERT_TRUE(result) << result.error();
            EXPECT_EQ(*result, *c.kind);
        } else {
            ASSERT_FALSE(result);
            const std::string where = c.error_has_path ? shown_path(program) : std::string();
            EXPECT_EQ(result.error(), where + c.error_suffix);
        }
    }
}

TEST(ClassifyRunner, AFolderInPlaceOfTheProgramIsNotScanned) {
    TempDir dir;
    fs::create_directories(dir / "mirn.exe");
    fs::create_directories(dir / "other.exe");
    ClassificationCache cache;
    EXPECT_EQ(cache.classify(dir / "mirn.exe"), RunnerKind::mirn);
    auto other = cache.classify(dir / "other.exe");
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), (dir / "other.exe").string() + unknown_suffix);
}

TEST(DecideKind, ErrorsCarryBothLanguages) {
    auto maker = decide_kind("/x/dorrel.exe", {});
    ASSERT_FALSE(maker);
    EXPECT_EQ(maker.error().es, "Ese programa no es un launcher para Kalv. Elige mirn.exe, pelta.exe u otro.");
    EXPECT_EQ(maker.error().en, not_a_launcher);
    auto unknown = decide_kind("/juegos/otro.exe", {});
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().es,
              "/juegos/otro.exe no es un launcher que Kalv conozca. Elige su programa (mirn.exe, pelta.exe, "
              "gandrel.exe...).");
    EXPECT_EQ(unknown.error().en, "/juegos/otro.exe" + unknown_suffix);
}

TEST(DecideKind, AProgramWithoutFileNameIsDecidedByContent) {
    Markers m;
    m.scanned = true;
    m.has_no_mods = true;
    m.has_mods_dir = true;
    EXPECT_EQ(decide_kind("/games/mirn.exe/", m), RunnerKind::pelta);
    EXPECT_EQ(decide_kind("/games/mirn.exe", m), RunnerKind::mirn);
}

// ---- the streaming scan ----

Markers scan_text(const std::string& bytes, const ScanLimits& limits) {
    std::istringstream in(bytes);
    return scan_markers(in, limits);
}

Markers all_found() {
    return {true, true, true, true, true, true, true, true};
}

// What a content holding only this marker (and "regandrel" or
// "GANDREL_MODS", for the two halves of the ReGandrel pair) gives.
Markers expected_for(std::string_view marker) {
    Markers m;
    m.scanned = true;
    if (marker == "MIRN_NO_MODS") m.has_no_mods = true;
    if (marker == "MIRN_MODS") m.has_opt_in = true;
    if (marker == "MIRN_MODS_DIR") m.has_opt_in = m.has_mods_dir = true;
    if (marker == "SULBEK_NO_MODS") m.has_sulbek = true;
    if (marker == "WEMO_NO_MODS") m.has_wemo = true;
    if (marker == "GANDREL_MODS" || marker == "regandrel") m.has_regandrel = true;
    if (marker == "GANDREL_DATA_DIR" || marker == "GANDREL_HOME") m.has_gandrel = true;
    return m;
}

TEST(ScanMarkers, FindsEachMarkerAcrossAChunkBoundary) {
    const ScanLimits limits{.cap = 1 << 20, .min_size = 0, .chunk = 64};
    for (std::string_view marker : marker_texts) {
        // The ReGandrel pair needs its other half: put it at the very start.
        std::string partner;
        if (marker == "GANDREL_MODS") partner = "regandrel";
        if (marker == "regandrel") partner = "GANDREL_MODS";
        // Every start from the last one wholly before a boundary to one past it.
        for (std::size_t boundary : {std::size_t{64}, std::size_t{128}}) {
            for (std::size_t start = boundary - marker.size(); start <= boundary + 1; ++start) {
                SCOPED_TRACE(std::string(marker) + " at " + std::to_string(start));
                std::string bytes = padded(partner, 300);
                bytes.replace(start, marker.size(), marker);
                EXPECT_EQ(scan_text(bytes, limits), expected_for(marker));
            }
        }
    }
}

TEST(ScanMarkers, FindsAMarkerCutByTheDefaultChunk) {
    const std::size_t boundary = ScanLimits{}.chunk;
    const std::string marker = "GANDREL_DATA_DIR";  // the longest marker
    for (std::size_t start = boundary - marker.size(); start <= boundary + 1; ++start) {
        SCOPED_TRACE(start);
        std::string bytes = padded("", 2 * boundary + 100);
        bytes.replace(start, marker.size(), marker);
        EXPECT_EQ(scan_text(bytes, {}), expected_for(marker));
    }
}

TEST(ScanMarkers, EveryChunkSizeFindsWhatTheWholeTextHolds) {
    // Markers at both sides of many chunk edges: planted every 97 bytes, so
    // they fall on every offset against chunks of these sizes.
    for (std::string_view marker : marker_texts) {
        std::string partner;
        if (marker == "GANDREL_MODS") partner = "regandrel";
        if (marker == "regandrel") partner = "GANDREL_MODS";
        std::string bytes = padded(partner, 3000);
        for (std::size_t at = 40; at + marker.size() <= bytes.size(); at += 97)
            bytes.replace(at, marker.size(), marker);
        for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{16}, std::size_t{37}, std::size_t{64},
                                  std::size_t{129}, std::size_t{4096}}) {
            SCOPED_TRACE(std::string(marker) + ", chunk " + std::to_string(chunk));
            EXPECT_EQ(scan_text(bytes, {.cap = 1 << 20, .min_size = 0, .chunk = chunk}), expected_for(marker));
        }
    }
}

TEST(ScanMarkers, PairsHalvesFoundInDifferentChunks) {
    std::string bytes = padded("GANDREL_MODS", 5000);
    bytes.replace(4000, 9, "regandrel");
    EXPECT_EQ(scan_text(bytes, {.cap = 1 << 20, .min_size = 0, .chunk = 100}), expected_for("regandrel"));
}

TEST(ScanMarkers, ReadsNothingPastTheCap) {
    const ScanLimits limits{.cap = 1000, .min_size = 0, .chunk = 64};
    const std::string marker = "WEMO_NO_MODS";
    std::string ends_at_cap = padded("", 2000);
    ends_at_cap.replace(1000 - marker.size(), marker.size(), marker);
    EXPECT_EQ(scan_text(ends_at_cap, limits), expected_for(marker));

    std::string one_byte_past = padded("", 2000);
    one_byte_past.replace(1001 - marker.size(), marker.size(), marker);
    EXPECT_EQ(scan_text(one_byte_past, limits), expected_for(""));
}

TEST(ScanMarkers, TooShortToSearchIsNotScanned) {
    const ScanLimits limits{.cap = 1 << 20, .min_size = 100, .chunk = 16};
    EXPECT_EQ(scan_text(padded("MIRN_NO_MODS", 99), limits), Markers{});
    EXPECT_EQ(scan_text(padded("MIRN_NO_MODS", 100), limits), expected_for("MIRN_NO_MODS"));
    EXPECT_EQ(scan_text("", limits), Markers{});
    // The threshold counts what was read: a cap below it means never scanned.
    EXPECT_EQ(scan_text(padded("MIRN_NO_MODS", 1000), {.cap = 99, .min_size = 100, .chunk = 16}), Markers{});
}

TEST(ScanMarkers, EveryMarkerFoundEarlyStillNeedsTheThreshold) {
    std::string every;
    for (std::string_view m : marker_texts) every += std::string(m) + " ";
    const ScanLimits limits{.cap = 1 << 20, .min_size = 5000, .chunk = 64};
    EXPECT_EQ(scan_text(padded(every, 5000), limits), all_found());
    EXPECT_EQ(scan_text(padded(every, 4999), limits), Markers{});
}

// A stream whose bytes run out in a read error after `good` bytes.
class FailingBuf : public std::streambuf {
public:
    explicit FailingBuf(std::string good) : good_(std::move(good)) {
        setg(good_.data(), good_.data(), good_.data() + good_.size());
    }

protected:
    int_type underflow() override { throw std::runtime_error("device error"); }

private:
    std::string good_;
};

TEST(ScanMarkers, AReadErrorMeansNotScanned) {
    // Many whole chunks read well, with the marker and past the threshold,
    // before the error.
    FailingBuf buf(padded("MIRN_NO_MODS", 70000));
    std::istream in(&buf);
    EXPECT_EQ(scan_markers(in, {.chunk = 1000}), Markers{});
}

TEST(ScanMarkers, FilesThatCannotBeReadAreNotScanned) {
    TempDir dir;
    fs::create_directories(dir / "folder.exe");
    EXPECT_EQ(scan_markers(dir / "folder.exe"), Markers{});
    EXPECT_EQ(scan_markers(dir / "missing.exe"), Markers{});
    test::write_file(dir / "real.exe", padded("SULBEK_NO_MODS"));
    EXPECT_EQ(scan_markers(dir / "real.exe"), expected_for("SULBEK_NO_MODS"));
}

// ---- the cache ----

TEST(ClassificationCache, ReadsAPathOnceAndKeepsTheFirstResult) {
    TempDir dir;
    const fs::path program = dir / "mirn.exe";
    test::write_file(program, padded("MIRN_MODS"));
    int reads = 0;
    ClassificationCache cache([&](const fs::path& p) {
        ++reads;
        return scan_markers(p);
    });
    EXPECT_EQ(cache.classify(program), RunnerKind::mirn_opt_in);
    EXPECT_EQ(cache.classify(program), RunnerKind::mirn_opt_in);
    EXPECT_EQ(reads, 1);
    // The same path spelled with a doubled separator is the same entry.
    EXPECT_EQ(cache.classify(dir.path().string() + "//mirn.exe"), RunnerKind::mirn_opt_in);
    EXPECT_EQ(reads, 1);

    // Replaced by a MIRN without mods: this cache still answers as before,
    // a new one reads the new file.
    test::write_file(program, padded(""));
    EXPECT_EQ(cache.classify(program), RunnerKind::mirn_opt_in);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(ClassificationCache().classify(program), RunnerKind::mirn_no_mods);
}

TEST(ClassificationCache, ErrorsAreKeptTooAndNamesThatDecideAloneAreNotRead) {
    TempDir dir;
    int reads = 0;
    ClassificationCache cache([&](const fs::path&) {
        ++reads;
        return Markers{};
    });
    auto first = cache.classify(dir / "tool.exe");
    ASSERT_FALSE(first);
    EXPECT_EQ(reads, 1);
    test::write_file(dir / "tool.exe", padded("MIRN_NO_MODS"));
    EXPECT_EQ(cache.classify(dir / "tool.exe"), first);
    EXPECT_EQ(reads, 1);

    for (const char* name : {"pelta.exe", "Rotwik.exe", "sulbek.exe", "wemo.exe", "brisklet.exe", "dorrel.exe"})
        cache.classify(dir / name);
    EXPECT_EQ(reads, 1);
    cache.classify(dir / "gandrel.exe");
    cache.classify(dir / "mirn.exe");
    EXPECT_EQ(reads, 3);
}

TEST(ClassificationCache, OneClassificationAtATime) {
    std::atomic<int> active = 0, most = 0, reads = 0;
    ClassificationCache cache([&](const fs::path&) {
        int now = ++active;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        --active;
        Markers m;
        m.scanned = true;
        m.has_no_mods = true;
        return m;
    });
    std::vector<std::thread> threads;
    std::vector<Result<RunnerKind>> results(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // Half the threads ask for one shared program, half for their own.
            const fs::path program = i % 2 ? fs::path("/r/shared.exe") : fs::path("/r/own" + std::to_string(i) + ".exe");
            results[i] = cache.classify(program);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(most.load(), 1);
    EXPECT_EQ(reads.load(), 5);
    for (const auto& r : results) EXPECT_EQ(r, RunnerKind::mirn);
}

TEST(ClassifyRunner, TheProcessWideCacheAnswers) {
    TempDir dir;
    test::write_file(dir / "x" / "mirn.exe", padded("MIRN_MODS"));
    EXPECT_EQ(classify_runner(dir / "x" / "mirn.exe"), RunnerKind::mirn_opt_in);
    fs::remove(dir / "x" / "mirn.exe");
    EXPECT_EQ(classify_runner(dir / "x" / "mirn.exe"), RunnerKind::mirn_opt_in);
    auto refused = classify_runner(dir / "Dorrel.exe");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), not_a_launcher);
}

}  // namespace
}  // namespace kalv
