#include "gui/shell/fonts.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "gui/theme/colour.hpp"

namespace kalv {

namespace {

// Latin with its extensions, general punctuation (the ellipsis, dashes,
// quotes, the middle dot), currency, arrows, check marks, and the
// replacement character.
const ImWchar glyph_ranges[] = {0x0020, 0x024F, 0x2000, 0x206F, 0x20A0, 0x20CF, 0x2190, 0x2199,
                                0x2713, 0x2717, 0x25CF, 0x25CF, 0xFFFD, 0xFFFD, 0};

constexpr const char* fallback_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<FontBook> book;

int half_points(float size) {
    if (!(size > 1)) size = 1;
    if (size > 200) size = 200;
    return static_cast<int>(std::lround(size * 2));
}

ImVec4 colour(std::uint32_t hex, float alpha = 1.0f) {
    Colour c = rgb(hex);
    return ImVec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha);
}

}  // namespace

FontBook::FontBook() {
    std::ifstream in(fallback_font_path, std::ios::binary);
    if (in) fallback_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ImFont* FontBook::font(FontFamily family, float size) {
    Key key{family, half_points(size)};
    if (auto it = baked_.find(key); it != baked_.end()) return it->second;
    missing_.insert(key);
    // The nearest baked size of the family, else any font.
    ImFont* best = nullptr;
    int best_distance = 0;
    for (const auto& [k, f] : baked_) {
        int distance = std::abs(k.second - key.second) + (k.first == family ? 0 : 1000);
        if (!best || distance < best_distance) best = f, best_distance = distance;
    }
    return best ? best : ImGui::GetFont();
}

void FontBook::rebuild(bool upload) {
    std::set<Key> keys = std::move(missing_);
    missing_.clear();
    for (const auto& [k, f] : baked_) keys.insert(k);

    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    atlas->AddFontDefault();
    baked_.clear();
    for (const Key& key : keys) {
        auto data = carried_font(key.first);
        float px = key.second / 2.0f;
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes are the program's own
        config.OversampleH = 2;
        ImFont* f = atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(data.data()), static_cast<int>(data.size()),
                                                px, &config, glyph_ranges);
        if (!fallback_.empty()) {
            ImFontConfig merge;
            merge.FontDataOwnedByAtlas = false;
            merge.MergeMode = true;
            merge.OversampleH = 2;
            atlas->AddFontFromMemoryTTF(fallback_.data(), static_cast<int>(fallback_.size()), px, &merge,
                                        glyph_ranges);
        }
        baked_[key] = f;
    }
    atlas->Build();
    ImGui::GetIO().FontDefault = baked_.count({FontFamily::Text, 28}) ? baked_[{FontFamily::Text, 28}] : nullptr;
    if (upload) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

FontBook& fonts() {
    if (!book) book = std::make_unique<FontBook>();
    return *book;
}

void register_fonts() {
    FontBook& book = fonts();
    for (FontFamily family : {FontFamily::Text, FontFamily::Strong, FontFamily::Bold, FontFamily::Disp})
        book.font(family, 14);
    book.rebuild(false);

    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark(&style);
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
    c[ImGuiCol_TextSelectedBg] = colour(0x582A3E, 0x5A / 255.0f);
    style.WindowBorderSize = 1;
    style.FrameBorderSize = 1;
    style.PopupBorderSize = 1;
    style.TabBorderSize = 2;
}

}  // namespace kalv
