/*
 * Gives the standard answer to messages a window procedure does not handle itself. DefWindowProcW
 * picks the case by message: some are answered from the window's own state, others are turned into
 * further messages, such as a right click into WM_CONTEXTMENU or a position change into WM_MOVE
 * and WM_SIZE, and several are passed to the parent. Sent messages can run foreign code that
 * destroys the window, so a helper that goes on using it afterwards has to look its handle up
 * again.
 */
#include "platform/win/core/Tree.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/nc/NonClient.h"
#include "platform/win/paint/Paint.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/MessageBeep.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/toplevel/Defaults.h"
#include "platform/win/window/Classes.h"
#include "platform/win/window/UiState.h"
#include "platform/win/window/Windows.h"

namespace {

// The parent of a child window, for messages the default passes upwards.
HWND ParentOf(const TWindow* w) { return w->IsChild() && w->parent && !IsRoot(w->parent) ? w->parent->handle : nullptr; }

HWND TopOf(TWindow* w) { return RootWindow(w)->handle; }

LRESULT ContextMenuAtClientPoint(HWND hwnd, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &pt);
    // WM_CONTEXTMENU carries screen coordinates, while the button message has client ones. Each is
    // cut to 16 bits and keeps its sign when read back with GET_X_LPARAM: -5 travels as 0xFFFB.
    SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), MAKELPARAM(WORD(pt.x), WORD(pt.y)));
    return 0;
}

// The high bit of the key state means down, which makes the SHORT negative.
bool Pressed(int vk) { return GetKeyState(vk) < 0; }

void SendWindowPosMessages(TWindow* w, const WINDOWPOS* pos) {
    // Kept aside because the WM_MOVE handler may destroy the window; WM_SIZE then must not be
    // sent.
    const HWND hwnd = w->handle;
    if (!(pos->flags & SWP_NOCLIENTMOVE))
        Deliver(w, WM_MOVE, 0, MAKELPARAM(WORD(w->rect.left + w->client.left), WORD(w->rect.top + w->client.top)));
    if (!(pos->flags & SWP_NOCLIENTSIZE) && LocalWindow(hwnd)) {
        // Minimized is tested first, so a window with both bits counts as minimized, and it
        // reports a size of 0 by 0 whatever its client area.
        const WPARAM kind = w->style & WS_MINIMIZE ? SIZE_MINIMIZED : w->style & WS_MAXIMIZE ? SIZE_MAXIMIZED : SIZE_RESTORED;
        const int width = kind == SIZE_MINIMIZED ? 0 : w->ClientWidth();
        const int height = kind == SIZE_MINIMIZED ? 0 : w->ClientHeight();
        Deliver(w, WM_SIZE, kind, MAKELPARAM(WORD(width), WORD(height)));
    }
}

// The cursor of a sizing edge or corner (HTLEFT .. HTBOTTOMRIGHT).
LPCWSTR SizingCursor(int hit) {
    // The order follows the hit codes from HTLEFT on: HTTOPRIGHT is 14 and HTLEFT 10, so entry 4,
    // the cursor running from bottom left to top right, is used. A code outside the range would
    // read past the table; the caller checks it.
    static const LPCWSTR kSizingCursors[] = {IDC_SIZEWE,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZENWSE,
                                             IDC_SIZENESW, IDC_SIZENS,   IDC_SIZENESW, IDC_SIZENWSE};
    return kSizingCursors[hit - HTLEFT];
}

