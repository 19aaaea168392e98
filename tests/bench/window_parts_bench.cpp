// Measures, in this process and without a window, the pieces of the
// window's first frames that cost the most: rendering each branch picture,
// rendering the intro's pictures (every animation frame and the final one),
// and baking the font atlas (the fonts' share of the first frame and of the
// memory: the atlas is held by the toolkit and again by the GL driver).
// Prints each; not a test.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "gui/intro/intro_pictures.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/theme/branch_pictures.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    using kalv::BranchPicture;
    double branches = 0;
    for (BranchPicture which : {BranchPicture::Top, BranchPicture::Bottom, BranchPicture::Stripe}) {
        const auto start = Clock::now();
        const kalv::GreyImage image = kalv::branch_picture(which);
        const double took = ms_since(start);
        branches += took;
        std::printf("branch picture %-18s %4d x %4d: %6.1f ms\n", std::string(kalv::branch_picture_name(which)).c_str(),
                    image.width, image.height, took);
    }
    std::printf("branch pictures together: %.1f ms (on worker threads from the first frame on, under the intro)\n",
                branches);

    double total = 0, longest = 0;
    for (int i = 0; i < kalv::intro::played_frames; ++i) {
        const auto start = Clock::now();
        const kalv::RgbaImage frame = kalv::intro_picture({false, i});
        const double took = ms_since(start);
        total += took;
        longest = std::max(longest, took);
        if (frame.pixels.empty()) return 1;
    }
    auto start = Clock::now();
    (void)kalv::intro_picture({true, 0});
    const double final_ms = ms_since(start);
    std::printf("intro frames: %.2f ms each on average, %.2f ms at most (a new one every %.1f ms); final picture %.1f ms\n",
                total / kalv::intro::played_frames, longest, 1000 * kalv::intro::animation_length / kalv::intro::played_frames,
                final_ms);

    ImGui::CreateContext();
    start = Clock::now();
    kalv::register_fonts();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    const double fonts_ms = ms_since(start);
    std::printf("font atlas at start: %.1f ms, %d x %d (%.1f MB as RGBA, held twice once uploaded)\n", fonts_ms, w, h,
                4.0 * w * h / 1e6);
    ImGui::DestroyContext();
    return 0;
}
