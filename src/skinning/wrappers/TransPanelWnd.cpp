// The wrapper of a container with no look of its own (a dialog's inner page,
// a folder browser's panel): its section drawn over the parent's background,
// the visible children left out of the copy.

#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/CommonCtrlWnd.h"

void TacTransPanelWnd::acWndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_ERASEBKGND:
        AC_WMPaint(Message);
        Message.Result = 1;
        return;
    case WM_NCPAINT: Message.Result = 0; return;
    default: break;
    }
    TacMainWnd::acWndProc(Message);
}

void TacTransPanelWnd::AC_WMPaint(TMessage& Message) {
    RECT window{};
    GetWindowRect(CtrlHandle, &window);
    WndRect = TRect{window.left, window.top, window.right, window.bottom};
    WndSize = TSize{std::max(0, int(window.right - window.left)), std::max(0, int(window.bottom - window.top))};
    PAINTSTRUCT ps{};
    BeginPaint(CtrlHandle, &ps);
    const HDC given = HDC(Message.WParam);
    const HDC dc = given ? given : GetWindowDC(CtrlHandle);
    SkinData->BGChanged = true;
    SendSkinCommandToWnd(CtrlHandle, SkinCmdPaintBorderCache);
    if (dc) {
        const TRect whole{0, 0, WndSize.cx, WndSize.cy};
        CopyCacheToWndDC(CtrlHandle, *SkinData, whole, 0, 0, false, dc, whole);
    }
    if (dc && !given) ReleaseDC(CtrlHandle, dc);
    EndPaint(CtrlHandle, &ps);
}
