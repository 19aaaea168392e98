// This screen's plain widgets and painters; see page_widgets.hpp.
#include "gui/lista/page_widgets.hpp"

#include <GLFW/glfw3.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "gui/shared/text_cuts.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/window_icon.hpp"

namespace kalv {

ImTextureID icon_texture(std::uintptr_t& slot) {
    if (!slot) {
        std::vector<std::uint8_t> pixels = window_icon_pixels();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, window_icon_side, window_icon_side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        slot = texture;
    }
    return reinterpret_cast<ImTextureID>(slot);
}

bool text_box(const ImRect& rect, std::string_view key, std::string& text, std::size_t char_limit, float font_size) {
    struct Limit {
        static int keep(ImGuiInputTextCallbackData* data) {
            const std::size_t limit = *static_cast<std::size_t*>(data->UserData);
            const std::string_view now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
            const std::size_t kept = first_chars_length(now, limit);
            if (kept < now.size()) data->DeleteChars(static_cast<int>(kept), static_cast<int>(now.size() - kept));
            return 0;
        }
    };
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 cursor = window->DC.CursorPos, max = window->DC.CursorMaxPos;
    ImGui::PushFont(fonts().font(FontFamily::Text, font_size));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, im(palette::text));
    ImGui::SetCursorScreenPos(rect.Min);
    ImGui::PushOverrideID(widget_id("kalv-field", key));
    std::size_t limit = char_limit;
    ImGui::InputTextMultiline("", &text, rect.GetSize(), ImGuiInputTextFlags_CallbackEdit, Limit::keep, &limit);
    const bool changed = ImGui::IsItemEdited();
    ImGui::PopID();
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    ImGui::PopFont();
    window->DC.CursorPos = cursor;
    window->DC.CursorMaxPos = max;
    return changed;
}

void star_icon(ImDrawList* dl, ImVec2 c, float size, bool filled, Colour colour) {
    std::vector<ImVec2> points;
    const float outer = size / 2, inner = outer * 0.45f;
    for (int i = 0; i < 10; ++i) {
        const float a = -IM_PI / 2 + i * IM_PI / 5;
        const float r = i % 2 ? inner : outer;
        points.emplace_back(c.x + std::cos(a) * r, c.y + std::sin(a) * r);
    }
    if (filled) {
        for (int i = 0; i < 10; i += 2) fill_convex(dl, {c, points[i], points[(i + 1) % 10]}, colour);
        for (int i = 1; i < 10; i += 2) fill_convex(dl, {c, points[i], points[(i + 1) % 10]}, colour);
    } else {
        stroke_path(dl, points, colour, 1.5f, true);
    }
}

void link_icon(ImDrawList* dl, ImVec2 c, float size, Colour colour) {
    const float w = size * 0.5f, h = size * 0.3f, t = 1.6f;
    stroke_centred(dl, ImRect(ImVec2(c.x - w, c.y - h / 2 - size * 0.1f), ImVec2(c.x + size * 0.05f, c.y + h / 2 - size * 0.1f)),
                   colour, h / 2, t);
    stroke_centred(dl, ImRect(ImVec2(c.x - size * 0.05f, c.y - h / 2 + size * 0.1f), ImVec2(c.x + w, c.y + h / 2 + size * 0.1f)),
                   colour, h / 2, t);
}

void region_flag(ImDrawList* dl, const ImRect& rect, std::string_view region) {
    fill_rect(dl, rect, white_alpha(28), 2);
    if (region.empty()) return;
    Galley g = lay_out(region, FontFamily::Bold, rect.GetHeight() * 0.7f, palette::text);
    paint_galley(dl, rect.GetCenter() - g.extent * 0.5f, g);
}

void paint_signal_bars(ImDrawList* dl, float x, float y, std::uint32_t ping_ms) {
    const int lit = ping_ms < 80 ? 4 : ping_ms < 150 ? 3 : ping_ms < 250 ? 2 : 1;
    const Colour on = ping_ms < 150 ? rgb(0x62C79A) : palette::gold;
    for (int i = 0; i < 4; ++i) {
        const ImRect bar(ImVec2(x + 4.0f * i, y - 3.0f * (i + 1)), ImVec2(x + 4.0f * i + 2.5f, y));
        fill_rect(dl, bar, i < lit ? on : rgb(0x3A3C4D), 0);
    }
}

Galley one_line_text(std::string_view text, FontFamily family, float size, Colour colour, float max_width) {
    std::string_view first = text.substr(0, text.find('\n'));
    return lay_out(first, family, size, colour, 0, -1, std::max(max_width, 10.0f));
}

Galley mono_text(std::string_view text, float size, Colour colour, float max_width) {
    // The carried fonts have no monospace face; codes are drawn in the
    // proportional one.
    return lay_out(text, FontFamily::Text, size, colour, 0, -1, max_width);
}

}  // namespace kalv
