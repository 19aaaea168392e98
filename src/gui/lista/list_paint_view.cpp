// The small painters of the list screen (one-line text, sweeping bar, note
// banner, star, badge); see list_views.hpp. Painting and, for the banner's
// buttons, click sensing; no state.
#include <algorithm>
#include <cmath>

#include "gui/lista/list_views.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/widgets.hpp"

namespace kalv::list_paint {

ImVec2 one_line(ImDrawList* dl, ImVec2 pos, std::string_view text, FontFamily family, float size, Colour colour,
                float max_width) {
    Galley g = lay_out(text, family, size, colour, 0, -1, std::max(max_width, 0.0f));
    paint_galley(dl, pos, g);
    return g.extent;
}

void progress_sweep(ImDrawList* dl, const ImRect& r, bool still) {
    fill_rect(dl, r, white_alpha(28), r.GetHeight() / 2);
    const float w = r.GetWidth() * 0.3f;
    const float t = still ? 0.35f : static_cast<float>(std::fmod(ImGui::GetTime() / 1.4, 1.0));
    const float x0 = r.Min.x + (r.GetWidth() + w) * t - w;
    const ImRect bar(ImVec2(std::max(r.Min.x, x0), r.Min.y), ImVec2(std::min(r.Max.x, x0 + w), r.Max.y));
    if (bar.GetWidth() > 0) fill_rect(dl, bar, palette::accent, r.GetHeight() / 2);
}

float note_banner(ImDrawList* dl, ImVec2 pos, float width, float s, const std::string& title,
                  const std::string& body, const std::vector<BannerButton>& buttons,
                  std::vector<PageAction>& actions) {
    const float pad = 18 * s;
    Galley t = lay_out(title, FontFamily::Strong, 16 * s, palette::text, 0, width - 2 * pad);
    Galley b = lay_out(body, FontFamily::Text, 14 * s, palette::secondary, 0, width - 2 * pad);
    float height = pad + t.extent.y + 6 * s + b.extent.y + pad;
    if (!buttons.empty()) height += 34 * s + 12 * s;
    const ImRect box(pos, pos + ImVec2(width, height));
    fill_rect(dl, box, white_alpha(12), 6);
    stroke_inside(dl, box, white_alpha(33), 6, 1);
    paint_galley(dl, pos + ImVec2(pad, pad), t);
    paint_galley(dl, pos + ImVec2(pad, pad + t.extent.y + 6 * s), b);
    float x = pos.x + pad;
    const float y = pos.y + pad + t.extent.y + 6 * s + b.extent.y + 12 * s;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float w = strong_text_width(buttons[i].label, 14 * s, 16 * s);
        const ImRect r(ImVec2(x, y), ImVec2(x + w, y + 34 * s));
        if (pill_button(r, "banner-" + std::to_string(i) + "-" + buttons[i].label, buttons[i].label, true,
                        i == 0 ? PillKind::Standard : PillKind::Quiet, 14 * s)
                .clicked)
            actions.push_back(buttons[i].action);
        x += w + 10 * s;
    }
    return height;
}

void star(ImDrawList* dl, ImVec2 centre, float size, Colour colour, bool filled) {
    std::vector<ImVec2> points;
    const float outer = size / 2, inner = outer * 0.45f;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(-M_PI / 2 + i * M_PI / 5);
        const float radius = i % 2 ? inner : outer;
        points.push_back(centre + ImVec2(std::cos(a) * radius, std::sin(a) * radius));
    }
    if (filled) {
        // The star is concave: fill it as five triangles around its centre.
        for (int i = 0; i < 10; i += 2) {
            fill_convex(dl, {centre, points[(i + 9) % 10], points[i], points[(i + 1) % 10]}, colour);
        }
    }
    stroke_path(dl, points, colour, 1.3f, true);
}

void badge(ImDrawList* dl, const ImRect& r, const std::string& name, float s) {
    fill_rect(dl, r, palette::box_fill, 4);
    stroke_inside(dl, r, white_alpha(33), 4, 1);
    std::string initials;
    bool word_start = true;
    for (std::size_t i = 0; i < name.size() && initials.size() < 2; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isalnum(c) && word_start) initials += static_cast<char>(std::toupper(c));
        word_start = c == ' ';
    }
    Galley g = lay_out(initials, FontFamily::Bold, 11 * s, palette::text);
    paint_galley(dl, r.GetCenter() - g.extent * 0.5f, g);
}

}  // namespace kalv::list_paint
