// The default procedures of a multiple-document frame and of its documents:
// what they do themselves, then DefWindowProcW.

#include <algorithm>

#include "platform/win/controls/MdiClientWindow.h"

namespace {

// A maximized document's window menu, opened from the frame's bar: it can
// be restored, minimized (with the box) and closed, not moved, sized or maximized.
void EnableMdiMaximizedCommands(HMENU menu, HWND document) {
    // The style bits are narrowed to yes or no: a non-zero result of the mask becomes true.
    const bool minimizes = GetWindowLongW(document, GWL_STYLE) & WS_MINIMIZEBOX;
    const auto enable = [menu](UINT command, bool enabled) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    enable(SC_RESTORE, true);
    enable(SC_MOVE, false);
    enable(SC_SIZE, false);
    enable(SC_MINIMIZE, minimizes);
    enable(SC_MAXIMIZE, false);
    enable(SC_CLOSE, true);
}

// Windows keeps the low four bits of a WM_SYSCOMMAND's wParam for itself, so they are masked off
// before comparing: 0xF042 still counts as SC_NEXTWINDOW (0xF040).
bool IsMdiWindowSwitch(WPARAM command) {
    return (command & 0xFFF0) == SC_NEXTWINDOW || (command & 0xFFF0) == SC_PREVWINDOW;
}

} // namespace

