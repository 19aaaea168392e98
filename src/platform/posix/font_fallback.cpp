// The installed fonts through fontconfig; see font_fallback.hpp. The sorted
// list of sans-serif faces is read once per weight and kept for the process.
#include "platform/font_fallback.hpp"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace kalv::platform {

namespace {

struct Candidate {
    FontFace face;
    FcCharSet* charset = nullptr;  // owned by the sorted set below
};

struct Sorted {
    bool ready = false;
    bool failed = false;
    FcFontSet* set = nullptr;  // kept for the process: the candidates point into it
    std::vector<Candidate> candidates;
};

// The process's lists, and fontconfig ended at exit once no call is inside
// (a warm-up thread may still be reading the list).
struct State {
    std::mutex mutex;
    Sorted by_weight[2];
    bool started = false;
    std::once_flag ahead_once;
    std::thread ahead;  // the reading ahead, joined before fontconfig ends
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (ahead.joinable()) ahead.join();
        std::lock_guard lock(mutex);
        for (Sorted& sorted : by_weight)
            if (sorted.set) FcFontSetDestroy(sorted.set);
        if (started) FcFini();
    }
};

State state;

bool usable(FcPattern* font) {
    FcBool scalable = FcFalse, colour = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return false;
    if (FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour) return false;
    return true;
}

// Fills `sorted` once; called with the state's mutex held.
void read_sorted(Sorted& sorted, FontWeight weight) {
    if (sorted.ready) return;
    sorted.ready = true;
    if (!FcInit()) {
        sorted.failed = true;
        return;
    }
    state.started = true;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern) {
        sorted.failed = true;
        return;
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Untrimmed: a face later in the list may hold a character an earlier
    // face lacks even when fontconfig thinks it adds nothing new overall.
    sorted.set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted.set) {
        sorted.failed = true;
        return;
    }
    for (int i = 0; i < sorted.set->nfont; ++i) {
        FcPattern* font = sorted.set->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        if (!usable(font)) continue;
        sorted.candidates.push_back({{reinterpret_cast<const char*>(file), index}, charset});
    }
}

}  // namespace

Result<FallbackCover> fallback_faces(std::u32string_view characters, FontWeight weight) {
    std::lock_guard lock(state.mutex);
    Sorted& sorted = state.by_weight[weight == FontWeight::Bold ? 1 : 0];
    read_sorted(sorted, weight);
    if (sorted.failed) return fail("the system's font list could not be read");
    FallbackCover cover;
    cover.face_of.reserve(characters.size());
    for (char32_t c : characters) {
        std::optional<std::size_t> found;
        for (const Candidate& candidate : sorted.candidates) {
            if (!FcCharSetHasChar(candidate.charset, static_cast<FcChar32>(c))) continue;
            std::size_t at = 0;
            while (at < cover.faces.size() && cover.faces[at] != candidate.face) ++at;
            if (at == cover.faces.size()) cover.faces.push_back(candidate.face);
            found = at;
            break;
        }
        cover.face_of.push_back(found);
    }
    return cover;
}

void read_fallback_faces_ahead() {
    std::call_once(state.ahead_once, [] {
        try {
            state.ahead = std::thread([] {
                (void)fallback_faces(U"", FontWeight::Regular);
                (void)fallback_faces(U"", FontWeight::Bold);
            });
        } catch (const std::system_error&) {
            // No thread: the first call reads the list.
        }
    });
}

}  // namespace kalv::platform
