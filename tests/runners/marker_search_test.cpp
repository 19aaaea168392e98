// The one-pass marker search against the plain one (each marker looked for
// on its own): every marker at every position of windows of the sizes
// where the vector steps, rounds and the window's tail meet, near misses
// that pass the quick test and fail the whole comparison, nested and
// overlapping markers, and pseudo-random windows with markers planted.
#include "runners/marker_search.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kalv {
namespace {

MarkersSeen plain_search(std::string_view window) {
    MarkersSeen seen{};
    for (std::size_t m = 0; m < marker_count; ++m) seen[m] = window.find(marker_texts[m]) != std::string_view::npos;
    return seen;
}

// The search the processor picks, and each path it has (16, 32 and 64
// bytes a step), agree: any difference fails the test.
MarkersSeen fast_search(std::string_view window) {
    MarkersSeen seen{};
    find_markers(window, seen);
    for (std::size_t step : {std::size_t{16}, std::size_t{32}, std::size_t{64}}) {
        MarkersSeen by_path{};
        if (find_markers_in_steps_of(step, window, by_path)) {
            EXPECT_EQ(seen, by_path) << step << ": " << window;
        }
    }
    return seen;
}

std::string names(const MarkersSeen& seen) {
    std::string out;
    for (std::size_t m = 0; m < marker_count; ++m)
        if (seen[m]) out += std::string(marker_texts[m]) + " ";
    return out;
}

// Filler that holds bytes of the quick test ('_', 'S', 'n', 'l', 'N', 'L')
// but no anchor.
std::string filler(std::size_t size) {
    static constexpr std::string_view pattern = "_aSnlNL.x_S  nl";
    std::string out;
    while (out.size() < size) out += pattern;
    out.resize(size);
    return out;
}

TEST(FindMarkers, EveryMarkerAtEveryPosition) {
    // 16, 32 and 64 byte steps, rounds of 64 and 128, and a few bytes more
    // so a marker can sit in the tail after the last whole round.
    for (std::size_t size : {std::size_t{16}, std::size_t{20}, std::size_t{63}, std::size_t{68}, std::size_t{69},
                             std::size_t{131}, std::size_t{132}, std::size_t{133}, std::size_t{300}}) {
        for (std::size_t m = 0; m < marker_count; ++m) {
            const std::string_view marker = marker_texts[m];
            if (marker.size() > size) continue;
            for (std::size_t at = 0; at + marker.size() <= size; ++at) {
                std::string window = filler(size);
                window.replace(at, marker.size(), marker);
                SCOPED_TRACE(std::string(marker) + " at " + std::to_string(at) + " of " + std::to_string(size));
                EXPECT_EQ(names(fast_search(window)), names(plain_search(window)));
                EXPECT_TRUE(fast_search(window)[m]);
            }
        }
    }
}

TEST(FindMarkers, NearMissesAreNotMarkers) {
    struct Case {
        std::string_view text;
        std::string_view found;  // names found, each followed by a space
    };
    const Case cases[] = {
        {"_MODS NDREL ndrel", ""},                          // anchors alone
        {"mirn_mods MIRN_NO_MOD regandreL GANDREL_HOM", ""},  // wrong case, cut short
        {"MIRN_NOMODS SULBEKNO_MODS WEMO__NO_MODS", ""},
        {"Regandrel gandrel_home GANDREL-DATA_DIR", ""},
        {"MIRN_MODS_DIR", "MIRN_MODS MIRN_MODS_DIR "},       // one marker inside another
        {"MIRN_NO_MODS_DIR", "MIRN_NO_MODS "},
        {"xGANDREL_MODSregandrelGANDREL_HOME", "GANDREL_MODS regandrel GANDREL_HOME "},
        {"GANDREL_DATA_DIRGANDREL_DATA_DIR", "GANDREL_DATA_DIR "},
        {"regandregandrel", "regandrel "},
    };
    for (const Case& c : cases) {
        // At the start of a long window (in the vector rounds) and in its
        // tail.
        for (std::size_t before : {std::size_t{0}, std::size_t{1}, std::size_t{250}}) {
            const std::string window = filler(before) + std::string(c.text) + filler(3);
            SCOPED_TRACE(window);
            EXPECT_EQ(names(fast_search(window)), c.found);
            EXPECT_EQ(names(fast_search(window)), names(plain_search(window)));
        }
    }
}

TEST(FindMarkers, TheSixteenByteStepIsAlwaysThere) {
    MarkersSeen seen{};
    EXPECT_TRUE(find_markers_in_steps_of(16, "..SULBEK_NO_MODS..", seen));
    EXPECT_EQ(names(seen), "SULBEK_NO_MODS ");
    EXPECT_FALSE(find_markers_in_steps_of(8, "..SULBEK_NO_MODS..", seen));
}

TEST(FindMarkers, FoundMarkersStayFound) {
    MarkersSeen seen{};
    find_markers("..WEMO_NO_MODS..", seen);
    find_markers("nothing here", seen);
    EXPECT_EQ(names(seen), "WEMO_NO_MODS ");
}

TEST(FindMarkers, PseudoRandomWindowsWithPlantedMarkers) {
    std::uint64_t state = 0x2545f4914f6cdd1dull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Bytes drawn mostly from the markers' own letters, so partial markers
    // and quick-test matches are common.
    static constexpr std::string_view letters = "_MODSNRELGAIWKBUHTrendalg.";
    for (int round = 0; round < 400; ++round) {
        std::string window(static_cast<std::size_t>(next() % 700), '.');
        for (char& c : window) c = letters[next() % letters.size()];
        for (int k = static_cast<int>(next() % 3); k > 0 && !window.empty(); --k) {
            const std::string_view marker = marker_texts[next() % marker_count];
            if (marker.size() > window.size()) continue;
            window.replace(next() % (window.size() - marker.size() + 1), marker.size(), marker);
        }
        SCOPED_TRACE(window);
        ASSERT_EQ(names(fast_search(window)), names(plain_search(window)));
    }
}

}  // namespace
}  // namespace kalv
