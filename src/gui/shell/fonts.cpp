// The font book over FreeType glyphs and one glyph texture; see fonts.hpp.
#include "gui/shell/fonts.hpp"

#include <GLFW/glfw3.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/colour.hpp"
#include "gui/shell/glyph_source.hpp"
#include "platform/env.hpp"
#include "platform/files.hpp"
#include "platform/thread_time.hpp"

namespace kalv {

// One face at one size. Each lives on the heap and is never moved, so the ImFont pointers handed
// out stay valid as more sizes are added.
struct FontBook::Sized {
    FontFamily family = FontFamily::Text;
    float pixels = 14;
    ImFont font;
};

namespace {

std::unique_ptr<FontBook> book;

constexpr int padding = 1;  // empty texels around each glyph, so filtering never reads a neighbour
constexpr ImWchar mark_code = 0xFFFD;

int half_points(float size) {
    // Written as a negation so that a NaN also becomes 1. Sizes become whole half points between 2
    // and 400, which bounds the number of fonts: 13.5 gives 27, and 14.2 gives 28, the same font
    // as 14.
    if (!(size > 1)) size = 1;
    if (size > 200) size = 200;
    return static_cast<int>(std::lround(size * 2));
}

ImVec4 colour(std::uint32_t hex, float alpha = 1.0f) {
    Colour c = rgb(hex);
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha);
}

// The next character as the toolkit reads it when drawing: a broken
// sequence and anything past U+FFFF become U+FFFD.
ImWchar next_drawn(std::string_view s, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t width = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // A byte that cannot lead, or a sequence cut off by the end of the text, uses up one byte and
    // yields the mark, so the caller's loop always advances.
    if (width == 0 || at + width > s.size()) {
        ++at;
        return mark_code;
    }
    char32_t c = width == 1 ? lead : width == 2 ? (lead & 0x1Fu) : width == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
    for (std::size_t i = 1; i < width; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without using it up: E2 80 41 gives one
            // mark and then "A".
            at += i;
            return mark_code;
        }
        c = (c << 6) | (b & 0x3Fu);
    }
    at += width;
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return mark_code;
    return static_cast<ImWchar>(c);
}

bool has_glyph(const ImFont& font, ImWchar c) {
    // The lookup table holds -1 for codes without a glyph and is only as long as its highest code,
    // so the size has to be tested first. Right after start_afresh the table is empty and nothing
    // counts as present.
    return c < font.IndexLookup.Size && font.IndexLookup[c] != static_cast<ImWchar>(-1);
}

}  // namespace

FontBook::FontBook() : source_(std::make_unique<GlyphSource>()) {
    // The atlas has no baked line texels, since this book fills the texture itself; register_fonts
    // turns textured lines off in the style to match.
    atlas_.Flags |= ImFontAtlasFlags_NoBakedLines;
    atlas_.TexWidth = atlas_.TexHeight = side_;
    atlas_.TexUvScale = ImVec2(1.0f / static_cast<float>(side_), 1.0f / static_cast<float>(side_));
    start_afresh();
}

FontBook::~FontBook() {
    sized_.clear();
    by_font_.clear();
}

// Empties the texture's layout and all glyphs but keeps the ImFont objects, so pointers held by
// callers stay good. Text laid out earlier still carries old texture coordinates, so this must not
// run in the middle of a frame; begin_frame is the place for it.
void FontBook::start_afresh() {
    for (auto& [key, sized] : sized_) {
        sized->font.Glyphs.clear();
        sized->font.IndexLookup.clear();
        sized->font.IndexAdvanceX.clear();
        sized->font.FallbackGlyph = nullptr;
    }
    pending_.clear();
    pending_pixels_.clear();
    glyph_count_ = 0;
    // Cleared before the basic glyphs are added again, as add_glyphs may set it anew.
    full_ = false;
    // A 2 x 2 white block in the corner: the toolkit's solid fills sample it.
    pending_.push_back({0, 0, 2, 2, 0});
    pending_pixels_.assign(4, 255);
    // One texel in from the corner is the point where the four white texels meet, so linear
    // filtering blends only white.
    atlas_.TexUvWhitePixel = ImVec2(1.0f / static_cast<float>(side_), 1.0f / static_cast<float>(side_));
    row_x_ = 2 + padding;
    row_y_ = 0;
    row_height_ = 2 + padding;
    // Every size gets its basic glyphs back at once, the fallback mark among them, and thereby a
    // rebuilt lookup table; other characters return when ensure next asks for them.
    for (auto& [key, sized] : sized_) add_glyphs(*sized, {U' ', U'.', U'?', U'\u2026', U'\uFFFD'});
}

