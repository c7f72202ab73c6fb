// The base of the edit-like and MDI-client wrappers: it keeps the skinned
// border and the skinned bars in step with what the window does — sizing,
// scrolling and enabling — on top of the scrolling wrapper.

#include "platform/ui/ControlMessages.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/EditWnd.h"

namespace {

// A key-down reflected back to its control; the wrapped window takes no
// notice of it.
constexpr UINT kReflectedKeyDown = 0x2100;

} // namespace

void TacBaseWnd::acWndProc(TMessage& Message) {
    if (Destroyed || !SkinData || !SkinData->Skinned()) {
        TacScrollWnd::acWndProc(Message);
        return;
    }
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdRefresh:
            if (Message.LParam != LPARAM(Manager())) break;
            TacScrollWnd::acWndProc(Message);
            if (IsWindowVisible(CtrlHandle)) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
            return;
        case SkinCmdPaintBorderCache:
            PaintBorderCache(SkinData, CtrlHandle, false);
            break;
        default:
            break;
        }
        TacScrollWnd::acWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
        SkinData->BGChanged = true;
        break;
    case WM_SETCURSOR:
        WMSetCursor(Message);
        return;
    case kReflectedKeyDown:
        return;
    default:
        break;
    }
    TacScrollWnd::acWndProc(Message);
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (!DontRepaint) RefreshScrollBars(this, true);
        break;
    case WM_ENABLE:
    case CM_ENABLEDCHANGED:
        if (IsWindowVisible(CtrlHandle)) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
        break;
    default:
        break;
    }
}
