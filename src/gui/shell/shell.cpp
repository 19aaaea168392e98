#include "gui/shell/shell.hpp"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>

#include "gui/shell/key_taps.hpp"
#include "gui/shell/fonts.hpp"
#include "gui/shell/input_gate.hpp"
#include "gui/shell/window_control.hpp"

namespace kalv {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> window_exists{false};
std::optional<Clock::time_point> next_repaint;  // window thread only
std::string last_glfw_error;                    // window thread only

void note_glfw_error(int, const char* text) { last_glfw_error = text ? text : "unknown error"; }

std::string glfw_failure(const char* what) {
    return std::string(what) + (last_glfw_error.empty() ? "" : ": " + last_glfw_error);
}

WindowControl* current_control = nullptr;

// Key presses and releases as the window reports them, before the
// toolkit's backend (which chains to this callback) records only whether a
// key is down; each frame the toolkit is shown their next change.
constexpr std::array modifier_keys{GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT, GLFW_KEY_LEFT_CONTROL,
                                   GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT_ALT,   GLFW_KEY_RIGHT_ALT,
                                   GLFW_KEY_LEFT_SUPER,    GLFW_KEY_RIGHT_SUPER};
KeyTaps key_taps{modifier_keys};  // window thread only
void note_key(GLFWwindow*, int key, int, int action, int) {
    if (action == GLFW_PRESS || action == GLFW_RELEASE) key_taps.note_key(key, action == GLFW_PRESS);
}

// Hover texts show once a control has been hovered this long.
constexpr float hover_text_delay = 0.5f;
// Frames drawn after one with input, for hover, the active control and the
// focus to follow it (a window that appeared is hovered only a frame
// later), and the most frames drawn on end while the toolkit keeps
// changing without input.
constexpr int frames_after_input = 2;
constexpr int unsettled_frames_max = 8;

// Whether the toolkit changed during the frame in a way the next frame
// shows: what the pointer is over, the control being pressed, a keyboard
// focus move still being resolved, glyphs that did not fit the texture, or a window
// that appeared (the toolkit measures a new window, a hover text among
// them, on a hidden frame and shows it on the next).
bool toolkit_unsettled() {
    const ImGuiContext& g = *GImGui;
    if (g.HoveredId != g.HoveredIdPreviousFrame || g.ActiveId != g.ActiveIdPreviousFrame || g.NavMoveSubmitted ||
        g.NavInitRequest || fonts().refill_pending())
        return true;
    for (const ImGuiWindow* w : g.Windows)
        if (w->Active && (w->Appearing || w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesCanSkipItems > 0))
            return true;
    return false;
}

// The window control over GLFW. Moving and resizing follow the pointer for
// as long as the primary button stays down.
class GlfwControl final : public WindowControl {
public:
    explicit GlfwControl(GLFWwindow* window) : window_(window) {}

