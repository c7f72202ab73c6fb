#include "platform/win/controls/DialogClass.h"

#include <utility>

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

// The record of the CreateDialogWindow call under way on this thread. A
// "#32770" window made by CreateWindowExW directly carries a parameter of its
// own, which must never be read as a record: only this one is.
thread_local const TDialogCreation* creating = nullptr;

// Makes a record the one under way for its scope; a hook told of a creation
// may make another dialog before the first hears WM_NCCREATE.
class TCreatingScope {
public:
    explicit TCreatingScope(const TDialogCreation& creation) : outer_(std::exchange(creating, &creation)) {}
    ~TCreatingScope() { creating = outer_; }
    TCreatingScope(const TCreatingScope&) = delete;
    TCreatingScope& operator=(const TCreatingScope&) = delete;

private:
    const TDialogCreation* outer_;
};

WNDPROC ProcedureOf(HWND hwnd) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, kProcedureOffset));
}

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && creating && cs->lpCreateParams == creating) {
            SetWindowLongPtrW(hwnd, kProcedureOffset, reinterpret_cast<LONG_PTR>(creating->procedure));
            SetWindowLongPtrW(hwnd, kParamOffset, reinterpret_cast<LONG_PTR>(creating->param));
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
        auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, LPARAM(hwnd)));
        // The default erase knows only system-colour brushes on a window's own DC: any other goes here.
        if (!brush) brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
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
    const TCreatingScope scope(creation);
    return CreateWindowExW(exStyle, kDialogClassName, caption.c_str(), style, bounds.Left, bounds.Top,
                           bounds.Width(), bounds.Height(), owner, nullptr, nullptr, &creation);
}
