// The system's own fonts for the characters the program's carried faces do
// not draw: one call that answers, for each character of a set, which
// installed font file (and face within it) draws it, in the order the
// system prefers for a plain sans-serif text. Nothing is downloaded; a
// character no installed face has is answered with no face. It loads no
// font and draws nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.hpp"

namespace kalv::platform {

enum class FontWeight { Regular, Bold };

// One face of an installed font file (collections such as .ttc hold several).
struct FontFace {
    std::string path;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

struct FallbackCover {
    std::vector<FontFace> faces;                    // each face once
    std::vector<std::optional<std::size_t>> face_of;  // per asked character: its index in faces, or none
};

// For each character, the first installed face (by the system's preference
// for sans-serif at the weight) whose character map holds it. Colour and
// bitmap-only faces are never chosen. Safe from any thread; the first call
// reads the system's font list, later ones answer from it.
Result<FallbackCover> fallback_faces(std::u32string_view characters, FontWeight weight);

// Starts reading the system's font list (both weights) on a thread of its
// own, once per process, so the first fallback_faces call finds it read;
// the reading can take tens of milliseconds. Where no thread can be
// started the first call reads it instead.
void read_fallback_faces_ahead();

}  // namespace kalv::platform
