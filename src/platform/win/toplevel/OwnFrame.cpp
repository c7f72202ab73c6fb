#include "platform/win/LinuxAdaptations.h"

#include "platform/win/core/Tree.h"
#include "platform/win/window/Windows.h"

void SetOwnFrame(HWND window, bool own) {
    TWindow* w = LocalWindow(window);
    if (!w || !IsTopLevel(w) || w->ownFrame == own) return;
    w->ownFrame = own;
    // The frame and caption move into the window rectangle (or out of it): the
    // client area is calculated again and the presenter learns the new state.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool HasOwnFrame(HWND window) {
    const TWindow* w = LocalWindow(window);
    return w && w->ownFrame;
}