// Packs in rows: cells go left to right, each row is as high as its tallest cell, and a cell that
// passes the right edge opens a row below. Space is never given back one by one. False means that
// the cell does not fit, and x and y are then untouched.
bool FontBook::place(int width, int height, int& x, int& y) {
    if (width > side_ || height > side_) return false;
    if (row_x_ + width > side_) {
        row_y_ += row_height_;
        row_x_ = 0;
        row_height_ = 0;
    }
    if (row_y_ + height > side_) return false;
    x = row_x_;
    y = row_y_;
    row_x_ += width;
    row_height_ = std::max(row_height_, height);
    return true;
}

FontBook::Sized& FontBook::make_sized(FontFamily family, int half) {
    auto sized = std::make_unique<Sized>();
    sized->family = family;
    sized->pixels = static_cast<float>(half) / 2.0f;
    const LineMetrics m = source_->metrics(family, sized->pixels);
    ImFont& f = sized->font;
    // These fields and the atlas must be set before add_glyphs, which reads the ascent and ends
    // with a lookup build that searches for the fallback character.
    f.FontSize = sized->pixels;
    f.ContainerAtlas = &atlas_;
    f.Scale = 1;
    f.Ascent = m.ascent;
    f.Descent = m.descent;
    f.FallbackChar = mark_code;
    f.EllipsisChar = 0x2026;
    f.DotChar = '.';
    // Taken before the unique_ptr moves into the map; the object itself stays where it is, so this
    // reference and the pointer in by_font_ remain valid.
    Sized& kept = *sized;
    by_font_[&kept.font] = &kept;
    sized_[{family, half}] = std::move(sized);
    add_glyphs(kept, {U' ', U'.', U'?', U'\u2026', U'\uFFFD'});
    return kept;
}

ImFont* FontBook::font(FontFamily family, float size) {
    const int half = half_points(size);
    auto it = sized_.find({family, half});
    return it != sized_.end() ? &it->second->font : &make_sized(family, half).font;
}

// For fonts of this book only: at() throws for any other pointer, whereas ensure quietly ignores
// it.
FontBook::Sized& FontBook::sized_of(ImFont* font) { return *by_font_.at(font); }

