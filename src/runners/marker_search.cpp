// The one-pass marker search; see marker_search.hpp. A step compares a
// vector of bytes at once: 64 at a time where the processor has AVX-512
// (its mask registers name the positions directly), 32 with AVX2, else 16
// (SSE2, or NEON on ARM), chosen when the program runs; the narrower paths
// are written with the compiler's vector types. The common case, a step where no anchor can
// start, costs a few instructions for all its bytes.
#include "runners/marker_search.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kalv {

namespace {

// Between them the anchors sit inside every marker. All are five bytes
// long, so one test serves them: a step's positions where the byte there
// and the byte four further on are '_' and 'S' ("_MODS"), or 'n' and 'l'
// with ASCII case ignored ("NDREL" of the GANDREL_ markers, "ndrel" of
// "regandrel"). Pairs like these are rare in program files.
constexpr std::string_view anchors[] = {"_MODS", "NDREL", "ndrel"};
constexpr std::size_t anchor_count = std::size(anchors);
constexpr std::size_t anchor_size = 5;
constexpr std::size_t reach = anchor_size - 1;  // from an anchor's first byte to its last

constexpr bool anchors_fit_the_test() {
    for (std::string_view a : anchors) {
        if (a.size() != anchor_size) return false;
        const char head = a.front(), tail = a.back();
        const bool mods = head == '_' && tail == 'S';
        const bool ndrel = (head | 0x20) == 'n' && (tail | 0x20) == 'l';
        if (!mods && !ndrel) return false;
    }
    return true;
}
static_assert(anchors_fit_the_test());

struct Placement {
    std::size_t anchor;  // index in anchors
    std::size_t offset;  // where the anchor starts inside the marker
};

// For every marker: its anchor and where it sits.
constexpr std::array<Placement, marker_count> placements = [] {
    std::array<Placement, marker_count> out{};
    for (std::size_t m = 0; m < marker_count; ++m) {
        out[m] = {anchor_count, 0};
        for (std::size_t a = 0; a < anchor_count; ++a) {
            const std::size_t at = marker_texts[m].find(anchors[a]);
            if (at != std::string_view::npos) {
                out[m] = {a, at};
                break;
            }
        }
    }
    return out;
}();

constexpr bool every_marker_has_an_anchor() {
    for (const Placement& p : placements)
        if (p.anchor == anchor_count) return false;
    return true;
}
static_assert(every_marker_has_an_anchor());

// Whole comparisons of the markers whose anchor starts at `at`; the
// window holds at least the anchor's bytes from there.
void check_position(std::string_view window, std::size_t at, MarkersSeen& seen) {
    const char* here = window.data() + at;
    for (std::size_t a = 0; a < anchor_count; ++a) {
        if (std::memcmp(here, anchors[a].data(), anchor_size) != 0) continue;
        for (std::size_t m = 0; m < marker_count; ++m) {
            const Placement& p = placements[m];
            if (p.anchor != a || seen[m] || at < p.offset) continue;
            if (window.compare(at - p.offset, marker_texts[m].size(), marker_texts[m]) == 0) seen[m] = true;
        }
    }
}

// Vectors are passed by reference: the helpers are always inlined, and a
// wide vector passed by value would have an ABI of its own.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Bytes32 = unsigned char __attribute__((vector_size(32)));

template <typename V>
[[gnu::always_inline]] inline void load(const unsigned char* at, V& v) {
    std::memcpy(&v, at, sizeof v);
}

// Marks (0xFF) the positions among the sizeof(V) from `here` where an
// anchor may start.
template <typename V>
[[gnu::always_inline]] inline void candidates(const unsigned char* here, V& out) {
    V head, tail;
    load(here, head);
    load(here + reach, tail);
    const V fold = V{} + static_cast<unsigned char>(0x20);
    const auto mods = (head == V{} + static_cast<unsigned char>('_')) & (tail == V{} + static_cast<unsigned char>('S'));
    const auto ndrel =
        ((head | fold) == V{} + static_cast<unsigned char>('n')) & ((tail | fold) == V{} + static_cast<unsigned char>('l'));
    out = reinterpret_cast<V>(mods | ndrel);
}

// Checks the marked positions of one step that starts at `base`.
template <typename V>
[[gnu::always_inline]] inline void check_marked(std::string_view window, std::size_t base, const V& marks,
                                                MarkersSeen& seen) {
    std::uint64_t words[sizeof(V) / 8];
    std::memcpy(words, &marks, sizeof marks);
    for (std::size_t w = 0; w < std::size(words); ++w) {
        for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
            check_position(window, base + w * 8 + static_cast<std::size_t>(std::countr_zero(bits)) / 8, seen);
    }
}

// One round: four steps of sizeof(V) positions from `at`.
template <typename V>
constexpr std::size_t round_size = 4 * sizeof(V);

// The rare rounds where the test matched somewhere: the candidates again,
// step by step, and the whole comparisons at the marked positions. Kept out
// of the main loop so that loop holds its constants in registers.
template <typename V>
[[gnu::always_inline]] inline void check_round(std::string_view window, std::size_t at, MarkersSeen& seen) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
    for (std::size_t step = at; step < at + round_size<V>; step += sizeof(V)) {
        V marks;
        candidates(bytes + step, marks);
        check_marked(window, step, marks, seen);
    }
}