LRESULT SetCursorDefault(TWindow* w, WPARAM wParam, LPARAM lParam) {
    if (const HWND parent = ParentOf(w))
        if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    // The cast restores the sign: HTERROR is -2 and arrives in the low word as 65534, which would
    // match nothing unsigned.
    const SHORT hit = SHORT(LOWORD(lParam));
    const UINT mouse = HIWORD(lParam);
    if (hit == HTERROR && (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN))
        MessageBeep(0);
    if (hit == HTCLIENT) {
        // A class without a cursor leaves the current one in place, for windows that set it
        // themselves.
        if (w->cls && w->cls->cursor) SetCursor(w->cls->cursor);
        return TRUE;
    }
    if (hit >= HTSIZEFIRST && hit <= HTSIZELAST) {
        SetCursor(LoadCursorW(nullptr, SizingCursor(hit)));
        return TRUE;
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return FALSE;
}

// A window without WS_EX_NOACTIVATE at the top.
LRESULT MouseActivateDefault(TWindow* w, WPARAM wParam, LPARAM lParam) {
    // Any answer but 0 from the parent is final. A parent that itself ends up in this default
    // always gives one, so the line below decides for a child only when its parent answers 0.
    if (const HWND parent = ParentOf(w))
        if (const LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
    // The style is read from the top-level window, as that is the one a click would activate.
    return RootWindow(w)->exStyle & WS_EX_NOACTIVATE ? MA_NOACTIVATE : MA_ACTIVATE;
}

// Controls that show editable content get the window colours, the rest the face's.
LRESULT ControlColorDefault(UINT message, HDC dc) {
    const bool content = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    const int background = content ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(background));
    // The brush belongs to the system and must not be deleted by whoever receives it.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

} // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TWindow* w = LocalWindow(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The text is copied, as the creation structure lasts only for the call. The TRUE below
        // matters: on 0 CreateWindowExW destroys the window again.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: return DefaultNcCalcSize(w, wParam, lParam);
    case WM_NCHITTEST: return DefaultHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DefaultNcPaint(w, wParam); return 0;
    case WM_PRINT: return DefaultPrint(w, reinterpret_cast<HDC>(wParam), lParam);
    case WM_NCLBUTTONDOWN: DefaultNcLeftButtonDown(w, wParam, lParam); return 0;
    case WM_SETICON: return DefaultSetIcon(w, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: return reinterpret_cast<LRESULT>(DefaultGetIcon(w, wParam));
    // The structure is handed on by reference, so limits applied to it reach the sender of the
    // message.
    case WM_WINDOWPOSCHANGING: KeepTrackLimits(w, *reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_SETTEXT:
        // The new text is stored before the two calls below, which show the window's state and
        // caption anew. A null pointer empties it.
        w->text = lParam ? String(reinterpret_cast<LPCWSTR>(lParam)) : String();
        PresentTopLevelState(hwnd);
        RedrawCaption(w);
        return TRUE;
    // The count in wParam includes the terminating zero, so at most one unit less is copied.
    case WM_GETTEXT: return CopyWindowText(w->text, reinterpret_cast<LPWSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return w->text.Length();
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: DefaultSysCommand(w, wParam, lParam); return 0;
    // Painting nothing is still needed: BeginPaint validates the update region, and without it
    // WM_PAINT would keep coming.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return EraseWithClassBrush(w, reinterpret_cast<HDC>(wParam));
    case WM_SETREDRAW: w->redrawOff = !wParam; return 0;
    // A procedure that handles this message without passing it on therefore gets no WM_MOVE or
    // WM_SIZE from here.
    case WM_WINDOWPOSCHANGED: SendWindowPosMessages(w, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_ACTIVATE:
        // The high word tells that the window is minimized; it then does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE: return DefaultNcActivate(w, wParam);
    case WM_MOUSEACTIVATE: return MouseActivateDefault(w, wParam, lParam);
    case WM_SETCURSOR: return SetCursorDefault(w, wParam, lParam);
    case WM_CONTEXTMENU:
        // wParam still names the window first clicked, so an ancestor can tell where the request
        // came from.
        if (const HWND parent = ParentOf(w)) SendMessageW(parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        if (const HWND parent = ParentOf(w)) return SendMessageW(parent, message, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: return ContextMenuAtClientPoint(hwnd, lParam);
    // Non-client mouse messages already carry screen coordinates, so lParam goes on unchanged.
    case WM_NCRBUTTONUP: SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), lParam); return 0;
    case WM_KEYUP:
        // A position of -1 says that the menu was asked for by keyboard.
        if (wParam == VK_APPS) SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), -1);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is held. F10 arrives as a system key even without Alt, which is
        // why Shift+F10 is handled here too. Closing goes to the top-level window, although the
        // key reached the focused child.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageW(TopOf(w), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_F10 && Pressed(VK_SHIFT))
            SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), -1);
        return 0;
    case WM_SYSKEYUP:
        // The menu opens when the key is let go. F10 with Shift is left out, having asked for the
        // context menu on the way down, and Alt counts only while the queue's altAlone is set.
        if ((wParam == VK_F10 && !Pressed(VK_SHIFT)) ||
            ((wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU) && w->queue->altAlone))
            SendMessageW(TopOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt with a character passes that character along for the menu to match; the key releases
        // above pass 0 instead.
        if (lParam & (1 << 29)) SendMessageW(TopOf(w), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
        return 0;
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR) {
            // A copy, since handlers run in the loop and may change the queue's composition. Each
            // UTF-16 unit goes out alone, so a character outside the basic plane takes two
            // messages.
            const String result = w->queue->ime.result;
            for (char16_t unit : result) {
                if (!LocalWindow(hwnd)) break;
                Deliver(w, WM_IME_CHAR, unit, 1);
            }
        }
        return 0;
    // Posted, not sent, so the characters come through the message queue in the order of their
    // units.
    case WM_IME_CHAR: PostMessageW(hwnd, WM_CHAR, wParam, lParam); return 0;
    case WM_CANCELMODE:
        // Only a capture held by this window is given up; another window's stays.
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_QUERYUISTATE:
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE: return DefaultUiState(w, message, wParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ControlColorDefault(message, reinterpret_cast<HDC>(wParam));
    default: return 0;
    }
}
