// Glyphs through FreeType from the carried and fallback faces; see
// glyph_source.hpp.
#include "gui/shell/glyph_source.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace kalv {

// Turns a character into a grey coverage bitmap, looking in the family's carried face first and in
// a system fallback face second. glyph() runs that path: find the face, set its size, load,
// render, copy out. The fallback table is filled by prepare(), either for a batch or on demand for
// one character, and is shared by weight rather than by family. The faces are opened on one
// FreeType library, so they have to be closed before it is.
struct GlyphSource::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
};

// A face that failed to open is kept with a null ft, so test ft before use. No positive em equals
// the initial 0, so the first set_size() reaches FreeType.
struct GlyphSource::Face {
    FT_Face ft = nullptr;
    float em = 0;  // the em its size is set to
    ~Face() {
        if (ft) FT_Done_Face(ft);
    }
};

namespace {

platform::FontWeight weight_of(FontFamily family) {
    return family == FontFamily::Text ? platform::FontWeight::Regular : platform::FontWeight::Bold;
}

// Picks the half of fallback_ to use: a face learnt for Strong also serves Bold and Disp.
int weight_index(FontFamily family) { return weight_of(family) == platform::FontWeight::Bold ? 1 : 0; }

}  // namespace

GlyphSource::GlyphSource() : library_(std::make_unique<Library>()) {
    if (FT_Init_FreeType(&library_->ft) != 0) library_->ft = nullptr;
    // The order here must follow the numeric values of FontFamily, because carried() indexes by
    // them. A face that fails is still pushed, to hold its place.
    for (FontFamily family : {FontFamily::Text, FontFamily::Strong, FontFamily::Bold, FontFamily::Disp}) {
        auto face = std::make_unique<Face>();
        const auto data = carried_font(family);
        // FreeType reads these bytes in place instead of copying them, so they must outlive the
        // face.
        if (library_->ft && FT_New_Memory_Face(library_->ft, data.data(), static_cast<FT_Long>(data.size()), 0,
                                               &face->ft) != 0)
            face->ft = nullptr;
        carried_.push_back(std::move(face));
    }
    // The first text of another script finds the system's font list read
    // (the window starts the reading earlier still).
    platform::read_fallback_faces_ahead();
}

GlyphSource::~GlyphSource() {
    // FT_Done_FreeType also frees the faces still open on the library, so closing one after it
    // would touch freed memory. The raw pointers in fallback_ dangle from here on.
    carried_.clear();
    opened_.clear();
}

GlyphSource::Face* GlyphSource::carried(FontFamily family) {
    auto& face = carried_[static_cast<std::size_t>(family)];
    return face->ft ? face.get() : nullptr;
}

LineMetrics GlyphSource::metrics(FontFamily family, float pixels) {
    LineMetrics m;
    Face* face = carried(family);
    // With no usable carried face the height is split by fixed shares: 16 pixels give ascent 13,
    // descent -5 and em 16.
    if (!face || face->ft->ascender - face->ft->descender <= 0) {
        m.ascent = std::floor(pixels * 0.8f + 1);
        m.descent = std::floor(-pixels * 0.2f - 1);
        m.em = pixels;
        return m;
    }
    // As the toolkit's own baking: the pixel size is the height from the
    // highest ascender to the lowest descender.
    const float scale = pixels / static_cast<float>(face->ft->ascender - face->ft->descender);
    // With ascender 1950, descender -550 and 2000 units per em, 25 pixels give scale 0.01, ascent
    // 20, descent -7 and em 20. The em is thus usually not the pixel size asked for.
    m.ascent = std::floor(static_cast<float>(face->ft->ascender) * scale + 1);
    m.descent = std::floor(static_cast<float>(face->ft->descender) * scale - 1);
    m.em = static_cast<float>(face->ft->units_per_EM) * scale;
    return m;
}

