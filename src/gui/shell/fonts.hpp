// The window's fonts in the toolkit: each family at each size a widget asks
// for, with glyphs drawn by FreeType when a text first needs them and packed
// into one glyph texture of the book's own, so no size or new text ever
// rebuilds what is already there and no frame is drawn with a stand-in
// size. A character comes from the family's carried face when it has it,
// else from the system's fallback face for it (platform/font_fallback.hpp);
// one missing-glyph mark stands for a character no face draws (and for
// U+FFFD). Texts are put in drawing order by the caller (visual_text.hpp).
// The toolkit's own atlas keeps only its tiny default font for its backend.
// Call only from the window thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "gui/shell/carried_fonts.hpp"

namespace kalv {

class GlyphSource;

class FontBook {
public:
    FontBook();
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // The family at the size (points, rounded to half a point). Its glyphs
    // for a text are there once ensure() has seen the text.
    ImFont* font(FontFamily family, float size);

    // Draws the glyphs of the text (in drawing order) the font lacks.
    void ensure(ImFont* font, std::string_view text);
    // For a toolkit text field: its text and the characters typed this
    // frame, which the field adds before it draws.
    void ensure_typing(ImFont* font, std::string_view text);

    // Between frames, before the toolkit's new frame: when the glyph texture
    // filled up, starts it afresh (the frame's texts draw their glyphs again).
    void begin_frame();
    // The glyph texture filled up this frame: the next frame starts it afresh
    // and draws the glyphs that did not fit.
    bool refill_pending() const { return full_; }

    // After the frame is laid out, before it is rendered: creates the glyph
    // texture on first use and uploads the glyphs drawn since the last call.
    // Only with the window's GL context current. When KALV_FONT_FIGURES names
    // a file, the figures below and the frame count are written there each
    // frame (for the window's memory and speed checks).
    void upload();
    // Frees the glyph texture; with the GL context still current.
    void release_texture();

    // Figures for the checks of memory and speed.
    struct Figures {
        std::size_t sizes = 0;         // family and size pairs in use
        std::size_t glyphs = 0;        // glyphs drawn into the texture
        int texture_side = 0;          // the texture is square
        std::size_t fallback_faces = 0;
        double longest_glyph_step_ms = 0;   // the longest single ensure() so far (thread processor time)
        double longest_frame_glyphs_ms = 0; // the most processor time one frame spent drawing glyphs
        double frame_glyphs_ms = 0;         // the time this frame spent so far
    };
    Figures figures() const;

private:
    struct Sized;
    Sized& sized_of(ImFont* font);
    Sized& make_sized(FontFamily family, int half_points);
    void add_glyphs(Sized& sized, const std::vector<char32_t>& missing);
    bool place(int width, int height, int& x, int& y);
    void start_afresh();

    using Key = std::pair<FontFamily, int>;  // size in half points
    ImFontAtlas atlas_;  // holds no font: the texture's id and white pixel for the toolkit
    std::unique_ptr<GlyphSource> source_;
    std::map<Key, std::unique_ptr<Sized>> sized_;
    std::unordered_map<const ImFont*, Sized*> by_font_;

    // The glyph texture: rows of glyphs packed left to right.
    int side_ = 2048;
    int row_x_ = 0, row_y_ = 0, row_height_ = 0;
    bool full_ = false;
    unsigned texture_ = 0;
    struct Pending {
        int x, y, width, height;
        std::size_t offset;  // into pending_pixels_
    };
    std::vector<Pending> pending_;
    std::vector<std::uint8_t> pending_pixels_;
    std::size_t glyph_count_ = 0;
    std::uint64_t frames_ = 0;
    double longest_step_ms_ = 0;
    double frame_glyphs_ms_ = 0, longest_frame_glyphs_ms_ = 0;
};

// The process's font book, made by register_fonts.
FontBook& fonts();

// Installs the fonts (the proportional family at 14 points as the default)
// and the toolkit's dark visuals in the launcher's colours. Once, after the
// toolkit's context exists and before its first frame. Starts reading the
// system's font list on a worker so the first text that needs it waits
// little or not at all.
void register_fonts();

}  // namespace kalv
