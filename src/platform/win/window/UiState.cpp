/*
 * Answers the three UI state messages for windows that leave them to the default. A change request
 * climbs one parent at a time by message, so each parent's procedure sees it, and the root works
 * out and stores the new flags. The update then descends level by level, as a child that falls
 * back to this default sends it on to its own children.
 */
#include "platform/win/window/UiState.h"

#include <vector>

#include "platform/win/core/Queue.h"
#include "platform/win/core/Tree.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"

namespace {

constexpr WORD kUiStateFlags = UISF_HIDEFOCUS | UISF_HIDEACCEL;

WORD ChangedUiState(WORD state, WORD action, WORD flags, bool keyboardLast) {
    if (action == UIS_INITIALIZE) {
        // With no flags named, UIS_INITIALIZE covers both cues: from state 0 after mouse use it
        // turns into UIS_SET and gives 3.
        if (flags == 0) flags = kUiStateFlags;
        action = keyboardLast ? UIS_CLEAR : UIS_SET;
    }
    flags &= kUiStateFlags;
    if (action == UIS_SET) return WORD(state | flags);
    if (action == UIS_CLEAR) return WORD(state & ~flags);
    return state;
}

void ChangeUiState(TWindow* top, WPARAM wParam) {
    const WORD state = ChangedUiState(top->uiState, LOWORD(wParam), HIWORD(wParam), top->queue->keyboardLast);
    if (state == top->uiState) return;
    top->uiState = state;
    const HWND hwnd = top->handle;
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    SendMessageW(hwnd, WM_UPDATEUISTATE, wParam, 0);
}

void PassDown(TWindow* w, WPARAM wParam) {
    std::vector<HWND> children;
    // Handles are gathered first because a child's handler may unlink or destroy siblings while
    // the messages go out.
    for (TWindow* child = w->children.first; child; child = child->below) children.push_back(child->handle);
    for (HWND child : children) SendMessageW(child, WM_UPDATEUISTATE, wParam, 0);
}

} // namespace

LRESULT DefaultUiState(TWindow* w, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_QUERYUISTATE: return RootWindow(w)->uiState;
    case WM_CHANGEUISTATE:
        if (RootWindow(w) != w)
            SendMessageW(w->parent->handle, WM_CHANGEUISTATE, wParam, 0);
        else
            ChangeUiState(w, wParam);
        return 0;
    case WM_UPDATEUISTATE: PassDown(w, wParam); return 0;
    default: return 0;
    }
}
