// What the drawing code may ask of the native window: minimise, maximise
// or restore, close, move it with the pointer, resize it from an edge, and
// whether it is maximised. The shell provides the one implementation; the
// title bar and the list screen only call it.
#pragma once

#include <cstdint>

namespace kalv {

enum class ResizeDirection : std::uint8_t { NorthWest, NorthEast, SouthWest, SouthEast, North, South, West, East };

class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void minimise() = 0;
    virtual void set_maximised(bool maximised) = 0;
    virtual bool maximised() const = 0;
    virtual void close() = 0;
    // The window follows the pointer until the primary button is released.
    virtual void begin_drag() = 0;
    // The given edges follow the pointer until the primary button is released.
    virtual void begin_resize(ResizeDirection direction) = 0;

    // Size and place, in points of the desktop.
    virtual void set_inner_size(float width, float height) = 0;
    virtual void set_resizable(bool resizable) = 0;
    virtual void set_min_inner_size(float width, float height) = 0;
    // Top-left corner and size of the window, when the system tells them.
    virtual bool outer_rect(float& x, float& y, float& width, float& height) const = 0;
    // Size of the monitor the window is on, when known.
    virtual bool monitor_size(float& width, float& height) const = 0;
    virtual void move_to(float x, float y) = 0;
    // Un-minimise, then take the keyboard focus.
    virtual void bring_to_front() = 0;
};

// The window's control for this run; set by the shell before the first frame.
WindowControl& window_control();
void set_window_control(WindowControl* control);

}  // namespace kalv
