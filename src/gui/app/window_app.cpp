#include "gui/app/window_app.hpp"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "build_version.hpp"
#include "gui/actualizar/update_events.hpp"
#include "gui/actualizar/update_view.hpp"
#include "gui/theme/branch_pictures_ahead.hpp"
#include "gui/theme/colour.hpp"
#include "gui/state/frame_steps.hpp"
#include "gui/intro/intro.hpp"
#include "gui/lista/join/launch_from_window.hpp"
#include "gui/lista/list_frame.hpp"
#include "gui/lista/common/list_views.hpp"
#include "gui/app/poll_results.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/ornaments.hpp"
#include "gui/shell/paint.hpp"
#include "gui/shell/title_bar.hpp"
#include "gui/shell/widgets.hpp"
#include "gui/shell/window_control.hpp"
#include "gui/start/start_view.hpp"
#include "gui/theme/window_icon.hpp"
#include "gui/start/window_size.hpp"
#include "main/switches.hpp"
#include "platform/env.hpp"
#include "update/relaunch.hpp"
#include "update/update_log.hpp"
#include "util/bilingual.hpp"

namespace kalv {

namespace {

constexpr float start_title_height = 44;
constexpr float list_title_height = 56;

unsigned upload_icon() {
    std::vector<std::uint8_t> pixels = window_icon_pixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, window_icon_side, window_icon_side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return texture;
}

}  // namespace

WindowApp::WindowApp(AppState state, std::optional<platform::InstanceLock> lock)
    : state_(std::move(state)), instance_lock_(std::move(lock)) {}

void WindowApp::created() { register_fonts(); }

void WindowApp::apply_window_size() { kalv::apply_window_size(state_, window_control()); }

// The new program starts with this start's arguments.
static UpdateHooks update_hooks(const AppState& state) {
    UpdateHooks hooks;
    if (state.update_program)
        hooks.relaunch = [program = *state.update_program, arguments = state.update_arguments] {
            return relaunch_app(program, arguments);
        };
    hooks.log = [folder = state.app_folder](const std::string& line) { write_update_log(folder, line); };
    // The shell's loop ends after this frame and run_window returns 0.
    hooks.quit = [] { window_control().close(); };
    return hooks;
}

void WindowApp::update() {
    AppState& s = state_;
    const Instant now = std::chrono::steady_clock::now();
    const bool spanish = spanish_texts();
    const bool covered = draw_intro() == IntroCover::Whole;
    set_frame_covered(covered);
    // The program's first frame, when the intro hides the whole window,
    // shows only the intro, so the window appears as early as it can; the
    // screen beneath (its glyphs, pictures and icon) is first drawn on the
    // next frame, still hidden.
    const bool draw_beneath = !(first_frame_ && covered);
    // The branch pictures are rendered on workers once the first frame is
    // on the screen, not while the window is being made, which they would
    // slow down (as they would that frame); under the intro's cover they are
    // not drawn until ready. A first frame without the cover draws them at
    // once: it asks for them first. Once per process.
    if (!first_frame_ || !covered) prepare_branch_pictures();
    first_frame_ = false;
    // What a worker answered shows fully on the frame after the one that
    // applies it (hover and focus follow the changed page).
    if (poll_results(s) > 0) request_repaint_after(0);
    if (s.bring_to_front) {
        s.bring_to_front = false;
        window_control().bring_to_front();
    }
    take_pending_link(s, spanish);
    apply_window_size();
    drain_update_events(s, now, spanish, update_hooks(s));
    const bool toast = keep_update_toast(s, now);

    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const ImRect window(ImVec2(0, 0), size);
    if (!draw_beneath) {
        // Only the intro this frame; the intro asks for the next at once.
    } else if (s.update_progress) {
        draw_update_screen(s, window, spanish);
    } else if (const auto* start = std::get_if<screen::Start>(&s.screen)) {
        if (start->step > 0 && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
            s.setup_error.reset();
            pick_selected_runner(s);
            s.screen = screen::Start{};
        }
        // The start screen draws here.
        draw_start_frame(window);
        apply_window_size();
    } else {
        if (status_refresh_due(s, now)) refresh_saved_statuses(s);
        if (s.list_generation == 0 && s.services.refresh_list) s.services.refresh_list(s);
        // The list screen frame draws here.
        draw_list_frame(window);
    }
    if (toast && draw_beneath)
        draw_update_toast(s, window,
                          std::holds_alternative<screen::Start>(s.screen) ? start_title_height + 8 : list_title_height + 8);
    if (auto delay = repaint_delay(s)) request_repaint_after(*delay);
}

void WindowApp::raw_input_hook(RawInput& input) {
    intro_input_hook(input);
    if (state_.frozen) freeze_input(input);
    start_input_hook(state_, input);
}

void WindowApp::presented() { intro_frame_presented(); }

void WindowApp::draw_start_frame(const ImRect& window) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The start screen's branches grow with the window, unlike the list's.
    paint_backdrop(dl, window);
    paint_corner_branches(dl, window, false);
    stroke_inside(dl, window, white_alpha(33), 0, 1);

