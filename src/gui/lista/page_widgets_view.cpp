// This screen's plain widgets and painters; see page_widgets.hpp.
#include "gui/lista/page_widgets.hpp"

#include <GLFW/glfw3.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "gui/shared/text_cuts.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/window_icon.hpp"
#include "util/text.hpp"

namespace kalv {

namespace {

ImDrawList* draw_list() { return ImGui::GetWindowDrawList(); }

}  // namespace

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

void server_badge(ImDrawList* dl, const ImRect& rect, std::string_view name, ImTextureID texture,
                  float initial_size) {
    fill_rect(dl, rect, palette::box_fill, 3);
    stroke_inside(dl, rect, palette::window_border, 3, 1);
    if (texture) {
        const float inset = rect.GetWidth() * 0.12f;
        dl->AddImage(texture, rect.Min + ImVec2(inset, inset), rect.Max - ImVec2(inset, inset));
        return;
    }
    Galley g = lay_out(name_initial(name), FontFamily::Bold, initial_size, palette::text);
    paint_galley(dl, rect.GetCenter() - g.extent * 0.5f, g);
}

float notice_card(float x, float y, float width, std::string_view title, std::string_view body, bool alarming,
                  float s) {
    ImDrawList* dl = draw_list();
    const float pad = 12 * s;
    Galley t = text_galley(title, FontFamily::Strong, 14 * s, alarming ? palette::rose_text : palette::text,
                           width - 2 * pad);
    Galley b = text_galley(body, FontFamily::Text, 13 * s, palette::secondary, width - 2 * pad);
    const float h = pad + t.extent.y + 3 * s + b.extent.y + pad;
    const ImRect box(ImVec2(x, y), ImVec2(x + width, y + h));
    fill_rect(dl, box, alarming ? Colour{28, 6, 11, 120} : white_alpha(12), 3);
    stroke_inside(dl, box, alarming ? Colour{140, 97, 99, 140} : palette::window_border, 3, 1);
    paint_galley(dl, ImVec2(x + pad, y + pad), t);
    paint_galley(dl, ImVec2(x + pad, y + pad + t.extent.y + 3 * s), b);
    return h;
}

float section_heading(float x, float y, float width, std::string_view title, std::string_view right, float s) {
    ImDrawList* dl = draw_list();
    Galley t = lay_out(title, FontFamily::Strong, 14 * s, palette::secondary);
    paint_galley(dl, ImVec2(x, y), t);
    if (!right.empty()) {
        Galley r = lay_out(right, FontFamily::Text, 13 * s, palette::hint);
        paint_galley(dl, ImVec2(x + width - r.extent.x, y + (t.extent.y - r.extent.y) / 2), r);
    }
    const float line = y + t.extent.y + 6 * s;
    dl->AddLine(ImVec2(x, line), ImVec2(x + width, line), im(palette::window_border), 1);
    return line + 8 * s;
}

float tag_chips(float x, float y, float width, const std::vector<std::string>& tags, float s) {
    ImDrawList* dl = draw_list();
    const float h = 24 * s, gap = 6 * s;
    float cx = x, cy = y;
    for (const std::string& tag : tags) {
        Galley g = one_line_text(tag, FontFamily::Text, 13 * s, palette::text, width - 20 * s);
        const float w = g.extent.x + 20 * s;
        if (cx > x && cx + w > x + width) {
            cx = x;
            cy += h + gap;
        }
        const ImRect chip(ImVec2(cx, cy), ImVec2(cx + w, cy + h));
        fill_rect(dl, chip, white_alpha(15), 3);
        stroke_inside(dl, chip, palette::window_border, 3, 1);
        paint_galley(dl, ImVec2(cx + 10 * s, cy + (h - g.extent.y) / 2), g);
        cx += w + gap;
    }
    return tags.empty() ? y : cy + h;
}

float info_tile(float x, float y, float width, std::string_view label, std::string_view value) {
    ImDrawList* dl = draw_list();
    Galley l = lay_out(label, FontFamily::Text, 12.5f, palette::hint, 0, -1, width - 28);
    Galley v = text_galley(value, FontFamily::Strong, 14, palette::text, width - 28);
    const float h = 14 + l.extent.y + 4 + v.extent.y + 14;
    const ImRect box(ImVec2(x, y), ImVec2(x + width, y + h));
    fill_rect(dl, box, palette::box_fill, 3);
    stroke_inside(dl, box, palette::window_border, 3, 1);
    paint_galley(dl, ImVec2(x + 14, y + 14), l);
    paint_galley(dl, ImVec2(x + 14, y + 14 + l.extent.y + 4), v);
    return h;
}

void progress_bar(const ImRect& rect, std::optional<float> fraction, bool still) {
    ImDrawList* dl = draw_list();
    const float r = rect.GetHeight() / 2;
    fill_rect(dl, rect, white_alpha(20), r);
    if (fraction) {
        const float f = std::clamp(*fraction, 0.0f, 1.0f);
        if (f > 0) fill_rect(dl, ImRect(rect.Min, ImVec2(rect.Min.x + rect.GetWidth() * f, rect.Max.y)), palette::accent, r);
        return;
    }
    const float w = rect.GetWidth() * 0.3f;
    const float t = still ? 0.35f : static_cast<float>(std::fmod(ImGui::GetTime() / 1.4, 1.0));
    const float left = rect.Min.x - w + (rect.GetWidth() + w) * t;
    dl->PushClipRect(rect.Min, rect.Max, true);
    fill_rect(dl, ImRect(ImVec2(left, rect.Min.y), ImVec2(left + w, rect.Max.y)), palette::accent, r);
    dl->PopClipRect();
}

void row_highlight(ImDrawList* dl, const ImRect& rect) { fill_rect(dl, rect, palette::text, 3); }

FieldResponse text_field(const ImRect& rect, std::string_view key, std::string& text, std::string_view hint,
                         float size, std::size_t max_chars, bool focus, bool multiline) {
    ImDrawList* dl = draw_list();
    FieldResponse out;
    if (!multiline) {
        fill_rect(dl, rect, palette::box_fill, 3);
        stroke_inside(dl, rect, palette::idle_border, 3, 1);
    }
    const ImVec2 margin = multiline ? ImVec2(0, 0) : ImVec2(11, 0);
    ImGui::PushFont(fonts().font(FontFamily::Text, size));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, 0);
    ImGui::PushStyleColor(ImGuiCol_Text, im(palette::text));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0, multiline ? 0 : (rect.GetHeight() - size) / 2));
    ImGui::SetCursorScreenPos(rect.Min + margin);
    ImGui::PushID(std::string("kalv-field").append(key).c_str());
    if (focus) ImGui::SetKeyboardFocusHere();
    struct Limit {
        static int filter(ImGuiInputTextCallbackData* data) {
            const std::size_t limit = *static_cast<std::size_t*>(data->UserData);
            if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter)
                return text::char_count(std::string_view(data->Buf ? data->Buf : "")) >= limit ? 1 : 0;
            return 0;
        }
    };
    // The buffer holds the limit's worth of four-byte characters.
    std::vector<char> buffer(max_chars * 4 + 1, 0);
    const std::string shown = text.substr(0, std::min(text.size(), buffer.size() - 1));
    std::copy(shown.begin(), shown.end(), buffer.begin());
    std::size_t limit = max_chars;
    const ImVec2 inner = rect.GetSize() - margin * 2;
    bool changed = false;
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackCharFilter;
    if (multiline) {
        changed = ImGui::InputTextMultiline("##t", buffer.data(), buffer.size(), inner, flags, Limit::filter, &limit);
    } else {
        ImGui::SetNextItemWidth(inner.x);
        changed = ImGui::InputTextWithHint("##t", std::string(hint).c_str(), buffer.data(), buffer.size(), flags,
                                           Limit::filter, &limit);
    }
    out.active = ImGui::IsItemActive();
    out.deactivated_with_enter = ImGui::IsItemDeactivated() && ImGui::IsKeyPressed(ImGuiKey_Enter);
    ImGui::PopID();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopFont();
    if (changed) {
        // A paste is not filtered character by character: cut it here.
        std::string typed(buffer.data());
        while (text::char_count(typed) > max_chars) {
            std::size_t at = typed.size() - 1;
            while (at > 0 && (static_cast<unsigned char>(typed[at]) & 0xC0) == 0x80) --at;
            typed.erase(at);
        }
        out.changed = typed != text;
        text = std::move(typed);
    }
    return out;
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

std::string display_address(std::string_view address) {
    if (address.starts_with("https://")) address.remove_prefix(8);
    return std::string(address);
}

std::string name_initial(std::string_view name) {
    const auto points = text::decode_utf8(text::lossy_utf8(name));
    if (points)
        for (char32_t c : *points)
            if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) || u_isdigit(static_cast<UChar32>(c)) ||
                u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
                return upper_text(c);
    return "?";
}

}  // namespace kalv
