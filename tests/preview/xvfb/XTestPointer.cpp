/*
 * Loads the XTEST client library at run time, opens a display connection of its own and sends one
 * left click through it.
 */
#include "XTestPointer.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// The extension's client calls, looked up by name: its library is installed
// without its headers.
using TFakeMotion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
using TFakeButton = int (*)(Display*, unsigned int button, Bool press, unsigned long delay);

} // namespace

bool XTestClickAt(int x, int y) {
    void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (!library) return false;
    const auto motion = reinterpret_cast<TFakeMotion>(dlsym(library, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<TFakeButton>(dlsym(library, "XTestFakeButtonEvent"));
    Display* display = XOpenDisplay(nullptr);
    const bool ready = motion && button && display;
    if (ready) {
        motion(display, -1, x, y, 0);
        button(display, 1, True, 0);
        button(display, 1, False, 0);
        // Xlib buffers requests; this sends them and waits until the server has processed them.
        XSync(display, False);
    }
    // Closed before the library goes, whose close hook on the display must still be loaded.
    if (display) XCloseDisplay(display);
    dlclose(library);
    return ready;
}