    void minimise() override { glfwIconifyWindow(window_); }
    void set_maximised(bool on) override { on ? glfwMaximizeWindow(window_) : glfwRestoreWindow(window_); }
    bool maximised() const override { return glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) != 0; }
    void close() override { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
    void begin_drag() override { begin(std::nullopt); }
    void begin_resize(ResizeDirection direction) override { begin(direction); }

    void set_inner_size(float w, float h) override {
        glfwSetWindowSize(window_, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    }
    void set_resizable(bool on) override { glfwSetWindowAttrib(window_, GLFW_RESIZABLE, on ? GLFW_TRUE : GLFW_FALSE); }
    void set_min_inner_size(float w, float h) override {
        min_w_ = static_cast<int>(std::lround(w));
        min_h_ = static_cast<int>(std::lround(h));
        glfwSetWindowSizeLimits(window_, min_w_, min_h_, GLFW_DONT_CARE, GLFW_DONT_CARE);
    }
    bool outer_rect(float& x, float& y, float& w, float& h) const override {
        int ix = 0, iy = 0, iw = 0, ih = 0;
        glfwGetWindowPos(window_, &ix, &iy);
        glfwGetWindowSize(window_, &iw, &ih);
        x = static_cast<float>(ix), y = static_cast<float>(iy), w = static_cast<float>(iw), h = static_cast<float>(ih);
        return iw > 0 && ih > 0;
    }
    bool monitor_size(float& w, float& h) const override {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return false;
        w = static_cast<float>(mode->width), h = static_cast<float>(mode->height);
        return true;
    }
    void move_to(float x, float y) override {
        glfwSetWindowPos(window_, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    }
    void bring_to_front() override {
        if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) glfwRestoreWindow(window_);
        glfwFocusWindow(window_);
    }

    bool tracking() const { return tracking_; }

    // Once per frame while tracking: moves or resizes after the pointer.
    void follow_pointer() {
        if (!tracking_) return;
        if (glfwGetMouseButton(window_, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
            tracking_ = false;
            return;
        }
        double px = 0, py = 0;
        int wx = 0, wy = 0;
        glfwGetCursorPos(window_, &px, &py);
        glfwGetWindowPos(window_, &wx, &wy);
        int dx = static_cast<int>(std::lround(wx + px - grab_x_)), dy = static_cast<int>(std::lround(wy + py - grab_y_));
        if (!direction_) {
            glfwSetWindowPos(window_, x_ + dx, y_ + dy);
            return;
        }
        int left = x_, top = y_, right = x_ + w_, bottom = y_ + h_;
        using D = ResizeDirection;
        D d = *direction_;
        if (d == D::NorthWest || d == D::West || d == D::SouthWest) left = std::min(left + dx, right - min_w_);
        if (d == D::NorthEast || d == D::East || d == D::SouthEast) right = std::max(right + dx, left + min_w_);
        if (d == D::NorthWest || d == D::North || d == D::NorthEast) top = std::min(top + dy, bottom - min_h_);
        if (d == D::SouthWest || d == D::South || d == D::SouthEast) bottom = std::max(bottom + dy, top + min_h_);
        if (left != wx || top != wy) glfwSetWindowPos(window_, left, top);
        glfwSetWindowSize(window_, right - left, bottom - top);
    }

private:
    void begin(std::optional<ResizeDirection> direction) {
        if (direction && !glfwGetWindowAttrib(window_, GLFW_RESIZABLE)) return;
        double px = 0, py = 0;
        glfwGetCursorPos(window_, &px, &py);
        glfwGetWindowPos(window_, &x_, &y_);
        glfwGetWindowSize(window_, &w_, &h_);
        grab_x_ = x_ + px, grab_y_ = y_ + py;
        direction_ = direction;
        tracking_ = true;
    }

    GLFWwindow* window_;
    bool tracking_ = false;
    std::optional<ResizeDirection> direction_;  // none: moving
    double grab_x_ = 0, grab_y_ = 0;            // pointer on the desktop when it began
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;         // window when it began
    int min_w_ = 1, min_h_ = 1;
};

Result<void> write_shot(const std::filesystem::path& path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(path.string().c_str(), width, height, 3, pixels.data(), width * 3))
        return std::unexpected("could not write the picture " + path.string());
    return {};
}

struct GlfwSession {
    ~GlfwSession() { glfwTerminate(); }
};

}  // namespace

WindowControl& window_control() { return *current_control; }
void set_window_control(WindowControl* control) { current_control = control; }

void request_repaint_after(double seconds) {
    auto at = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (!next_repaint || at < *next_repaint) next_repaint = at;
}

void request_repaint() {
    if (window_exists.load()) glfwPostEmptyEvent();
}

Result<void> run_shell(const ShellOptions& options, ShellApp& app) {
    glfwSetErrorCallback(note_glfw_error);
    if (!glfwInit()) return std::unexpected(glfw_failure("the window system is not available"));
    GlfwSession session;

    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, options.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    GLFWwindow* window = glfwCreateWindow(static_cast<int>(std::lround(options.width)),
                                          static_cast<int>(std::lround(options.height)), options.title.c_str(),
                                          nullptr, nullptr);
    if (!window) return std::unexpected(glfw_failure("the window could not be created"));
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    GlfwControl control(window);
    set_window_control(&control);
    if (options.min_size) control.set_min_inner_size(options.min_size->first, options.min_size->second);
    if (!options.icon.empty()) {
        GLFWimage image{options.icon_side, options.icon_side, const_cast<unsigned char*>(options.icon.data())};
        glfwSetWindowIcon(window, 1, &image);
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.IniFilename = nullptr;
    app.created();
    glfwSetKeyCallback(window, note_key);  // before the backend, which calls it first
    ImGui_ImplGlfw_InitForOpenGL(window, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    // The backend's objects now rather than on its first frame, so the
    // font book's texture takes the toolkit atlas's place from the first
    // frame on (the toolkit's own draw lists start on that texture).
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    fonts().upload();
    window_exists.store(true);

    Result<void> outcome;
    InputGate gate;
    int frame = 0;
    int settle = frames_after_input;  // frames still to draw before sleeping
    int unsettled = 0;                // frames drawn on end for the toolkit alone
    while (!glfwWindowShouldClose(window)) {
        if (settle > 0 || control.tracking() || options.shot) {
            glfwPollEvents();
            if (settle > 0) --settle;
        } else if (next_repaint) {
            double wait = std::chrono::duration<double>(*next_repaint - Clock::now()).count();
            if (wait > 0) glfwWaitEventsTimeout(wait);
            else glfwPollEvents();
        } else {
            glfwWaitEvents();
        }
        if (next_repaint && *next_repaint <= Clock::now()) next_repaint.reset();
        const bool keys_waiting = key_taps.before_frame(std::span<bool>(io.KeysDown, IM_ARRAYSIZE(io.KeysDown)));
        control.follow_pointer();
        fonts().begin_frame();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        const RawInput gathered = gate.gather(io);
        RawInput kept = gathered;
        app.raw_input_hook(kept);
        gate.apply(io, gathered, kept);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        ImGui::Begin("kalv-root", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                         ImGuiWindowFlags_NoScrollWithMouse);
        ImGui::PopStyleVar(2);
        app.update();
        ImGui::End();
        ImGui::Render();

        int fb_w = 0, fb_h = 0;
        glfwGetFramebufferSize(window, &fb_w, &fb_h);
        glViewport(0, 0, fb_w, fb_h);
        glClearColor(8 / 255.0f, 8 / 255.0f, 8 / 255.0f, 180 / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        fonts().upload();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        ++frame;
        if (options.shot && frame >= options.shot_frame) {
            outcome = write_shot(*options.shot, fb_w, fb_h);
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        }
        glfwSwapBuffers(window);
        app.presented();
        // Input (or a worker's answer, which wakes the window) shows fully
        // only after the toolkit has followed it for a frame or two; a key
        // change still waiting is shown on the next.
        if (!gathered.events.empty() || keys_waiting) {
            settle = std::max(settle, frames_after_input);
            unsettled = 0;
        } else if (toolkit_unsettled() && unsettled < unsettled_frames_max) {
            settle = std::max(settle, 1);
            ++unsettled;
        } else {
            unsettled = 0;
        }
        if (control.tracking()) settle = std::max(settle, 1);
        // A hover text waits for the pointer to rest: draw when it is due.
        const ImGuiContext& g = *GImGui;
        if (g.HoveredId != 0 && g.HoveredIdTimer < hover_text_delay)
            request_repaint_after(hover_text_delay - g.HoveredIdTimer + 0.02);
    }

    window_exists.store(false);
    set_window_control(nullptr);
    fonts().release_texture();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    return outcome;
}

}  // namespace kalv
