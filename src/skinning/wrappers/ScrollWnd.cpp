// The scrolling wrapper's life: set-up on its window and the bars it owns.

#include "skinning/wrappers/ScrollWnd.h"

#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/window/WindowProperties.h"

TacScrollTracking& ScrollTracking() {
    static TacScrollTracking tracking;
    return tracking;
}

TacScrollWnd::TacScrollWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const String& SkinSection, bool Repaint)
    : TacMainWnd(TDeferHook{}, AHandle) {
    Prepare(AHandle, ASkinData, ASkinManager, SkinSection);
    InitScrollWnd(this, AHandle, Repaint);
    SaveOwnerStyle();
}

TacScrollWnd::~TacScrollWnd() {
    if (sBarHorz) sBarHorz->sw = nullptr;
    if (sBarVert) sBarVert->sw = nullptr;
}

void InitScrollWnd(TacScrollWnd* Wrapper, HWND Wnd, bool Repaint) {
    Wrapper->DontRepaint = false;
    Wrapper->CtrlHandle = Wnd;
    const LONG style = GetWindowLongW(Wnd, GWL_STYLE);
    for (int type = 0; type < 2; ++type) {
        auto bar = std::make_unique<TacScrollBar>();
        bar->sw = Wrapper;
        bar->nBarType = uint16_t(type);
        bar->ReadScrollInfo(Wnd);
        bar->fScrollFlags = (style & (type == 0 ? WS_HSCROLL : WS_VSCROLL)) ? 8 : 0;
        (type == 0 ? Wrapper->sBarHorz : Wrapper->sBarVert) = std::move(bar);
    }
    Wrapper->fLeftScrollbar = (GetWindowLongW(Wnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    Wrapper->bPreventStyleChange = false;
    HookWnd(Wrapper, Wnd);
    SetMinThumbSize(Wnd, 3, MinThumbSize());
    if (Repaint) RedrawNonClient(Wnd, true);
}

void TacScrollWnd::acWndProc(TMessage& Message) { TacMainWnd::acWndProc(Message); }

void TacScrollWnd::WMNotify(TMessage& Message) {
    Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TacScrollWnd::WMSetCursor(TMessage& Message) {
    Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
}
