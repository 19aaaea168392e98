// The search for runner marker texts inside one window of bytes: every
// marker at once, in a single pass. It looks for three short anchors that
// between them sit inside every marker ("_MODS", "GANDREL_", "regandrel"),
// testing a vector of starting positions per step (16, 32 or 64, as the
// processor allows) by an anchor's first and last byte, and only where both
// match does it compare whole markers. Reading
// the file and carrying bytes from one window to the next are the caller's
// (classify.cpp); deciding a kind from the markers is not done here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kalv {

// The marker texts, exact bytes, case-sensitive.
inline constexpr std::string_view marker_texts[] = {
    "MIRN_NO_MODS", "MIRN_MODS",    "MIRN_MODS_DIR",    "SULBEK_NO_MODS", "WEMO_NO_MODS",
    "GANDREL_MODS", "regandrel",    "GANDREL_DATA_DIR", "GANDREL_HOME",
};
inline constexpr std::size_t marker_count = std::size(marker_texts);

// Which marker texts were seen; index as in marker_texts.
using MarkersSeen = std::array<bool, marker_count>;

// The longest marker's length: a caller that cuts a stream into windows
// carries this many bytes less one into the next window, so that a marker
// cut by the cut lies whole in one of them.
inline constexpr std::size_t longest_marker_size = [] {
    std::size_t longest = 0;
    for (std::string_view m : marker_texts) longest = longest < m.size() ? m.size() : longest;
    return longest;
}();

// Sets seen[i] for every marker i that lies wholly inside `window`; never
// clears one. Markers that overlap or nest ("MIRN_MODS" in "MIRN_MODS_DIR")
// are all found.
void find_markers(std::string_view window, MarkersSeen& seen);

// The same through one path by its step in bytes: 16 (SSE2 or NEON, always
// there), 32 (AVX2) or 64 (AVX-512), so tests cover each path on any
// machine that has it. false, with nothing searched, when the processor
// lacks that path.
bool find_markers_in_steps_of(std::size_t step, std::string_view window, MarkersSeen& seen);

}  // namespace kalv
