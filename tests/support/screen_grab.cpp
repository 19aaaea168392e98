// Reading a window back through Xlib.
#include "support/screen_grab.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

namespace kalv::test {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr open(const std::string& name) { return DisplayPtr(XOpenDisplay(name.c_str())); }

unsigned long search(Display* d, Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool match = title == name;
        XFree(name);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = search(d, children[i], title);
    if (children) XFree(children);
    return found;
}

}  // namespace

unsigned long find_window(const std::string& display, const std::string& title) {
    DisplayPtr d = open(display);
    if (!d) return 0;
    return search(d.get(), DefaultRootWindow(d.get()), title);
}

Picture grab_window(const std::string& display, unsigned long window) {
    Picture p;
    DisplayPtr d = open(display);
    if (!d) return p;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d.get(), window, &attributes) || attributes.map_state != IsViewable) return p;
    XImage* image = XGetImage(d.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = attributes.width;
    p.height = attributes.height;
    p.rgb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    std::size_t at = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            p.rgb[at++] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            p.rgb[at++] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            p.rgb[at++] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return p;
}

}  // namespace kalv::test
