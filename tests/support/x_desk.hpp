// Test helper: the tests' side of a virtual X display. It finds the
// top-level window a program opened (by the process id the toolkit puts on
// it), tells where it lies, gives it the keyboard, resizes it, and reads
// what it shows (XGetImage) as a Picture; and it sends real input through
// xdotool (started with an argument vector, never a shell): pointer moves,
// button presses held as long as asked, wheel steps, keys and typed text.
// It decides nothing about what the window should show.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

#include "support/picture.hpp"
#include "support/xvfb.hpp"

namespace kalv::test {

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;  // on the screen
};

class XDesk {
public:
    // Connects to the display; throws when it cannot.
    explicit XDesk(const VirtualDisplay& display);
    ~XDesk();
    XDesk(const XDesk&) = delete;
    XDesk& operator=(const XDesk&) = delete;

    // The mapped top-level window of process `pid`; 0 when there is none.
    unsigned long window_of(pid_t pid);
    // Where the window lies now; none when it is gone.
    std::optional<WindowBox> box(unsigned long window);
    // The window's pixels as they are on the screen now; an empty picture
    // when it is gone or not mapped.
    Picture grab(unsigned long window);
    void focus(unsigned long window);
    void resize(unsigned long window, int width, int height);

    // Real input, in screen coordinates. Each call returns once xdotool has
    // sent its events.
    void move(int x, int y);
    void press();    // left button down
    void release();  // left button up
    // Moves there, presses, holds for `hold`, releases.
    void click(int x, int y, std::chrono::milliseconds hold = std::chrono::milliseconds(0));
    void wheel(int steps);  // positive: down
    // Keys by their X names ("Down", "Return", "Escape", "ctrl+a"), one
    // after the other.
    void keys(const std::vector<std::string>& names);
    void type(const std::string& text);

private:
    void xdotool(const std::vector<std::string>& args);
    std::string display_;
    void* connection_ = nullptr;  // Display*
};

}  // namespace kalv::test
