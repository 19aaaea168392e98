// Backdrop, branch and glow geometry; see ornaments.hpp.
#include "gui/theme/ornaments.hpp"

#include <algorithm>
#include <cmath>

namespace kalv {

namespace {

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

Colour between(Colour a, Colour b, float t) {
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t), 255};
}

}  // namespace

Colour backdrop_stop_colour(float u) {
    constexpr Colour first = rgb(0x513363), middle = rgb(0x38264F), last = rgb(0x221833);
    u = std::clamp(u, 0.0f, 1.0f);
    if (u <= 0.45f) return between(first, middle, u / 0.45f);
    return between(middle, last, (u - 0.45f) / 0.55f);
}

ColourMesh backdrop_mesh(const Box& rect) {
    constexpr int rows = 17, columns = 33;
    constexpr float sin25 = 0.42261833f, cos25 = 0.90630776f;
    const float w = rect.width(), h = rect.height();
    const Point c = rect.centre();
    const float span = cos25 * h + sin25 * w;
    ColourMesh mesh;
    mesh.points.reserve(rows * columns);
    mesh.colours.reserve(rows * columns);
    for (int r = 0; r < rows; ++r) {
        for (int col = 0; col < columns; ++col) {
            const Point p{rect.min.x + static_cast<float>(col) * w / static_cast<float>(columns - 1),
                          rect.min.y + static_cast<float>(r) * h / static_cast<float>(rows - 1)};
            float u = span > 0 ? ((p.x - c.x) * sin25 + (p.y - c.y) * cos25) / span + 0.5f : 0.5f;
            mesh.points.push_back(p);
            mesh.colours.push_back(backdrop_stop_colour(std::clamp(u, 0.0f, 1.0f)));
        }
    }
    mesh.indices.reserve((rows - 1) * (columns - 1) * 6);
    for (int r = 0; r < rows - 1; ++r) {
        for (int col = 0; col < columns - 1; ++col) {
            const auto e = static_cast<std::uint16_t>(r * columns + col);
            for (int offset : {0, 1, columns + 1, 0, columns + 1, columns})
                mesh.indices.push_back(static_cast<std::uint16_t>(e + offset));
        }
    }
    return mesh;
}

CornerBranches corner_branches(const Box& rect, bool clamped, PictureSize top, PictureSize bottom) {
    const float w = rect.width();
    const float top_w = clamped ? std::clamp(w * 0.525f, 229.0f, 538.0f) : w * 0.538f;
    const float bottom_w = clamped ? std::clamp(w * 0.612f, 267.0f, 628.0f) : w * 0.628f;
    const float top_h = top.height * top_w / top.width, bottom_h = bottom.height * bottom_w / bottom.width;
    CornerBranches out;
    out.top.rect = {{rect.max.x + 2 - top_w, rect.min.y - 2}, {rect.max.x + 2, rect.min.y - 2 + top_h}};
    out.bottom.rect = {{rect.min.x - 2, rect.max.y + 2 - bottom_h}, {rect.min.x - 2 + bottom_w, rect.max.y + 2}};
    return out;
}

ColourMesh header_stripe_mesh(const Box& band) {
    constexpr float stops[4] = {0, 0.46f, 0.72f, 1};
    constexpr Colour colours[4] = {rgb(0x4067D7), rgb(0xD52DCA), rgb(0xF34EAE), rgb(0xF5AD4D)};
    ColourMesh mesh;
    for (int i = 0; i < 4; ++i) {
        const float y = band.min.y + stops[i] * band.height();
        mesh.points.push_back({band.min.x, y});
        mesh.points.push_back({band.max.x, y});
        mesh.colours.push_back(colours[i]);
        mesh.colours.push_back(colours[i]);
    }
    for (std::uint16_t i = 0; i < 3; ++i) {
        const auto a = static_cast<std::uint16_t>(2 * i);
        mesh.indices.insert(mesh.indices.end(), {a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 3),
                                                 a, static_cast<std::uint16_t>(a + 3), static_cast<std::uint16_t>(a + 2)});
    }
    return mesh;
}

std::array<PicturePlacement, 2> header_branches(const Box& band, PictureSize picture) {
    const float h = 1.19f * band.height();
    const float w = picture.width * h / picture.height;
    PicturePlacement right{{{band.max.x - w, band.min.y}, {band.max.x, band.min.y + h}}, {0, 0}, {1, 1}};
    PicturePlacement left{{{band.min.x, band.min.y}, {band.min.x + w, band.min.y + h}}, {1, 0}, {0, 1}};
    return {right, left};
}

std::optional<GlowColours> glow_colours(float amount) {
    if (!(amount > 0)) return std::nullopt;
    auto alpha = [amount](float top) { return static_cast<std::uint8_t>(std::clamp(top * amount, 0.0f, 255.0f)); };
    return GlowColours{with_alpha(palette::accent, alpha(107)), with_alpha(palette::glow_ring, alpha(115))};
}

}  // namespace kalv
