// The intro painted on the toolkit's foreground layer: the black surround,
// and one texture that holds the current picture, refilled only when the
// wanted picture changes (with pictures made ahead on a worker) and freed
// when the intro ends.
#include <imgui.h>
#include <imgui_internal.h>

#include <memory>
#include <optional>

#include "gui/intro/intro.hpp"
#include "gui/intro/intro_pictures.hpp"
#include "gui/intro/intro_pictures_ahead.hpp"
#include "gui/intro/intro_state.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/shell.hpp"
#include "gui/shell/texture.hpp"
#include "platform/free_memory.hpp"

namespace kalv {

namespace {

// Window thread only; made when the hook or the drawing first asks.
std::optional<IntroState> intro_slot;

struct IntroFrameCache {
    unsigned texture = 0;
    bool showing_frame = true;
    int frame_index = -1;  // -1: holds nothing yet
};
std::optional<IntroFrameCache> frame_cache;
// The pictures after the first, made on a worker while the intro plays.
std::unique_ptr<IntroPicturesAhead> pictures_ahead;

IntroState& current_intro() {
    if (!intro_slot) intro_slot = intro_state_new();
    return *intro_slot;
}

void drop_frame_cache() {
    pictures_ahead.reset();
    if (!frame_cache) return;
    free_texture(frame_cache->texture);
    frame_cache.reset();
}

bool holds(const IntroFrameCache& cache, const IntroPicture& picture) {
    if (picture.final) return !cache.showing_frame;
    return cache.showing_frame && cache.frame_index == picture.index;
}

ImRect rect(const Box& b) { return ImRect(b.min.x, b.min.y, b.max.x, b.max.y); }

}  // namespace

void intro_frame_presented() { intro_presented(current_intro(), Instant::clock::now()); }

void intro_input_hook(RawInput& input) { intro_take_input(current_intro(), input, Instant::clock::now()); }

IntroCover draw_intro() {
    const IntroFrame frame = intro_advance(current_intro(), Instant::clock::now());
    switch (frame.step) {
        case IntroStep::Off:
            return IntroCover::None;
        case IntroStep::Ended:
            drop_frame_cache();
            // The start-up's temporary memory (the intro's pictures, the
            // fonts' rasterising, the branch pictures) is all freed by now.
            platform::release_free_memory();
            request_repaint_after(0);
            return IntroCover::None;
        case IntroStep::Hidden:
            request_repaint_after(0);
            return IntroCover::Partly;
        case IntroStep::Shown:
            break;
    }

    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const IntroLayout layout = intro_layout(screen.x, screen.y);
    const std::uint8_t o = frame.opacity;
    for (const Box& band : layout.surround) fill_rect(dl, rect(band), black_alpha(o), 0);

    if (!frame_cache) {
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        frame_cache = IntroFrameCache{upload_texture(1, 1, clear, false)};
    }
    if (!holds(*frame_cache, frame.picture)) {
        RgbaImage image;
        if (pictures_ahead) {
            image = pictures_ahead->take(frame.picture);
        } else {
            image = intro_picture(frame.picture);
            pictures_ahead = std::make_unique<IntroPicturesAhead>(frame.picture);
        }
        replace_texture(frame_cache->texture, image.width, image.height, image.pixels.data(), false);
        frame_cache->showing_frame = !frame.picture.final;
        frame_cache->frame_index = frame.picture.final ? -1 : frame.picture.index;
    }
    dl->AddImage(texture_id(frame_cache->texture), ImVec2(layout.square.min.x, layout.square.min.y),
                 ImVec2(layout.square.max.x, layout.square.max.y), ImVec2(0, 0), ImVec2(1, 1), im(Colour{o, o, o, o}));
    request_repaint_after(0);
    // The pictures are opaque, so at full opacity nothing beneath shows.
    return o == 255 ? IntroCover::Whole : IntroCover::Partly;
}

}  // namespace kalv
