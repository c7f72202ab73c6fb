// The skinned scroll bar: its state, geometry and hit testing.

#include "skinning/wrappers/ScrollBar.h"

#include "platform/win/Constants.h"
#include "platform/win/nc/ScrollBars.h"
#include "skinning/wrappers/ScrollWnd.h"

void TacScrollBar::ReadScrollInfo(HWND Wnd) {
    ScrollInfo = SCROLLINFO{};
    ScrollInfo.cbSize = sizeof(SCROLLINFO);
    ScrollInfo.fMask = SIF_ALL;
    GetScrollInfo(Wnd, nBarType == 0 ? SB_HORZ : SB_VERT, &ScrollInfo);
}

int MinThumbSize() { return 10; }

bool SetMinThumbSize(HWND Wnd, int Which, int Size) {
    auto* wrapper = dynamic_cast<TacScrollWnd*>(GetWndWrapper(Wnd));
    if (!wrapper) return false;
    if ((Which == 0 || Which == 3) && wrapper->sBarHorz) wrapper->sBarHorz->nMinThumbSize = Size;
    if ((Which == 1 || Which == 3) && wrapper->sBarVert) wrapper->sBarVert->nMinThumbSize = Size;
    return true;
}

TacScrollBar* GetScrollBarOfWnd(HWND Wnd, int Which) {
    auto* wrapper = dynamic_cast<TacScrollWnd*>(GetWndWrapper(Wnd));
    if (!wrapper) return nullptr;
    if (Which == 0) return wrapper->sBarHorz.get();
    if (Which == 1) return wrapper->sBarVert.get();
    return nullptr;
}
