// Palm fronds stamped into coverage pictures; see branch_pictures.hpp.
#include "gui/theme/branch_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kalv {

namespace {

constexpr float degrees = std::numbers::pi_v<float> / 180;

struct Vec {
    float x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
float length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec unit(Vec v) {
    float l = length(v);
    return l > 0 ? v * (1 / l) : Vec{1, 0};
}
Vec turned(Vec v, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vec bezier(Vec a, Vec b, Vec c, float t) { return a * ((1 - t) * (1 - t)) + b * (2 * (1 - t) * t) + c * (t * t); }
Vec bezier_tangent(Vec a, Vec b, Vec c, float t) { return unit((b - a) * (2 * (1 - t)) + (c - b) * (2 * t)); }

// A small repeatable wobble in -1..1, so the leaflets do not look ruled.
float wobble(int a, int b) {
    unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffff) / 32767.5f - 1;
}

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), cover_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f) {}

    // A soft-edged disc, kept where it covers more than what is there.
    void disc(Vec c, float r) {
        const int x0 = std::max(0, static_cast<int>(std::floor(c.x - r - 1)));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(c.x + r + 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(c.y - r - 1)));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(c.y + r + 1)));
        for (int y = y0; y <= y1; ++y) {
            float* row = cover_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w_);
            const float dy = static_cast<float>(y) + 0.5f - c.y;
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - c.x;
                const float k = std::clamp(r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                if (k > row[x]) row[x] = k;
            }
        }
    }

    // Discs along a curve a-b-c whose radius runs through `radius(s)`.
    template <typename Radius>
    void stroke(Vec a, Vec b, Vec c, Radius radius) {
        const float span = length(b - a) + length(c - b);
        for (float s = 0; s <= 1;) {
            const float r = radius(s);
            disc(bezier(a, b, c, s), r);
            s += std::max(0.7f, 0.45f * r) / std::max(span, 1.0f);
        }
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out(cover_.size());
        std::transform(cover_.begin(), cover_.end(), out.begin(),
                       [](float k) { return static_cast<std::uint8_t>(std::lround(k * 255)); });
        return out;
    }

private:
    int w_, h_;
    std::vector<float> cover_;
};

struct Frond {
    Vec base;
    float angle;  // degrees from +x, y down
    float length;
    float bend;   // sideways pull of the stem, as a share of its length (+: towards +y turned)
};

// One frond: a tapering stem and two rows of drooping leaflets, longest
// around the middle of the stem.
void paint_frond(Canvas& canvas, const Frond& f, int seed) {
    const Vec dir{std::cos(f.angle * degrees), std::sin(f.angle * degrees)};
    const Vec side{-dir.y, dir.x};
    const Vec tip = f.base + dir * f.length + side * (f.bend * f.length * 0.6f) + Vec{0, 0.12f * f.length};
    const Vec mid = f.base + dir * (f.length * 0.5f) + side * (f.bend * f.length);
    const float stem_width = f.length * 0.011f;
    canvas.stroke(f.base, mid, tip, [&](float s) { return stem_width * (1 - 0.8f * s) + 0.6f; });

    const int pairs = 30;
    for (int i = 0; i < pairs; ++i) {
        const float t = 0.05f + 0.93f * (static_cast<float>(i) + 0.5f) / pairs;
        const Vec at = bezier(f.base, mid, tip, t);
        const Vec along = bezier_tangent(f.base, mid, tip, t);
        const float profile = std::pow(std::sin(std::numbers::pi_v<float> * (0.12f + 0.88f * t)), 0.7f);
        for (int sign : {-1, 1}) {
            const float jitter = wobble(seed * 100 + i, sign);
            const float spread = (62 - 30 * t + 6 * jitter) * degrees * static_cast<float>(sign);
            const Vec out = turned(along, spread);
            const float reach = f.length * 0.3f * (0.25f + 0.75f * profile) * (1 + 0.08f * jitter);
            // Leaflets hang: their far half sags downwards and back along the stem.
            const Vec end = at + out * reach + Vec{0, reach * 0.38f} + along * (reach * 0.18f);
            const Vec knee = at + out * (reach * 0.55f) + Vec{0, reach * 0.06f};
            const float width = f.length * 0.011f * (0.5f + 0.5f * profile);
            canvas.stroke(at, knee, end, [&](float s) {
                const float swell = std::min(1.0f, s * 6);
                return width * swell * std::pow(1 - s, 0.8f) + 0.3f;
            });
        }
    }
}

