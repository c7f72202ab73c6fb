/*
 * Drives an X server over a connection of its own, so that a test sees and does what a separate
 * client would. The constructor opens that connection and maps a focused window; the query methods
 * then ask the server afresh instead of remembering earlier answers. Methods that change something
 * end in a round trip, so their requests are processed before they return. Clicks go straight to a
 * window as sent events, while pointer moves and button presses go through the XTEST library,
 * loaded at run time. SyncWindowManager goes one process further and waits for the window
 * manager's reply.
 */
#include "XServerProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

TXServerProbe::TXServerProbe(int left, int top, int width, int height) : display_(XOpenDisplay(nullptr)) {
    if (!display_) throw std::runtime_error("no X server");
    root_ = DefaultRootWindow(display_);
    own_ = XCreateSimpleWindow(display_, root_, left, top, unsigned(width), unsigned(height), 0, 0, 0xFFFFFF);
    XSelectInput(display_, own_, StructureNotifyMask);
    XMapWindow(display_, own_);
    XEvent event;
    // Setting the focus to a window that is not yet viewable is a BadMatch error, so wait for the
    // map first. The event mask is selected before mapping, or this wait could miss its event and
    // block.
    do XWindowEvent(display_, own_, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSetInputFocus(display_, own_, RevertToParent, CurrentTime);
    Sync();
    // If the library or a symbol is absent the pointers stay null, and MovePointer and LeftButton
    // return false.
    if ((xtest_ = dlopen("libXtst.so.6", RTLD_NOW))) {
        fakeMotion_ = reinterpret_cast<decltype(fakeMotion_)>(dlsym(xtest_, "XTestFakeMotionEvent"));
        fakeButton_ = reinterpret_cast<decltype(fakeButton_)>(dlsym(xtest_, "XTestFakeButtonEvent"));
    }
}

TXServerProbe::~TXServerProbe() {
    if (bare_) XDestroyWindow(display_, bare_);
    XDestroyWindow(display_, own_);
    XCloseDisplay(display_);
    // Unloaded only after the display is closed, because XCloseDisplay calls back into extension
    // libraries that registered with it.
    if (xtest_) dlclose(xtest_);
}

void TXServerProbe::Sync() { XSync(display_, False); }

void TXServerProbe::MapBareWindow(int left, int top, int width, int height) {
    if (bare_) XDestroyWindow(display_, bare_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xFFFFFF;
    attributes.override_redirect = True;
    bare_ = XCreateWindow(display_, root_, left, top, unsigned(width), unsigned(height), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
    // A new window starts on top of its siblings, so it is lowered while still unmapped and never
    // covers them.
    XLowerWindow(display_, bare_);
    // The server paints the background as it maps the window; from then on nobody paints it.
    XMapWindow(display_, bare_);
    XSetWindowBackgroundPixmap(display_, bare_, None);
    Sync();
}

unsigned long TXServerProbe::Focus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

TXRootRect TXServerProbe::RootRect(unsigned long window) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // Translates the window's own origin, since the position in its attributes is relative to its
    // parent, which may be a window manager's frame. A 270x150 window at (754, 490) gives {754,
    // 490, 1024, 640}.
    XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
    return {x, y, x + attributes.width, y + attributes.height};
}

int TXServerProbe::StackIndex(unsigned long window) const {
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, root_, &rootOut, &parent, &children, &count);
    const Window* end = children + count;
    const Window* found = std::find(static_cast<const Window*>(children), end, Window(window));
    // A window reparented into a frame is no longer a child of the root, so it gives -1 too.
    const int index = found == end ? -1 : int(found - children);
    if (children) XFree(children);
    return index;
}

unsigned long TXServerProbe::AtomOf(const char* name) const { return XInternAtom(display_, name, False); }

std::vector<unsigned long> TXServerProbe::Property(unsigned long window, const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    // Xlib hands 32-bit values as longs.
    if (XGetWindowProperty(display_, window, AtomOf(name), 0, 64, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        format == 32) {
        // An unset property also returns Success, but with format 0, so it never gets here. The
        // mask drops the upper half of a 64-bit long.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) result.push_back(values[i] & 0xFFFFFFFFul);
    }
    if (data) XFree(data);
    return result;
}

std::vector<uint32_t> TXServerProbe::RootPixels(TXRootRect rect) const {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An image of the root includes the windows visible over it. The rectangle must lie within the
    // screen, or the server answers with an error.
    XImage* image = XGetImage(display_, root_, rect.left, rect.top, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;
    // Pixel (x, y) lands at index y * width + x: with a width of 270, (5, 1) is at 275.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return pixels;
}

bool TXServerProbe::OverrideRedirect(unsigned long window) const {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect;
}

void TXServerProbe::Click(unsigned long window, int x, int y) {
    const TXRootRect place = RootRect(window);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display_;
        event.xbutton.window = window;
        event.xbutton.root = root_;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = place.left + x;
        event.xbutton.y_root = place.top + y;
        event.xbutton.button = Button1;
        // The state holds the buttons as they were just before the event, so only the release
        // reports button 1 as down.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(display_, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    Sync();
}

bool TXServerProbe::MovePointer(int x, int y) {
    if (!fakeMotion_) return false;
    // Screen -1 is the one the pointer is on; the last argument is a delay, and CurrentTime is 0,
    // so there is none.
    fakeMotion_(display_, -1, x, y, CurrentTime);
    Sync();
    return true;
}

bool TXServerProbe::LeftButton(bool down) {
    if (!fakeButton_) return false;
    fakeButton_(display_, Button1, down, CurrentTime);
    Sync();
    return true;
}

// A window of this connection asks for the frame a window manager would give
// it; the answer, a property the window manager sets, comes after whatever it
// was told before.
bool TXServerProbe::SyncWindowManager(int seconds) {
    const Window asking = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    // Selected before the request goes out, so that the answer cannot arrive unnoticed.
    XSelectInput(display_, asking, PropertyChangeMask);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = asking;
    request.xclient.message_type = AtomOf("_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display_);
    const Atom extents = AtomOf("_NET_FRAME_EXTENTS");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < end) {
        XEvent event;
        // Takes events already queued before polling, because poll sees only the socket and not
        // what Xlib has read from it. Another property's change just loops again.
        if (XCheckTypedWindowEvent(display_, asking, PropertyNotify, &event)) {
            answered = event.xproperty.atom == extents;
            continue;
        }
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Sleeps at most 50 ms at a time, so the deadline is checked even if nothing arrives.
        poll(&connection, 1, 50);
    }
    XDestroyWindow(display_, asking);
    Sync();
    return answered;
}