// A case that breaks out of the switch still reaches DefWindowProcW after its own work; one that
// returns has dealt with the message completely.
LRESULT DefFrameProcW(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    TMdiClientWindow* mdi = TMdiClientWindow::Of(client);
    if (!mdi) return DefWindowProcW(frame, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        // Only a menu choice has both a zero high word and a zero lParam; accelerators carry 1 in
        // the high word and controls their window in lParam.
        if (HIWORD(wParam) == 0 && lParam == 0) {
            const UINT id = LOWORD(wParam);
            // The list's entries are tried before the system commands because the ranges can
            // overlap: with a first id of 0xFF00 every entry also lies above SC_SIZE (0xF000) and
            // would otherwise be sent to the document as a command.
            if (mdi->ChooseEntry(id)) return 0;
            // The maximized document's buttons and window menu in the frame's bar.
            if (const HWND active = mdi->Active(); active && id >= SC_SIZE && IsZoomed(active)) {
                SendMessageW(active, WM_SYSCOMMAND, id, 0);
                return 0;
            }
        }
        break;
    case WM_NCACTIVATE:
        // The active document's caption follows the frame's active state; the break then lets the
        // frame's own caption change too.
        if (const HWND active = mdi->Active()) SendMessageW(active, WM_NCACTIVATE, wParam, 0);
        break;
    case WM_SETFOCUS: SetFocus(client); return 0;
    case WM_SETTEXT:
        // The text goes to the client and not to DefWindowProcW, since the client composes the
        // caption from it while a document is maximized. A null text counts as an empty title.
        mdi->SetFrameTitle(lParam ? String(reinterpret_cast<LPCWSTR>(lParam)) : String());
        return TRUE;
    case WM_SIZE:
        // A minimized frame is left out, as its reported size would shrink the client. A client
        // whose parent is not this frame is placed by whoever holds it.
        if (wParam != SIZE_MINIMIZED && GetParent(client) == frame)
            MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_INITMENUPOPUP: {
        const HMENU popup = reinterpret_cast<HMENU>(wParam);
        // The list is rebuilt just before the menu opens, so it shows the current titles. Testing
        // popup first keeps a null handle from matching a window menu that was never set.
        if (popup && popup == mdi->WindowMenu()) mdi->RefreshWindowMenu();
        if (const HWND active = mdi->Active(); active && IsZoomed(active) && popup == GetSystemMenu(active, FALSE))
            EnableMdiMaximizedCommands(popup, active);
        break;
    }
    case WM_SYSCOMMAND:
        if (IsMdiWindowSwitch(wParam)) {
            // A zero wParam means the step starts from the active document; a non-zero lParam goes
            // backwards.
            SendMessageW(client, WM_MDINEXT, 0, (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND client = GetParent(hwnd);
    TMdiClientWindow* mdi = TMdiClientWindow::Of(client);
    // This comes before the membership test, so the client hears of the window's end even if it no
    // longer counts it as a document.
    if (mdi && message == WM_NCDESTROY) mdi->ChildGone(hwnd);
    if (!mdi || !mdi->IsDocument(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE: mdi->Activate(hwnd); break;
    case WM_MOUSEACTIVATE: {
        // The default answer is asked for first because a parent may refuse activation; the
        // document is activated only if the answer allows it, and the answer is passed on
        // unchanged.
        const LRESULT answer = DefWindowProcW(hwnd, message, wParam, lParam);
        if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) mdi->Activate(hwnd);
        return answer;
    }
    case WM_GETMINMAXINFO: {
        // Maximized, the frame and caption lie outside the client's area.
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const RECT r = mdi->MaximizedRect(hwnd);
        // The position may be negative: a rectangle from (-4, -23) to (404, 304) gives that corner
        // and a size of 408 by 327, so the borders fall outside the client.
        info->ptMaxPosition = POINT{r.left, r.top};
        info->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
        // The tracking limit also bounds a maximized window, so it is raised where it is smaller:
        // a limit of 400 by 300 becomes 408 by 327. A larger limit stays.
        info->ptMaxTrackSize = POINT{std::max(info->ptMaxTrackSize.x, info->ptMaxSize.x),
                                     std::max(info->ptMaxTrackSize.y, info->ptMaxSize.y)};
        return 0;
    }
    case WM_SIZE: {
        const LRESULT answer = DefWindowProcW(hwnd, message, wParam, lParam);
        mdi->ChildSized(hwnd, wParam);
        return answer;
    }
    case WM_WINDOWPOSCHANGED: {
        const LRESULT answer = DefWindowProcW(hwnd, message, wParam, lParam);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // The default handling sends further messages such as WM_SIZE, whose handlers may end the
        // document, so membership is checked again before the client is told more.
        if (!pos || !mdi->IsDocument(hwnd)) return answer;
        if (pos->flags & SWP_SHOWWINDOW) mdi->ChildShown(hwnd);
        if (pos->flags & SWP_HIDEWINDOW) mdi->ChildHidden(hwnd);
        // With both flags set the window neither moved nor changed size, as in a mere change of
        // z-order, and the scroll range stays unless the document was shown or hidden.
        if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) ||
            (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
            mdi->UpdateScrollRange();
        return answer;
    }
    case WM_SYSCOMMAND:
        if (IsMdiWindowSwitch(wParam)) {
            // The document names itself, so the step starts from it even when another one is
            // active.
            SendMessageW(client, WM_MDINEXT, WPARAM(hwnd), (wParam & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        }
        // A maximized document stays where it is.
        if (((wParam & 0xFFF0) == SC_MOVE || (wParam & 0xFFF0) == SC_SIZE) && IsZoomed(hwnd)) return 0;
        break;
    // The client destroys the document, where DefWindowProcW would do so directly without it.
    case WM_CLOSE: SendMessageW(client, WM_MDIDESTROY, WPARAM(hwnd), 0); return 0;
    case WM_NCLBUTTONDBLCLK:
        // Double clicks on other parts of the frame keep their default meaning. On the caption the
        // change goes out as WM_SYSCOMMAND, so the document's own procedure can still handle it.
        if (wParam != HTCAPTION) break;
        if (IsIconic(hwnd) || IsZoomed(hwnd))
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (GetWindowLongW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX)
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
        return 0;
    case WM_SETTEXT: {
        // The default handling stores the new text first, so it is in place when the client is
        // told.
        const LRESULT answer = DefWindowProcW(hwnd, message, wParam, lParam);
        mdi->ChildRetitled();
        return answer;
    }
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The keys go to a window of the client's frame, no Alt with the Ctrl.
BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
    TMdiClientWindow* mdi = TMdiClientWindow::Of(client);
    if (!mdi || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // GetKeyState is negative while a key is down, so this leaves unless Ctrl is held and Alt is
    // not.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
    // Comparing the top-level windows leaves the keys of other frames and dialogs to their own
    // handling.
    if (!msg->hwnd || GetAncestor(msg->hwnd, GA_ROOT) != GetAncestor(client, GA_ROOT)) return FALSE;
    const HWND active = mdi->Active();
    if (!active || !IsWindowEnabled(active)) return FALSE;
    UINT command = 0;
    switch (msg->wParam) {
    case VK_F6: command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    case VK_F4: command = SC_CLOSE; break;
    default: return FALSE;
    }
    // DefMDIChildProcW turns the two switch commands into WM_MDINEXT, while SC_CLOSE comes back to
    // it as WM_CLOSE and ends in WM_MDIDESTROY.
    SendMessageW(active, WM_SYSCOMMAND, command, LPARAM(msg->wParam));
    return TRUE;
}
