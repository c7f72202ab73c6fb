// The scroll-bar control: its size-box form (hit test, painting and the drag
// that hands over to the top-level window's size loop) and its bar (messages,
// painting, the press and the keyboard).

#include "platform/win/controls/ScrollBarControl.h"

#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/nc/ScrollBarControls.h"

namespace {

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// Either style is enough. The style is read anew on each call, so a later style change also
// changes which form the window takes.
bool IsSizeBox(HWND hwnd) { return (StyleOf(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

// The box sizes its top-level window only while that one has a sizing frame
// and is not maximized.
bool RootSizable(HWND hwnd) {
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    // A control that is itself top-level has no other window to size.
    if (!root || root == hwnd) return false;
    const LONG_PTR style = GetWindowLongPtrW(root, GWL_STYLE);
    return (style & WS_THICKFRAME) && !(style & WS_MAXIMIZE);
}

// Fills the whole client area before the grip, which is what allows WM_ERASEBKGND to be answered
// without erasing.
void PaintSizeBox(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (StyleOf(hwnd) & SBS_SIZEGRIP) DrawFrameControl(dc, &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

// A nonzero wParam is a DC supplied by the sender: it is drawn on directly and the update region
// is left alone. Otherwise BeginPaint must run, even if little is drawn, because it validates the
// region; without it WM_PAINT would keep coming back.
LRESULT PaintMessage(HWND hwnd, WPARAM wParam) {
    if (const HDC given = reinterpret_cast<HDC>(wParam)) {
        PaintSizeBox(hwnd, given);
        return 0;
    }
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    PaintSizeBox(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

void PaintBar(HWND hwnd, HDC dc) {
    // Without a current frame painter nothing is drawn, but the callers still finish the paint
    // cycle.
    if (const auto painter = FramePainter()) painter->PaintScrollBar(dc, ScrollBarControlLook(hwnd));
}

// Splits between a given DC and BeginPaint in the same way as PaintMessage.
LRESULT PaintBarMessage(HWND hwnd, WPARAM wParam) {
    if (const HDC given = reinterpret_cast<HDC>(wParam)) {
        PaintBar(hwnd, given);
        return 0;
    }
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    PaintBar(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// The scroll code a key stands for; -1 for other keys.
int KeyScrollCode(WPARAM key) {
    // The bar's direction is not looked at, so Left on a vertical bar also means a line up.
    // SB_LINEUP is 0, a valid code, which is why other keys need a negative value.
    switch (key) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}

void SendScrollToParent(HWND hwnd, WORD code) {
    const HWND parent = GetParent(hwnd);
    // GetParent answers the owner for a popup window, so the WS_CHILD test keeps scroll messages
    // from going to an owner.
    if (!parent || !(StyleOf(hwnd) & WS_CHILD)) return;
    const UINT message = (StyleOf(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // The high word stays 0 because the codes sent from here carry no thumb position. The bar's
    // own position is not touched; moving it is left to the parent.
    SendMessageW(parent, message, MAKEWPARAM(code, 0), LPARAM(hwnd));
}

LRESULT BarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, int(wParam), BOOL(lParam));
    case SBM_GETPOS: return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Read before the change, since a smaller range can clamp the position: at 80, a new range
        // of 0 to 50 still answers 80.
        const int before = GetScrollPos(hwnd, SB_CTL);
        SetScrollRange(hwnd, SB_CTL, int(wParam), int(lParam), message == SBM_SETRANGEREDRAW);
        return before;
    }
    case SBM_GETRANGE: {
        int min = 0, max = 0;
        GetScrollRange(hwnd, SB_CTL, &min, &max);
        // Either pointer may be null when the sender wants just one end.
        if (auto* out = reinterpret_cast<int*>(wParam)) *out = min;
        if (auto* out = reinterpret_cast<int*>(lParam)) *out = max;
        return 0;
    }
    case SBM_ENABLE_ARROWS: return EnableScrollBar(hwnd, SB_CTL, UINT(wParam));
    case SBM_SETSCROLLINFO:
        return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), BOOL(wParam));
    case SBM_GETSCROLLINFO: return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case SBM_GETSCROLLBARINFO:
        return GetScrollBarInfo(hwnd, OBJID_CLIENT, reinterpret_cast<SCROLLBARINFO*>(lParam));
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click;
    // without this case rapid clicking on an arrow would lose every other press.
    case WM_LBUTTONDBLCLK: {
        // Focus moves before tracking, because the tracker does not return until the button is
        // released. Without WS_TABSTOP a click leaves the focus where it was.
        if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The mouse message gives client coordinates, while the tracker is handed a screen point.
        ClientToScreen(hwnd, &pt);
        TrackScrollBarControl(hwnd, pt);
        return 0;
    }
    case WM_KEYDOWN: {
        const int code = KeyScrollCode(wParam);
        if (code < 0 || (StyleOf(hwnd) & WS_DISABLED)) break;
        SendScrollToParent(hwnd, WORD(code));
        // Each key press, auto-repeat included, is a complete scroll of its own, so the end code
        // follows at once.
        SendScrollToParent(hwnd, SB_ENDSCROLL);
        return 0;
    }
    // Keeps a dialog from using the arrow keys to move between controls; Tab still does.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE:
    // The whole bar is redrawn because its parts depend on the size and its look on the enabled
    // state. No erase is asked for, as painting covers the client area.
    case WM_SIZE: InvalidateRect(hwnd, nullptr, FALSE); break;
    case WM_ERASEBKGND: return TRUE; // painting covers everything
    case WM_PRINTCLIENT: PaintBar(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_PAINT: return PaintBarMessage(hwnd, wParam);
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

LRESULT ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsSizeBox(hwnd)) return BarWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
        // Only a client hit is changed. Answering HTBOTTOMRIGHT makes the system send the press as
        // WM_NCLBUTTONDOWN, which is handled below, instead of WM_LBUTTONDOWN.
        return hit == HTCLIENT && RootSizable(hwnd) ? HTBOTTOMRIGHT : hit;
    }
    case WM_SETCURSOR:
        // The low word is the hit code from WM_NCHITTEST, so the diagonal cursor appears only
        // while the top-level window can be sized.
        if (LOWORD(lParam) != HTBOTTOMRIGHT) break;
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    case WM_NCLBUTTONDOWN:
        // The hit code already tells that the window was sizable, so RootSizable is not asked
        // again. SC_SIZE carries the edge in its low four bits: 0xF000 | 8 gives 0xF008, sizing
        // from the bottom-right corner.
        if (wParam != HTBOTTOMRIGHT) break;
        // The point is on the screen already, as the size loop takes it.
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, lParam);
        return 0;
    case WM_ERASEBKGND: return TRUE; // painting covers everything
    case WM_PRINTCLIENT: PaintSizeBox(hwnd, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_PAINT: return PaintMessage(hwnd, wParam);
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