// Adds each character in one of three ways: an empty glyph for invisible code points, a copy of
// the mark's glyph where no face has the character, or new texels queued for upload. The caller
// passes only characters the font lacks, each once, since AddGlyph does not look for duplicates.
void FontBook::add_glyphs(Sized& sized, const std::vector<char32_t>& missing) {
    ImFont& f = sized.font;
    // The toolkit's lookup build appends a tab glyph; it is made again below.
    if (!f.Glyphs.empty() && f.Glyphs.back().Codepoint == '\t') f.Glyphs.pop_back();
    source_->prepare(sized.family, std::u32string(missing.begin(), missing.end()));
    // Rounded so the baseline falls on a whole pixel, and each bitmap texel then covers a single
    // screen pixel when the text starts on one.
    const float ascent = std::round(f.Ascent);
    // Points into f.Glyphs, which may move whenever a glyph is added, so it is reset after each
    // AddGlyph and looked up again when needed.
    const ImFontGlyph* mark = nullptr;
    auto mark_glyph = [&]() -> const ImFontGlyph* {
        // The lookup table serves when it is built; after a reset it is empty, and the scan below
        // then finds a mark added earlier in the same call.
        if (!mark && has_glyph(f, mark_code) && f.IndexLookup[mark_code] < f.Glyphs.Size)
            mark = &f.Glyphs[f.IndexLookup[mark_code]];
        if (!mark)
            for (const ImFontGlyph& g : f.Glyphs)
                if (g.Codepoint == mark_code) mark = &g;
        return mark;
    };
    for (char32_t c : missing) {
        // Joiners, direction marks and the like get a glyph with no size and no advance: they draw
        // nothing, yet count as present, so ensure does not ask for them again.
        if (c != mark_code && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            f.AddGlyph(nullptr, static_cast<ImWchar>(c), 0, 0, 0, 0, 0, 0, 0, 0, 0);
            mark = nullptr;
            continue;
        }
        std::optional<GlyphBitmap> bitmap;
        if (c != mark_code) bitmap = source_->glyph(sized.family, sized.pixels, c);
        if (!bitmap) {
            if (c != mark_code && mark_glyph()) {
                // Copied by value because AddGlyph may reallocate the list the reference points
                // into. The copy shares the mark's texels, so characters without a face take no
                // texture space.
                const ImFontGlyph m = *mark_glyph();
                f.AddGlyph(nullptr, static_cast<ImWchar>(c), m.X0, m.Y0, m.X1, m.Y1, m.U0, m.V0, m.U1, m.V1, m.AdvanceX);
                mark = nullptr;
                continue;
            }
            // Reached for U+FFFD itself, and for a character with no face while the font has no
            // mark yet. From here on bitmap holds a value.
            bitmap = source_->missing_mark(sized.family, sized.pixels);
        }
        int x = 0, y = 0;
        // A glyph without pixels, such as the space, takes no room in the texture and brings only
        // its advance.
        if (bitmap->width > 0 && bitmap->height > 0) {
            const int w = bitmap->width + 2 * padding, h = bitmap->height + 2 * padding;
            if (!place(w, h, x, y)) {
                // The character gets no glyph for now and is drawn with the fallback. The flag
                // makes begin_frame start the texture afresh, and ensure asks for the character
                // again.
                full_ = true;
                continue;
            }
            const std::size_t offset = pending_pixels_.size();
            // New bytes are zero, which makes the empty border. An 8 by 10 bitmap gets a cell of
            // 10 by 12, and its first pixel lands at index (0 + 1) * 10 + 1 = 11 of that cell.
            pending_pixels_.resize(offset + static_cast<std::size_t>(w * h), 0);
            for (int row = 0; row < bitmap->height; ++row)
                std::copy_n(bitmap->pixels.begin() + static_cast<std::ptrdiff_t>(row * bitmap->width), bitmap->width,
                            pending_pixels_.begin() +
                                static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>((row + padding) * w + padding)));
            pending_.push_back({x, y, w, h, offset});
            // The queued cell includes the border, but the glyph's texture coordinates must start
            // at its first real texel.
            x += padding;
            y += padding;
        }
        const float scale = 1.0f / static_cast<float>(side_);
        // top counts upward from the baseline while the screen's y grows downward: with an ascent
        // of 13 and a top of 10 the glyph starts 3 below the line's top.
        const float x0 = static_cast<float>(bitmap->left), y0 = ascent - static_cast<float>(bitmap->top);
        f.AddGlyph(nullptr, static_cast<ImWchar>(c), x0, y0, x0 + static_cast<float>(bitmap->width),
                   y0 + static_cast<float>(bitmap->height), static_cast<float>(x) * scale, static_cast<float>(y) * scale,
                   static_cast<float>(x + bitmap->width) * scale, static_cast<float>(y + bitmap->height) * scale,
                   bitmap->advance);
        mark = nullptr;
        ++glyph_count_;
    }
    // Built once after all additions, since until then the font's lookup knows nothing of the new
    // glyphs.
    f.BuildLookupTable();
}

