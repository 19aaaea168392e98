// What the picture galleries share: a window of a fixed size that writes
// its fourth frame as a PNG and closes, drawing every frame on a black
// ground with the pointer kept off the window (so nothing shows its hover
// look). What a gallery draws, and from which state, is its own.
#pragma once

#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gui/shell/fonts.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/shell.hpp"

namespace kalv {

class GalleryWindow : public ShellApp {
public:
    void created() override { register_fonts(); }

    void update() final {
        ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 size = ImGui::GetWindowSize();
        fill_rect(dl, ImRect(ImVec2(0, 0), size), rgb(0x000000), 0);
        draw(dl, size);
    }

protected:
    // One frame over the black ground of a window of `size`.
    virtual void draw(ImDrawList* dl, ImVec2 size) = 0;
};

// Shows `gallery` in a window `width` × `height` titled `title` until its
// shot is written to `shot`. The exit code: 0, or 1 with the failure on
// the standard error after the program's name.
inline int show_gallery(const char* program, const char* title, float width, float height,
                        const std::filesystem::path& shot, GalleryWindow& gallery) {
    ShellOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.resizable = false;
    options.shot = shot;
    auto shown = run_shell(options, gallery);
    if (!shown) {
        std::fprintf(stderr, "%s: %s\n", program, shown.error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace kalv
