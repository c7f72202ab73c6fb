/*
 * Reads the screen and types keys over short-lived X connections, one opened and closed per call,
 * so nothing is shared between calls. Typing turns each keysym name into a keycode and sends a
 * press and a release straight to the given window, whichever window has the X focus.
 */
#include "XServerAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

std::vector<uint32_t> XRootPixels(int left, int top, int right, int bottom) {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XSync(display, False);
    const int width = right - left, height = bottom - top;
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (image) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

namespace {

void SendKey(Display* display, unsigned long window, KeySym key) {
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.keycode = XKeysymToKeycode(display, key);
        event.xkey.same_screen = True;
        // With propagation on, an event that no client selected on this window passes to its
        // ancestors.
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
}

} // namespace

void XTypeReturn(unsigned long window) { XTypeKeys(window, {"Return"}); }

void XTypeKeys(unsigned long window, const std::vector<const char*>& keysymNames) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    for (const char* name : keysymNames) SendKey(display, window, XStringToKeysym(name));
    // Waits until the server has handled every event sent before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
}
