#pragma once
// Taking a test's wrapper off its window while the fixture keeps a list of
// the wrappers it made (and releases what is left in its tear-down).

#include <algorithm>
#include <vector>

#include "platform/win/User.h"
#include "platform/win/window/Windows.h"
#include "skinning/wrappers/WrapperBase.h"

namespace skinningtest {

// Detaches and frees Wrapper and clears every other entry of Wrappers that
// held it, so the tear-down does not release it again.
template <class W>
void ReleaseWrapper(std::vector<W*>& wrappers, W*& wrapper) {
    if (!wrapper) return;
    for (W*& w : wrappers)
        if (w == wrapper && &w != &wrapper) w = nullptr;
    TacMainWnd* base = wrapper;
    DetachWnd(base->CtrlHandle, true, false, base);
    wrapper = nullptr;
}

// Sends Msg to Window along a stale route that leads every message of the
// window to Wrapper (as a window whose procedure still points at a detached
// wrapper does), and answers how deep the wrapper's handling went: beyond one
// means the wrapper sent the message round to the window again.
inline int DeepestReentry(HWND window, TacMainWnd* wrapper, UINT msg) {
    int depth = 0, deepest = 0;
    const WNDPROC route = MakeObjectInstance([&](HWND hwnd, UINT m, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (depth >= 3) return DefWindowProcW(hwnd, m, wParam, lParam);
        ++depth;
        deepest = std::max(deepest, depth);
        TMessage message{m, wParam, lParam, 0};
        wrapper->acWndProc(message);
        --depth;
        return message.Result;
    });
    const LONG_PTR saved = SetWindowLongPtrW(window, GWLP_WNDPROC, LONG_PTR(route));
    SendMessageW(window, msg, 0, 0);
    SetWindowLongPtrW(window, GWLP_WNDPROC, saved);
    FreeObjectInstance(route);
    return deepest;
}

} // namespace skinningtest
