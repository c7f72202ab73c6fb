#include "platform/win/controls/DialogClass.h"

#include "platform/win/Constants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/window/Windows.h"

namespace {

// The window's extra bytes: its procedure, then its creation parameter.
constexpr int kProcedureOffset = 0;
constexpr int kParamOffset = int(sizeof(LONG_PTR));

struct TDialogCreation {
    WNDPROC procedure = nullptr;
    void* param = nullptr;
};

WNDPROC ProcedureOf(HWND hwnd) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, kProcedureOffset));
}

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (const auto* creation = static_cast<const TDialogCreation*>(cs->lpCreateParams)) {
            SetWindowLongPtrW(hwnd, kProcedureOffset, reinterpret_cast<LONG_PTR>(creation->procedure));
            SetWindowLongPtrW(hwnd, kParamOffset, reinterpret_cast<LONG_PTR>(creation->param));
        }
    }
    const WNDPROC procedure = ProcedureOf(hwnd);
    if (!procedure) return DefDialogWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCCREATE || message == WM_CREATE) {
        // The dialog's procedure sees its own parameter, not the class's record.
        CREATESTRUCTW own = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
        own.lpCreateParams = reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, kParamOffset));
        return CallWindowProcW(procedure, hwnd, message, wParam, LPARAM(&own));
    }
    return CallWindowProcW(procedure, hwnd, message, wParam, lParam);
}

} // namespace

ATOM RegisterDialogClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(nullptr, kDialogClassName, &wc)) return kDialogClassAtom;
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = &DialogClassProc;
    wc.cbWndExtra = 2 * int(sizeof(LONG_PTR));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kDialogClassName;
    RegisterClassExW(&wc); // another thread may have been first: that class is the same
    return kDialogClassAtom;
}

LRESULT DefDialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, LPARAM(hwnd)));
        if (brush && dc) {
            RECT client{};
            GetClientRect(hwnd, &client);
            FillRect(dc, &client, brush);
            return 1;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateDialogWindow(DWORD exStyle, const String& caption, DWORD style, const TRect& bounds, HWND owner,
                        WNDPROC procedure, void* param) {
    RegisterDialogClass();
    TDialogCreation creation{procedure, param};
    return CreateWindowExW(exStyle, kDialogClassName, caption.c_str(), style, bounds.Left, bounds.Top,
                           bounds.Width(), bounds.Height(), owner, nullptr, nullptr, &creation);
}
