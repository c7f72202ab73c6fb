/*
 * Converts between window, client and screen coordinates. Each function resolves its handle first,
 * then takes the window's place from ScreenRect or ClientOrigin and shifts by it; GetClientRect
 * needs only a size.
 */
#include "platform/win/core/Tree.h"
#include "platform/win/window/Windows.h"

namespace {

// The desktop from any thread, else the caller's window.
TWindow* Measurable(HWND hwnd) {
    TWindowSystem& system = WindowSystem();
    if (!hwnd || hwnd == system.desktop.handle) return &system.desktop;
    return WindowOrError(hwnd);
}

} // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    // Measurable would take null for the desktop, so a null handle goes to WindowOrError instead.
    // MapWindowPoints does let null mean the desktop.
    TWindow* w = hwnd ? Measurable(hwnd) : WindowOrError(hwnd);
    if (!w || !rect) return FALSE;
    *rect = ScreenRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    TWindow* w = hwnd ? Measurable(hwnd) : WindowOrError(hwnd);
    if (!w || !rect) return FALSE;
    // The size alone: no walk to the window's place on the screen.
    const RECT size = IsRoot(w) ? DesktopRect() : w->client;
    *rect = RECT{0, 0, size.right - size.left, size.bottom - size.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    TWindow* w = hwnd ? Measurable(hwnd) : WindowOrError(hwnd);
    if (!w || !pt) return FALSE;
    const POINT origin = ClientOrigin(w);
    pt->x += origin.x;
    pt->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    TWindow* w = hwnd ? Measurable(hwnd) : WindowOrError(hwnd);
    if (!w || !pt) return FALSE;
    const POINT origin = ClientOrigin(w);
    pt->x -= origin.x;
    pt->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    TWindow* a = Measurable(from);
    TWindow* b = Measurable(to);
    if (!a || !b) return 0;
    const POINT origin = ClientOrigin(a), target = ClientOrigin(b);
    // The shift goes through the screen: client origins (100,50) and (30,20) give dx 70 and dy 30,
    // so the point (5,5) becomes (75,35).
    const int dx = origin.x - target.x, dy = origin.y - target.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Two windows with the same origin also return 0, so the error is cleared to tell that from a
    // failure.
    SetError(ERROR_SUCCESS);
    return int(MAKELONG(WORD(dx), WORD(dy)));
}