// Call this before laying out or drawing text in the font. It reads the text just as the toolkit
// does, so what is added is what will be looked up.
void FontBook::ensure(ImFont* font, std::string_view text) {
    auto it = by_font_.find(font);
    if (it == by_font_.end()) return;
    ImFont& f = it->second->font;
    std::vector<char32_t> missing;
    for (std::size_t at = 0; at < text.size();) {
        const ImWchar c = next_drawn(text, at);
        // Line breaks are not drawn and so need no glyph.
        if (c == '\n' || c == '\r' || has_glyph(f, c)) continue;
        // Keeps each character once; a repeated one would be rasterized and stored twice.
        if (std::find(missing.begin(), missing.end(), char32_t{c}) == missing.end()) missing.push_back(c);
    }
    if (missing.empty()) return;
    // The window thread's own processor time: on a loaded machine the wall
    // clock would count the time others took from it.
    const double started = platform::thread_cpu_ms();
    add_glyphs(*it->second, missing);
    const double ms = platform::thread_cpu_ms() - started;
    longest_step_ms_ = std::max(longest_step_ms_, ms);
    frame_glyphs_ms_ += ms;
}

void FontBook::ensure_typing(ImFont* font, std::string_view text) {
    ensure(font, text);
    const ImGuiIO& io = ImGui::GetIO();
    std::string typed;
    // Puts the queue back into UTF-8 so that ensure can read it like other text: E9 becomes C3 A9.
    // The queue is only read here, and the edit still receives the characters.
    for (ImWchar c : io.InputQueueCharacters) {
        const char32_t p = c;
        if (p < 0x80) {
            typed.push_back(static_cast<char>(p));
        } else if (p < 0x800) {
            typed.push_back(static_cast<char>(0xC0 | (p >> 6)));
            typed.push_back(static_cast<char>(0x80 | (p & 0x3F)));
        } else {
            typed.push_back(static_cast<char>(0xE0 | (p >> 12)));
            typed.push_back(static_cast<char>(0x80 | ((p >> 6) & 0x3F)));
            typed.push_back(static_cast<char>(0x80 | (p & 0x3F)));
        }
    }
    ensure(font, typed);
}

void FontBook::begin_frame() {
    // Closes the account of the frame before, so call this once per frame, ahead of any text: a
    // full texture is emptied here, while no draw list of the new frame refers to its glyphs.
    longest_frame_glyphs_ms_ = std::max(longest_frame_glyphs_ms_, frame_glyphs_ms_);
    frame_glyphs_ms_ = 0;
    if (full_) start_afresh();
}

// Needs the GL context current, and has to run after the frame's text is prepared and before it is
// drawn, or new glyphs would show texels not yet written.
void FontBook::upload() {
    if (!texture_) {
        GLuint t = 0;
        glGenTextures(1, &t);
        texture_ = t;
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // One byte a texel, read as white with that coverage.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        // Only reserves the storage; the white block and the glyph cells arrive through the queued
        // updates below.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side_, side_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        atlas_.TexID = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture_));
    }
    // The toolkit starts its background and foreground lists on its own
    // atlas's texture but takes the white texel from the current font's:
    // both must be the book's.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->TexID = atlas_.TexID;
    // Read once for the whole run. When a path is set, the file is written again on every upload,
    // before the early return, so the frame count also grows in frames without new glyphs.
    static const std::optional<std::string> figures_file = platform::get_env("KALV_FONT_FIGURES");
    if (figures_file && !figures_file->empty()) {
        ++frames_;
        const Figures f = figures();
        std::string text = "frames " + std::to_string(frames_) + "\nglyphs " + std::to_string(f.glyphs) + "\nsizes " +
                           std::to_string(f.sizes) + "\nfallback_faces " + std::to_string(f.fallback_faces) +
                           "\nlongest_frame_glyphs_ms " + std::to_string(f.longest_frame_glyphs_ms) + "\n";
        (void)platform::write_file_replacing(*figures_file, text);
    }
    if (pending_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Cells are packed one byte a texel without row padding. At the default alignment of 4 a row
    // 10 wide would be read as 12 bytes, and the glyph would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Other drawing code may have left a row length set, which would override the cell's own
    // width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (const Pending& p : pending_)
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.height, GL_RED, GL_UNSIGNED_BYTE,
                        pending_pixels_.data() + p.offset);
    pending_.clear();
    pending_pixels_.clear();
    // Clearing keeps the capacity, so after a burst above one mebibyte the buffer is let go, while
    // small ones are reused.
    if (pending_pixels_.capacity() > (1u << 20)) pending_pixels_.shrink_to_fit();
}