template <typename V, void (*CheckRound)(std::string_view, std::size_t, MarkersSeen&)>
[[gnu::always_inline]] inline void find_markers_by(std::string_view window, MarkersSeen& seen) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
    const std::size_t n = window.size();
    constexpr std::size_t width = sizeof(V);
    // Every load of a round stays inside the window.
    std::size_t at = 0;
    for (; at + round_size<V> + reach <= n; at += round_size<V>) {
        const unsigned char* here = bytes + at;
        V a, b, c, d;
        candidates(here, a);
        candidates(here + width, b);
        candidates(here + 2 * width, c);
        candidates(here + 3 * width, d);
        const V any = (a | b) | (c | d);
        std::uint64_t words[width / 8];
        std::memcpy(words, &any, sizeof any);
        std::uint64_t set = 0;
        for (std::uint64_t w : words) set |= w;
        if (set != 0) CheckRound(window, at, seen);
    }
    // The last few positions, too close to the end for a whole round.
    for (; at + anchor_size <= n; ++at) check_position(window, at, seen);
}

[[gnu::noinline]] void check_round_16(std::string_view window, std::size_t at, MarkersSeen& seen) {
    check_round<Bytes16>(window, at, seen);
}

#if defined(__x86_64__)
[[gnu::target("avx2"), gnu::noinline]] void check_round_32(std::string_view window, std::size_t at,
                                                          MarkersSeen& seen) {
    check_round<Bytes32>(window, at, seen);
}

[[gnu::target("avx2")]] void find_markers_avx2(std::string_view window, MarkersSeen& seen) {
    find_markers_by<Bytes32, check_round_32>(window, seen);
}

// With AVX-512 the same test leaves one bit per position in a mask
// register, so the positions to compare come straight from the bits.
[[gnu::target("avx512bw"), gnu::always_inline]] inline std::uint64_t marks_avx512(const unsigned char* here) {
    const __m512i head = _mm512_loadu_si512(here), tail = _mm512_loadu_si512(here + reach);
    const __m512i fold = _mm512_set1_epi8(0x20);
    const __mmask64 mods =
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(head, _mm512_set1_epi8('_')), tail, _mm512_set1_epi8('S'));
    const __mmask64 ndrel =
        _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(_mm512_or_si512(head, fold), _mm512_set1_epi8('n')),
                                    _mm512_or_si512(tail, fold), _mm512_set1_epi8('l'));
    return mods | ndrel;
}

[[gnu::target("avx512bw")]] void find_markers_avx512(std::string_view window, MarkersSeen& seen) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
    const std::size_t n = window.size();
    std::size_t at = 0;
    for (; at + 128 + reach <= n; at += 128) {
        const std::uint64_t low = marks_avx512(bytes + at), high = marks_avx512(bytes + at + 64);
        if ((low | high) == 0) continue;
        for (std::uint64_t bits = low; bits != 0; bits &= bits - 1)
            check_position(window, at + static_cast<std::size_t>(std::countr_zero(bits)), seen);
        for (std::uint64_t bits = high; bits != 0; bits &= bits - 1)
            check_position(window, at + 64 + static_cast<std::size_t>(std::countr_zero(bits)), seen);
    }
    for (; at + anchor_size <= n; ++at) check_position(window, at, seen);
}
#endif

}  // namespace

void find_markers(std::string_view window, MarkersSeen& seen) {
#if defined(__x86_64__)
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    if (avx512) return find_markers_avx512(window, seen);
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return find_markers_avx2(window, seen);
#endif
    find_markers_by<Bytes16, check_round_16>(window, seen);
}

bool find_markers_in_steps_of(std::size_t step, std::string_view window, MarkersSeen& seen) {
    if (step == 16) {
        find_markers_by<Bytes16, check_round_16>(window, seen);
        return true;
    }
#if defined(__x86_64__)
    if (step == 32 && __builtin_cpu_supports("avx2")) {
        find_markers_avx2(window, seen);
        return true;
    }
    if (step == 64 && __builtin_cpu_supports("avx512bw")) {
        find_markers_avx512(window, seen);
        return true;
    }
#endif
    return false;
}

}  // namespace kalv