    const ImRect bar(window.Min, ImVec2(window.Max.x, window.Min.y + start_title_height));
    fill_rect(dl, bar, palette::panel, 0);
    dl->AddLine(ImVec2(bar.Min.x, bar.Max.y - 0.5f), ImVec2(bar.Max.x, bar.Max.y - 0.5f), im(white_alpha(33)), 1);

    Response drag = interact(ImRect(bar.Min, ImVec2(bar.Max.x - caption_button_width, bar.Max.y)),
                             widget_id("kalv-title", "start"), true, true);
    if (drag.drag_started) window_control().begin_drag();

    if (!state_.icon_texture) state_.icon_texture = upload_icon();
    const float mid = bar.GetCenter().y;
    const ImVec2 icon_min(bar.Min.x + 14, mid - 12);
    dl->AddImage(reinterpret_cast<ImTextureID>(state_.icon_texture), icon_min,
                 icon_min + ImVec2(24, 24));
    Galley name = lay_out("Kalv", FontFamily::Disp, 20, palette::text, 0.8f);
    const float name_x = icon_min.x + 24 + 9;
    paint_galley(dl, ImVec2(name_x, mid - name.extent.y / 2), name);
    Galley build = lay_out("build " + std::to_string(build::build_number), FontFamily::Text, 12.5f, palette::hint);
    paint_galley(dl, ImVec2(name_x + name.extent.x + 11, mid - build.extent.y / 2), build);

    const ImRect close(ImVec2(bar.Max.x - caption_button_width, bar.Min.y), bar.Max);
    Response r = interact(close, widget_id("kalv-winbtn", "start-close"), true);
    if (r.hovered && GImGui->HoveredIdTimer > tooltip_delay) ImGui::SetTooltip("%s", pick_text("Cerrar", "Close").c_str());
    if (r.hovered) fill_rect(dl, close, palette::close_hover, 0);
    Colour cross = r.hovered ? palette::white : palette::secondary;
    ImVec2 c = close.GetCenter();
    dl->AddLine(c + ImVec2(-4.5f, -4.5f), c + ImVec2(4.5f, 4.5f), im(cross), 1);
    dl->AddLine(c + ImVec2(4.5f, -4.5f), c + ImVec2(-4.5f, 4.5f), im(cross), 1);
    if (r.focused) stroke_inside(dl, ImRect(close.Min + ImVec2(3, 3), close.Max - ImVec2(3, 3)), palette::white, 0, 2);
    if (r.clicked) window_control().close();

    draw_start_screen(state_, window, reinterpret_cast<ImTextureID>(state_.icon_texture));
}

void WindowApp::draw_list_frame(const ImRect& window) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    paint_backdrop(dl, window);
    paint_corner_branches(dl, window, true);
    list_screen_frame(state_, window);

    WindowControl& control = window_control();
    static const bool show_maxed = platform::get_env("KALV_SHOW_MAXED").has_value();
    const bool maximized = list_window_maximised(control.maximised(), state_.frozen, show_maxed);
    const ImRect strip(window.Min, ImVec2(window.Max.x, window.Min.y + list_title_height));
    Response title = interact(ImRect(strip.Min, ImVec2(strip.Max.x - 3 * caption_button_width, strip.Max.y)),
                              widget_id("kalv-title", "list"), true, true);
    if (title.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) control.set_maximised(!maximized);
    else if (title.drag_started) control.begin_drag();

    // Dimmed like the rest while a page is shown over the list.
    std::optional<Tint> veil;
    if (state_.overlay_page != overlay_none) veil = Tint{rgb(0x09040D), 0xB8};
    title_bar_buttons(strip, maximized, veil);
    if (!maximized) {
        resize_edges(window);
        stroke_inside(dl, window, palette::window_border, 0, 1);
    }
}

}  // namespace kalv
