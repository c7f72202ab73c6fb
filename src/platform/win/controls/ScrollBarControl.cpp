// The scroll-bar control's size box: hit test, painting and the drag that
// hands over to the top-level window's size loop.

#include "platform/win/controls/ScrollBarControl.h"

#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"

namespace {

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

bool IsSizeBox(HWND hwnd) { return (StyleOf(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

// The box sizes its top-level window only while that one has a sizing frame
// and is not maximized.
bool RootSizable(HWND hwnd) {
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root || root == hwnd) return false;
    const LONG_PTR style = GetWindowLongPtrW(root, GWL_STYLE);
    return (style & WS_THICKFRAME) && !(style & WS_MAXIMIZE);
}

void PaintSizeBox(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (StyleOf(hwnd) & SBS_SIZEGRIP) DrawFrameControl(dc, &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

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

} // namespace

LRESULT ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsSizeBox(hwnd)) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
        return hit == HTCLIENT && RootSizable(hwnd) ? HTBOTTOMRIGHT : hit;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) != HTBOTTOMRIGHT) break;
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    case WM_NCLBUTTONDOWN:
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
