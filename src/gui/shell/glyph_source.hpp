// Where the window's glyphs come from: FreeType drawing a character of a
// font family at a pixel size, from the family's carried face when it holds
// the character and otherwise from the system's fallback face for it, asked
// once per character (platform/font_fallback.hpp) and scaled to the carried
// face's em so mixed scripts sit on one line. Also the family's line metrics
// and the missing-glyph mark. It packs and uploads nothing (fonts.hpp does).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gui/shell/carried_fonts.hpp"
#include "platform/font_fallback.hpp"

namespace kalv {

// One glyph's coverage bitmap (one byte a pixel, rows top to bottom) and
// its place against the pen on the baseline.
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    float advance = 0;
    std::vector<std::uint8_t> pixels;
};

// A family's vertical metrics at a pixel size, as the toolkit lays lines out.
struct LineMetrics {
    float ascent = 0, descent = 0;  // descent is negative
    float em = 0;                   // the em the faces are drawn at
};

class GlyphSource {
public:
    // Opens the carried faces and starts reading the system's font list on a
    // worker.
    GlyphSource();
    ~GlyphSource();
    GlyphSource(const GlyphSource&) = delete;
    GlyphSource& operator=(const GlyphSource&) = delete;

    LineMetrics metrics(FontFamily family, float pixels);

    // Learns the fallback faces of the characters the family's face lacks,
    // in one question to the system (a batch before glyph() calls).
    void prepare(FontFamily family, std::u32string_view characters);

    // The character's glyph; none when no face has it.
    std::optional<GlyphBitmap> glyph(FontFamily family, float pixels, char32_t character);

    // The mark drawn for a character no face has: an open box as tall as
    // capitals.
    GlyphBitmap missing_mark(FontFamily family, float pixels);

    std::size_t fallback_faces() const { return opened_.size(); }

private:
    struct Face;
    Face* carried(FontFamily family);
    Face* fallback_for(FontFamily family, char32_t character);
    bool set_size(Face& face, float em);

    struct Library;
    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<Face>> carried_;                      // by family
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> opened_;  // fallback faces by file and index
    std::unordered_map<char32_t, Face*> fallback_[2];                 // by weight; null: no face has it
};

}  // namespace kalv
