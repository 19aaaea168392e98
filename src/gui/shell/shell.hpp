// The native window around the toolkit: a GLFW window without system
// decorations and an OpenGL 3 context, the toolkit's GLFW and OpenGL
// backends, the frame loop that sleeps until input or a requested repaint,
// the window control (minimise, maximise, move and resize by following the
// pointer, which GLFW 3.3 cannot hand to the system), and the set-once slot
// through which any thread may ask for a repaint. What a frame draws is the
// application's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gui/raw_input.hpp"
#include "util/result.hpp"

namespace kalv {

struct ShellOptions {
    std::string title = "Kalv";
    float width = 1040, height = 680;         // inner size
    std::optional<std::pair<float, float>> min_size;
    bool resizable = true;
    std::vector<std::uint8_t> icon;           // square RGBA, straight alpha; empty: none
    int icon_side = 0;
    // Writes frame `shot_frame` (counted from 1) as a PNG here and closes
    // the window (a switch for tests).
    std::optional<std::filesystem::path> shot;
    int shot_frame = 4;
};

class ShellApp {
public:
    virtual ~ShellApp() = default;
    // Once, when the toolkit's context exists (fonts and visuals).
    virtual void created() = 0;
    // Every frame, inside a borderless toolkit window that covers the
    // whole window.
    virtual void update() = 0;
    // Before every frame, before the toolkit sees the frame's input: may
    // drop events or append some.
    virtual void raw_input_hook(RawInput&) {}
    // After every frame, once it was handed to the screen.
    virtual void presented() {}
};

// Runs the window until it closes. Fails when the window or its context
// cannot be made, or a requested shot cannot be written.
Result<void> run_shell(const ShellOptions& options, ShellApp& app);

// From the frame: draw the next one after this many seconds at the latest.
void request_repaint_after(double seconds);

// From any thread: draw a frame now. Does nothing before the window exists.
void request_repaint();

}  // namespace kalv
