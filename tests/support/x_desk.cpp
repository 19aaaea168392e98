/*
 * Reads and steers windows on a virtual display over two separate routes: an Xlib connection that
 * XDesk holds for finding, measuring, capturing, focusing and resizing, and a run of xdotool for
 * pointer, wheel and keys. Callers pass on the plain window id that window_of gives them. The X
 * server sees the two routes as different clients, so focus and resize end in XSync before input
 * can follow. A failed xdotool run throws, while window_of answers 0 when it finds nothing.
 */
#include "support/x_desk.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <thread>

#include "support/temp_dir.hpp"

namespace kalv::test {

namespace {

constexpr const char* xdotool_program = "/usr/bin/xdotool";

Display* dpy(void* connection) { return static_cast<Display*>(connection); }

// The process id the toolkit put on a window, or -1.
long window_pid(Display* d, Window w) {
    static Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    // Xlib hands over format 32 items as C longs, eight bytes each where long has 64 bits, hence
    // the cast to unsigned long. A missing property gives no item and leaves pid at -1.
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Where the lowest set bit of a colour mask is, and how many bits it has.
int mask_shift(unsigned long mask) {
    // For 0xff00 the loop shifts eight times before the lowest bit is 1, giving 8. A zero mask
    // stops at the first test and gives 0.
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return shift;
}

}  // namespace

XDesk::XDesk(const VirtualDisplay& display) : display_(display.display()) {
    connection_ = XOpenDisplay(display_.c_str());
    if (!connection_) throw std::runtime_error("cannot open display " + display_);
}

XDesk::~XDesk() {
    if (connection_) XCloseDisplay(dpy(connection_));
}

unsigned long XDesk::window_of(pid_t pid) {
    Display* d = dpy(connection_);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
        if (window_pid(d, children[i]) == pid) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

std::optional<WindowBox> XDesk::box(unsigned long window) {
    Display* d = dpy(connection_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes place a window relative to its parent, so its own corner (0, 0) is translated
    // to root coordinates instead.
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return WindowBox{x, y, a.width, a.height};
}

Picture XDesk::grab(unsigned long window) {
    Display* d = dpy(connection_);
    XWindowAttributes a;
    // XGetImage is an X error on a window that is not viewable, so this test has to come first.
    if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return {};
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    Picture p;
    p.width = a.width;
    p.height = a.height;
    p.rgb.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 3);
    const int rs = mask_shift(image->red_mask), gs = mask_shift(image->green_mask), bs = mask_shift(image->blue_mask);
    std::size_t at = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // With a red mask of 0xff0000 and the usual green and blue below it, pixel 0x336699
            // yields 0x33, 0x66 and 0x99. Rows follow each other without padding, so pixel (x, y)
            // starts at (y * width + x) * 3.
            const unsigned long pixel = XGetPixel(image, x, y);
            p.rgb[at++] = static_cast<unsigned char>((pixel & image->red_mask) >> rs);
            p.rgb[at++] = static_cast<unsigned char>((pixel & image->green_mask) >> gs);
            p.rgb[at++] = static_cast<unsigned char>((pixel & image->blue_mask) >> bs);
        }
    XDestroyImage(image);
    return p;
}

void XDesk::focus(unsigned long window) {
    Display* d = dpy(connection_);
    XRaiseWindow(d, window);
    XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    // Without the sync the requests could still sit in this connection's buffer when xdotool sends
    // the first key.
    XSync(d, False);
}

void XDesk::resize(unsigned long window, int width, int height) {
    Display* d = dpy(connection_);
    XResizeWindow(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(d, False);
}

void XDesk::xdotool(const std::vector<std::string>& args) {
    RunOptions options;
    options.env["DISPLAY"] = display_;
    options.timeout_seconds = 20;
    RunResult r = run_program(xdotool_program, args, options);
    if (r.exit_code != 0) throw std::runtime_error("xdotool failed: " + r.err);
}

// --sync waits for the pointer to have moved, so a press that follows lands at the new place.
void XDesk::move(int x, int y) { xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}); }
void XDesk::press() { xdotool({"mousedown", "1"}); }
void XDesk::release() { xdotool({"mouseup", "1"}); }

void XDesk::click(int x, int y, std::chrono::milliseconds hold) {
    move(x, y);
    press();
    // The hold is part of the gesture the player makes, not a wait for an
    // effect.
    if (hold.count() > 0) std::this_thread::sleep_for(hold);
    release();
}

void XDesk::wheel(int steps) {
    if (steps == 0) return;
    // X reports wheel steps as button clicks, 4 for up and 5 for down: wheel(-3) clicks button 4
    // three times.
    xdotool({"click", "--repeat", std::to_string(steps > 0 ? steps : -steps), "--delay", "10", steps > 0 ? "5" : "4"});
}

void XDesk::keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), names.begin(), names.end());
    xdotool(args);
}

void XDesk::type(const std::string& text) { xdotool({"type", "--delay", "30", text}); }

}  // namespace kalv::test
