// The client window of a multiple-document frame ("MDICLIENT"): the area of
// the frame's client that holds the document windows, which are its children.
// It fills its background with the application workspace colour and otherwise
// behaves as a plain child window; arranging, activating and maximizing the
// document windows are not kept here.

#include "platform/win/controls/StandardControls.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/system/SystemColors.h"
#include "platform/win/window/Windows.h"

LRESULT MdiClientWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(HDC(wParam), &client, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
