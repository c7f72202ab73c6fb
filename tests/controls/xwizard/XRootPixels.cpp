/*
 * Copies part of the root window through a connection opened and closed within the call.
 */
#include "XRootPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<uint32_t> XRootPixels(int left, int top, int right, int bottom) {
    std::vector<uint32_t> pixels;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return pixels;
    XSync(display, False);
    // Right and bottom are exclusive: 10 to 30 gives 20 columns.
    const int width = right - left, height = bottom - top;
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (image) {
        // The mask clears whatever lies above the 24 colour bits.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}