void GlyphSource::prepare(FontFamily family, std::u32string_view characters) {
    auto& known = fallback_[weight_index(family)];
    Face* own = carried(family);
    std::u32string ask;
    for (char32_t c : characters) {
        if (own && FT_Get_Char_Index(own->ft, c) != 0) continue;
        // Skips characters already settled, including those known to have no face, and repeats
        // within this batch.
        if (known.contains(c) || ask.find(c) != std::u32string::npos) continue;
        ask.push_back(c);
    }
    if (ask.empty()) return;
    auto cover = platform::fallback_faces(ask, weight_of(family));
    for (std::size_t i = 0; i < ask.size(); ++i) {
        Face* face = nullptr;
        // face_of runs parallel to ask, and each entry is an optional index into faces.
        if (cover && cover->face_of[i] && library_->ft) {
            const platform::FontFace& file = cover->faces[*cover->face_of[i]];
            auto key = std::make_pair(file.path, file.index);
            auto it = opened_.find(key);
            if (it == opened_.end()) {
                auto opened = std::make_unique<Face>();
                // A file that will not open stays in opened_ with a null ft, so later characters
                // do not try it again.
                if (FT_New_Face(library_->ft, file.path.c_str(), file.index, &opened->ft) != 0) opened->ft = nullptr;
                it = opened_.emplace(std::move(key), std::move(opened)).first;
            }
            // Only a face that really maps the character: never another
            // face's stand-in glyph.
            if (it->second->ft && FT_Get_Char_Index(it->second->ft, ask[i]) != 0) face = it->second.get();
        }
        // Null is stored too, so a character without a face is not asked about again. If the whole
        // lookup gave nothing, that settles the entire batch.
        known[ask[i]] = face;
    }
}

GlyphSource::Face* GlyphSource::fallback_for(FontFamily family, char32_t character) {
    auto& known = fallback_[weight_index(family)];
    auto it = known.find(character);
    if (it == known.end()) {
        prepare(family, std::u32string_view(&character, 1));
        it = known.find(character);
    }
    // The entry can still be absent after prepare(), which skips characters the carried face has.
    return it == known.end() ? nullptr : it->second;
}

bool GlyphSource::set_size(Face& face, float em) {
    if (face.em == em) return true;
    // FreeType takes 26.6 fixed point, so an em of 13.5 becomes 864. At 72 dpi a point is a pixel,
    // and the floor of 64 is one pixel.
    const FT_F26Dot6 size = std::lround(em * 64);
    if (FT_Set_Char_Size(face.ft, 0, std::max<FT_F26Dot6>(size, 64), 72, 72) != 0) return false;
    face.em = em;
    return true;
}

std::optional<GlyphBitmap> GlyphSource::glyph(FontFamily family, float pixels, char32_t character) {
    Face* face = carried(family);
    FT_UInt index = face ? FT_Get_Char_Index(face->ft, character) : 0;
    if (index == 0) {
        face = fallback_for(family, character);
        index = face ? FT_Get_Char_Index(face->ft, character) : 0;
    }
    if (index == 0) return std::nullopt;
    // The em comes from the family's carried face even when a fallback face draws. Faces are
    // shared between sizes, so this must come before each load.
    if (!set_size(*face, metrics(family, pixels).em)) return std::nullopt;
    if (FT_Load_Glyph(face->ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
    FT_GlyphSlot slot = face->ft->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
    GlyphBitmap g;
    const FT_Bitmap& bitmap = slot->bitmap;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // The linear advance is 16.16 fixed point and not rounded to whole pixels: 475136 becomes
    // 7.25.
    g.advance = static_cast<float>(slot->linearHoriAdvance) / 65536.0f;
    // Other pixel formats yield an empty bitmap that still advances the pen.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) g.width = g.height = 0;
    g.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y) {
        // The slot is overwritten by the face's next load, so the pixels are copied out. Rows go
        // one by one because pitch can be larger than the width.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + g.width, g.pixels.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    }
    return g;
}

GlyphBitmap GlyphSource::missing_mark(FontFamily family, float pixels) {
    const float em = metrics(family, pixels).em;
    GlyphBitmap g;
    const int side = std::max(1, static_cast<int>(std::lround(em / 14)));
    // The minimum of three strokes keeps a hole in the box at tiny sizes. At em 28 the stroke is
    // 2, the box 14 by 20, the gap 2 and the advance 18.
    g.width = std::max(3 * side, static_cast<int>(std::lround(em * 0.5f)));
    g.height = std::max(3 * side, static_cast<int>(std::lround(em * 0.7f)));
    const int gap = std::max(1, static_cast<int>(std::lround(em * 0.08f)));
    g.left = gap;
    g.top = g.height;
    g.advance = static_cast<float>(g.width + 2 * gap);
    g.pixels.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (x < side || y < side || x >= g.width - side || y >= g.height - side)
                g.pixels[static_cast<std::size_t>(y * g.width + x)] = 255;
    return g;
}

}  // namespace kalv
