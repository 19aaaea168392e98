/*
 * Reads and writes window pictures as tightly packed RGB rows, measures and blends their colours,
 * and fills in the environment for a program on the virtual display. Pixel counts go through
 * Picture::at() and distance(), so tolerance means the same there as in the colour checks.
 */
#include "support/picture.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kalv::test {

// Rows run from the top, three bytes a pixel. The position is not checked, so it must lie inside
// the picture.
Colour Picture::at(int x, int y) const {
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
}

int Picture::count(Colour c, int x0, int y0, int x1, int y1, int tolerance) const {
    int n = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) n += distance(at(x, y), c) <= tolerance;
    return n;
}

Picture read_picture(const std::filesystem::path& path) {
    Picture p;
    int channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 3), stbi_image_free);
    // A fresh picture, so a failed read gives zero width and height too.
    if (!data) return {};
    p.rgb.assign(data.get(), data.get() + static_cast<std::size_t>(p.width) * p.height * 3);
    return p;
}

bool save_picture(const Picture& picture, const std::filesystem::path& path) {
    if (picture.rgb.empty()) return false;
    return stbi_write_png(path.string().c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                          picture.width * 3) != 0;
}

int distance(Colour a, Colour b) {
    // Alpha is not compared.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

std::string show(Colour c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

Colour over(Colour top, Colour ground) {
    // The top channel already includes its alpha, so only the ground is scaled: 100 at alpha 128
    // over 200 gives 100 + 99 = 199.
    auto ch = [&](int t, int g) { return static_cast<std::uint8_t>(t + g * (255 - top.a) / 255); };
    return {ch(top.r, ground.r), ch(top.g, ground.g), ch(top.b, ground.b), 255};
}

void use_virtual_display(RunOptions& options, const VirtualDisplay& display,
                         const std::filesystem::path& runtime_dir) {
    options.env["DISPLAY"] = display.display();
    options.env["WAYLAND_DISPLAY"] = std::nullopt;
    options.env["XDG_RUNTIME_DIR"] = runtime_dir.string();
    options.env["KALV_LANG"] = "en";
    options.env["LIBGL_ALWAYS_SOFTWARE"] = "1";
    options.env["ASAN_OPTIONS"] = "detect_leaks=0";
}

}  // namespace kalv::test
