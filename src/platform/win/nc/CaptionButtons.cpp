/*
 * Handles a press on a caption button: the hit code becomes a system command, a modal loop with
 * the mouse captured shows the button pushed or raised as the pointer moves, and a release over it
 * sends WM_SYSCOMMAND. A hit without a command starts no loop.
 */
#include "platform/win/core/Tree.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/nc/NonClient.h"

namespace {

// The system command of a caption button, 0 for a box the style lacks.
WPARAM CommandOf(const TWindow* w, int hit) {
    switch (hit) {
    case HTCLOSE: return SC_CLOSE;
    case HTHELP: return SC_CONTEXTHELP;
    // On a window already minimized the same button restores it.
    case HTMINBUTTON: return w->style & WS_MINIMIZEBOX ? (w->style & WS_MINIMIZE ? SC_RESTORE : SC_MINIMIZE) : 0;
    case HTMAXBUTTON: return w->style & WS_MAXIMIZEBOX ? (w->style & WS_MAXIMIZE ? SC_RESTORE : SC_MAXIMIZE) : 0;
    default: return 0;
    }
}

void ShowPressed(TWindow* w, int hit) {
    // Mouse moves that change nothing cause no redraw.
    if (w->captionPressed == hit) return;
    w->captionPressed = hit;
    RedrawCaption(w);
}

} // namespace

void PressCaptionButton(TWindow* w, int hit, LPARAM lParam) {
    const WPARAM command = CommandOf(w, hit);
    if (!command) return;
    const HWND hwnd = w->handle;
    TWindowHold hold(w);
    // The button shows pushed while the pointer stays on it; a release there chooses it.
    bool over = true, chosen = false, ended = false;
    ShowPressed(w, hit);
    TModalLoopOptions options;
    options.capture = hwnd;
    options.filter = [&](MSG& msg) {
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            over = DefaultHitTest(w, msg.pt) == hit;
            ShowPressed(w, over ? hit : HTNOWHERE);
            if (msg.message == WM_LBUTTONUP) ended = true, chosen = over;
            return true;
        }
        return msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    };
    RunModalLoop([&] { return ended || !LocalWindow(hwnd); }, options);
    // The window may be gone after the loop, so it is looked up by handle before w is touched
    // again.
    if (!LocalWindow(hwnd)) return;
    ShowPressed(w, HTNOWHERE);
    if (chosen) SendMessageW(hwnd, WM_SYSCOMMAND, command, lParam);
}