// Call while the GL context still exists. The zeroed name makes a second call harmless.
void FontBook::release_texture() {
    if (!texture_) return;
    GLuint t = texture_;
    glDeleteTextures(1, &t);
    texture_ = 0;
    atlas_.TexID = nullptr;
}

FontBook::Figures FontBook::figures() const {
    Figures f;
    f.sizes = sized_.size();
    f.glyphs = glyph_count_;
    f.texture_side = side_;
    f.fallback_faces = source_->fallback_faces();
    f.longest_glyph_step_ms = longest_step_ms_;
    // Includes the frame still running, whose time begin_frame has not yet folded into the
    // maximum.
    f.longest_frame_glyphs_ms = std::max(longest_frame_glyphs_ms_, frame_glyphs_ms_);
    f.frame_glyphs_ms = frame_glyphs_ms_;
    return f;
}

// Created on first use and kept until the program ends. Nothing locks the creation, so it belongs
// to the window thread.
FontBook& fonts() {
    if (!book) book = std::make_unique<FontBook>();
    return *book;
}

void register_fonts() {
    // Needs a toolkit context, whose fonts and style it changes. The local name hides the file's
    // pointer of the same name.
    FontBook& book = fonts();
    ImGuiIO& io = ImGui::GetIO();
    // The toolkit's backend still uploads its own atlas: keep it to the
    // small default font.
    io.Fonts->Flags |= ImFontAtlasFlags_NoBakedLines;
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    // Text drawn without a pushed font uses the book as well. The other three faces are made at 14
    // now, so their first use does not pay for it in a frame.
    io.FontDefault = book.font(FontFamily::Text, 14);
    for (FontFamily family : {FontFamily::Strong, FontFamily::Bold, FontFamily::Disp}) book.font(family, 14);

    ImGuiStyle& style = ImGui::GetStyle();
    // Sets every colour first, so those not replaced below have a fitting dark value; called
    // later, it would undo them.
    ImGui::StyleColorsDark(&style);
    style.AntiAliasedLinesUseTex = false;
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = colour(0x0F1016);
    c[ImGuiCol_ChildBg] = colour(0x0F1016, 0);
    c[ImGuiCol_PopupBg] = colour(0x15161E);
    c[ImGuiCol_FrameBg] = colour(0x15161E);
    c[ImGuiCol_FrameBgHovered] = colour(0x272935);
    c[ImGuiCol_FrameBgActive] = colour(0x3A3C4D);
    c[ImGuiCol_Button] = colour(0x272935);
    c[ImGuiCol_ButtonHovered] = colour(0x3A3C4D);
    c[ImGuiCol_ButtonActive] = colour(0x3A3C4D);
    c[ImGuiCol_Border] = colour(0x272935);
    c[ImGuiCol_TextDisabled] = colour(0xA8AABB);
    c[ImGuiCol_Text] = colour(0xE9E9EF);
    // The alpha 0x5A / 255 is about 0.35, so selected text shows through its highlight.
    c[ImGuiCol_TextSelectedBg] = colour(0x582A3E, 0x5A / 255.0f);
    style.WindowBorderSize = 1;
    style.FrameBorderSize = 1;
    style.PopupBorderSize = 1;
    style.TabBorderSize = 2;
}

}  // namespace kalv
