/*
 * Tells from outside, over its own X connection, whether a window on the display has drawn its
 * content. The constructor opens the connection and the destructor closes it. In between, each
 * Painted call looks afresh: it picks the largest viewable child of the root, samples that area
 * from the root's picture and judges by how the colours are spread.
 */
#include "XScreenWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

constexpr int kSampleStep = 4;
constexpr int kSmallest = 100;

} // namespace

struct TXScreenWatch::TConnection {
    Display* display;
};

TXScreenWatch::TXScreenWatch(const std::string& display, uint32_t rootColour)
    : connection_(new TConnection{XOpenDisplay(display.c_str())}), rootColour_(rootColour) {
    if (!connection_->display) {
        // The destructor does not run when the constructor throws, so the struct is freed here.
        delete connection_;
        throw std::runtime_error("cannot connect to " + display);
    }
}

TXScreenWatch::~TXScreenWatch() {
    XCloseDisplay(connection_->display);
    delete connection_;
}

bool TXScreenWatch::Painted() {
    Display* display = connection_->display;
    const Window root = DefaultRootWindow(display);
    Window rootReturn, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return false;
    XWindowAttributes largest{};
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width * attributes.height > largest.width * largest.height)
            largest = attributes;
    }
    if (children) XFree(children);
    if (largest.width < kSmallest || largest.height < kSmallest) return false;
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    // The root's picture holds what its children show.
    const int x = std::max(0, largest.x), y = std::max(0, largest.y);
    // Cuts off what lies past the right and bottom edges: at x 1800 on a screen 1920 wide, a width
    // of 400 becomes 120.
    const int width = std::min(largest.width, screen.width - x), height = std::min(largest.height, screen.height - y);
    XImage* image = XGetImage(display, root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::map<unsigned long, long> colours;
    long samples = 0;
    for (int row = 0; row < height; row += kSampleStep)
        for (int column = 0; column < width; column += kSampleStep, ++samples)
            ++colours[XGetPixel(image, column, row) & 0xFFFFFF];
    XDestroyImage(image);
    long most = 0;
    for (const auto& [colour, pixels] : colours) most = std::max(most, pixels);
    const auto onRoot = colours.find(rootColour_);
    const long rootPixels = onRoot == colours.end() ? 0 : onRoot->second;
    // Painted means under 2% of root colour and no single colour reaching 97%: a 400 x 300 area
    // gives 7500 samples, so fewer than 150 and 7275.
    return rootPixels * 50 < samples && most * 100 < samples * 97;
}