// The fronds are stamped at half the picture's size and the coverage is
// then stretched to full size: the window never shows the ornaments larger
// than about two thirds of their pixels, and this keeps the first frame quick.
GreyImage render(int w, int h, std::initializer_list<Frond> fronds) {
    constexpr float k = 0.5f;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    Canvas canvas(cw, ch);
    int seed = 1;
    for (const Frond& f : fronds) paint_frond(canvas, {f.base * k, f.angle, f.length * k, f.bend}, seed++);
    const std::vector<std::uint8_t> half = canvas.bytes();

    const auto index = [](int x, int y, int width) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    };
    GreyImage image{w, h, std::vector<std::uint8_t>(index(0, h, w))};
    for (int y = 0; y < h; ++y) {
        const float sy = std::clamp((static_cast<float>(y) + 0.5f) * k - 0.5f, 0.0f, static_cast<float>(ch - 1));
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, ch - 1);
        const float fy = sy - static_cast<float>(y0);
        for (int x = 0; x < w; ++x) {
            const float sx = std::clamp((static_cast<float>(x) + 0.5f) * k - 0.5f, 0.0f, static_cast<float>(cw - 1));
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, cw - 1);
            const float fx = sx - static_cast<float>(x0);
            auto at = [&](int xx, int yy) { return static_cast<float>(half[index(xx, yy, cw)]); };
            const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
            const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
            image.pixels[index(x, y, w)] =
                static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
        }
    }
    return image;
}

}  // namespace

std::string_view branch_picture_name(BranchPicture which) {
    switch (which) {
        case BranchPicture::Stripe:
            return "kalv-ramas-franja";
        case BranchPicture::Top:
            return "kalv-ramas-arriba";
        case BranchPicture::Bottom:
            return "kalv-ramas-abajo";
    }
    return "kalv-ramas-franja";
}

std::vector<GreyImage> coverage_levels(GreyImage picture) {
    std::vector<GreyImage> levels;
    levels.push_back(std::move(picture));
    while (levels.back().width > 1 || levels.back().height > 1) {
        const GreyImage& big = levels.back();
        GreyImage small{std::max(1, big.width / 2), std::max(1, big.height / 2), {}};
        small.pixels.resize(static_cast<std::size_t>(small.width) * static_cast<std::size_t>(small.height));
        auto at = [&big](int x, int y) {
            return static_cast<unsigned>(big.pixels[static_cast<std::size_t>(std::min(y, big.height - 1)) *
                                                        static_cast<std::size_t>(big.width) +
                                                    static_cast<std::size_t>(std::min(x, big.width - 1))]);
        };
        for (int y = 0; y < small.height; ++y) {
            std::uint8_t* row = small.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(small.width);
            for (int x = 0; x < small.width; ++x) {
                const unsigned sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                row[x] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
        levels.push_back(std::move(small));
    }
    return levels;
}

GreyImage branch_picture(BranchPicture which) {
    switch (which) {
        case BranchPicture::Stripe:
            return render(600, 260, {{{612, 60}, 190, 330, -0.10f},
                                     {{612, 40}, 165, 280, 0.08f},
                                     {{612, 90}, 212, 220, -0.12f},
                                     {{612, 20}, 140, 190, 0.10f}});
        case BranchPicture::Top:
            return render(820, 1210, {{{836, -14}, 172, 780, -0.10f},
                                      {{836, -14}, 148, 900, -0.06f},
                                      {{836, -14}, 124, 960, 0.04f},
                                      {{836, -14}, 103, 900, 0.08f}});
        case BranchPicture::Bottom:
            return render(957, 776, {{{-14, 790}, -8, 880, -0.16f},
                                     {{-14, 790}, -30, 860, -0.10f},
                                     {{-14, 790}, -54, 760, -0.06f},
                                     {{-14, 790}, -78, 640, 0.04f}});
    }
    return {};
}

}  // namespace kalv
