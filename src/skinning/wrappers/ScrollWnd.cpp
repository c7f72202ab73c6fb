// The scrolling wrapper's life and its window procedure: set-up on its window,
// the skin commands and ordinary messages it answers, the non-client layout
// and hit test of its bars, the scroll messages it sends, and taking it off
// its window again. The mouse is in ScrollWndMouse.cpp, painting in
// ScrollWndPaint.cpp.

#include "skinning/common/LayerState.h"
#include "skinning/wrappers/ScrollWnd.h"

#include <algorithm>

#include "platform/rtl/Conversions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/window/WindowProperties.h"
#include "skinning/common/CommonData.h"
#include "skins/SkinManager.h"
#include "skins/WindowSkinningServices.h"

// Takes over a window's messages so that skinned scroll bars can stand where the system's would
// be. acWndProc sorts each message: skin commands first, then the ordinary ones, with whatever it
// does not answer going to the previous procedure through PassOn. WMNCCalcSize reserves the room
// for the bars and sets the visibility flags that hit testing and PaintBar rely on, so it has to
// run before a bar can appear. The mouse state is one static object shared by all wrappers and
// belongs to the wrapper whose window is its HotWnd. Taking a wrapper off ends that tracking
// before unhooking.
TacScrollTracking& ScrollTracking() {
    static TacScrollTracking tracking;
    return tracking;
}

TacScrollWnd::TacScrollWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager,
                           const String& SkinSection, bool Repaint)
    : TacMainWnd(TDeferHook{}, AHandle) {
    // Runs before InitScrollWnd hooks the window, because acWndProc reads the skin data and the
    // manager from the first message on.
    Prepare(AHandle, ASkinData, ASkinManager, SkinSection);
    InitScrollWnd(this, AHandle, Repaint);
    SaveOwnerStyle();
}

TacScrollWnd::~TacScrollWnd() {
    // The tracking state outlives this object, so it must stop naming this window, and its timers
    // and capture must go, before the wrapper does.
    EndTracking();
    if (sBarHorz) sBarHorz->sw = nullptr;
    if (sBarVert) sBarVert->sw = nullptr;
}

void InitScrollWnd(TacScrollWnd* Wrapper, HWND Wnd, bool Repaint) {
    Wrapper->DontRepaint = false;
    Wrapper->CtrlHandle = Wnd;
    const LONG style = GetWindowLongW(Wnd, GWL_STYLE);
    for (int type = 0; type < 2; ++type) {
        // Each bar starts with fScrollVisible false, so PaintBar draws nothing until a
        // WM_NCCALCSIZE has gone through WMNCCalcSize.
        auto bar = std::make_unique<TacScrollBar>();
        bar->sw = Wrapper;
        bar->nBarType = uint16_t(type);
        bar->ReadScrollInfo(Wnd);
        bar->fScrollFlags = (style & (type == 0 ? WS_HSCROLL : WS_VSCROLL)) ? 8 : 0;
        (type == 0 ? Wrapper->sBarHorz : Wrapper->sBarVert) = std::move(bar);
    }
    Wrapper->fLeftScrollbar = (GetWindowLongW(Wnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    Wrapper->bPreventStyleChange = false;
    // Both bars must exist by now: once hooked, the window's messages reach WMNCCalcSize and
    // WMNCHitTest, which use the bars without a null test.
    HookWnd(Wrapper, Wnd);
    // Finds the wrapper through the window, so it has to follow the hook; 3 sets both bars.
    SetMinThumbSize(Wnd, 3, MinThumbSize());
    if (Repaint) RedrawNonClient(Wnd, true);
}

void TacScrollWnd::PassOn(TMessage& Message) {
    Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
}

TacScrollBar* TacScrollWnd::BarOfType(int BarType) const {
    if (BarType == 0) return sBarHorz.get();
    if (BarType == 1) return sBarVert.get();
    return nullptr;
}

void TacScrollWnd::WMNotify(TMessage& Message) { PassOn(Message); }

void TacScrollWnd::WMSetCursor(TMessage& Message) { PassOn(Message); }

namespace {

// A null owner control or one of another class gives false, since the cast then yields null.
bool IsInvisibleUnnamedCombo(const TsCommonData* data, HWND window) {
    if (IsWindowVisible(window) || !data) return false;
    auto* combo = dynamic_cast<TCustomComboBox*>(data->FOwnerControl);
    return combo && combo->Name().empty();
}

} // namespace

void TacScrollWnd::acWndProc(TMessage& Message) {
    // The order of the tests matters: a message handled here goes no further, not even to the
    // previous procedure.
    if (HandledEndOrUIState(Message)) return;
    switch (Message.Msg) {
    case CM_RECREATEWND:
        // For such a combo box the message is dropped, so the previous procedure does not see it
        // either.
        if (IsInvisibleUnnamedCombo(SkinData, CtrlHandle)) return;
        break;
    default:
        break;
    }
    if (Destroyed) return;

    TsSkinManager* manager = Manager();
    // While the window is unskinned every message is passed on. Only a skin-loaded command from
    // this data's own manager is also acted on: it updates the indexes, which are looked up again
    // for the new skin.
    if (!SkinData || !SkinData->Skinned(true)) {
        if (SkinData && Message.Msg == SkinMessage && SkinMessage != 0 &&
            SkinCommandOf(Message.WParam) == SkinCmdSkinLoaded && Message.LParam == LPARAM(SkinData->SkinManager()))
            SkinData->UpdateIndexes();
        PassOn(Message);
        return;
    }

    // The test against 0 keeps WM_NULL, which is message 0, from being taken for a skin command.
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        // Load, removal and refresh carry the sending manager in LParam, and another manager's
        // command changes nothing here. Other commands use LParam differently, for example as a
        // pointer to a section or a background record.
        const bool fromManager = Message.LParam == LPARAM(manager);
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdSkinLoaded:
            if (fromManager) {
                SkinData->UpdateIndexes();
                PassToChildren(SkinData->FOwnerControl, CtrlHandle, Message);
            }
            break;
        case SkinCmdSkinRemoved:
            if (fromManager) RestoreStdParams();
            break;
        case SkinCmdRefresh:
            if (fromManager) {
                SkinData->UpdateIndexes();
                SkinData->BGChanged = true;
            }
            break;
        case SkinCmdRepaint:
            // RefreshUpdating may raise the flag again, hence the second test before the redraw.
            if (SkinData->UpdatingFlag()) {
                SkinData->SetUpdating(false);
                SkinData->RefreshUpdating();
                if (!SkinData->UpdatingFlag())
                    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
            }
            break;
        case SkinCmdIsSkinned:
            Message.Result = 1;
            return;
        case SkinCmdSetUpdating:
            SkinData->SetUpdating(SkinArgumentOf(Message.WParam) == 1);
            break;
        case SkinCmdSetSection:
            if (Message.LParam) SkinData->SetSkinSection(reinterpret_cast<const TacSectionInfo*>(Message.LParam)->Name);
            break;
        case SkinCmdGetColor:
            // The previous procedure answers first; a result of 0 counts as no answer and is
            // replaced by the control's own colour.
            PassOn(Message);
            if (Message.Result == 0) Message.Result = LRESULT(GetCtrlColor(*SkinData, 0, CtrlHandle));
            return;
        case SkinCmdGetBackground:
            PassOn(Message);
            if (Message.LParam) {
                auto& info = *reinterpret_cast<TacBackgroundInfo*>(Message.LParam);
                // Filled in only when the previous procedure left the type at none, so its answer
                // wins.
                if (info.BgType == kBgTypeNone) FillBGInfo(*SkinData, info, 0, CtrlHandle);
            }
            return;
        case SkinCmdGetSkinData:
            Message.Result = SkinDataAnswer(SkinData);
            return;
        case SkinCmdGetApplication:
            Message.Result = LRESULT(&Application());
            return;
        default:
            break;
        }
        // Commands that leave the switch by break are acted on and still passed on; those answered
        // above have already returned.
        PassOn(Message);
        return;
    }

    switch (Message.Msg) {
    case WM_NOTIFY:
        WMNotify(Message);
        return;
    case WM_STYLECHANGED:
        // SetWindowLongW sends this message before it returns, so the style changes WMNCCalcSize
        // makes arrive here while the flag is set and stay hidden from the window.
        if (bPreventStyleChange) {
            Message.Result = 0;
            return;
        }
        if (int(Message.WParam) == GWL_EXSTYLE && Message.LParam)
            fLeftScrollbar = (reinterpret_cast<const STYLESTRUCT*>(Message.LParam)->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
        PassOn(Message);
        return;
    case WM_NCCALCSIZE:
        WMNCCalcSize(Message);
        return;
    case WM_NCHITTEST:
        WMNCHitTest(Message);
        return;
    case WM_NCPAINT:
        // The window's own procedure paints the frame first: what it knows of
        // scroll bars would otherwise cover the skinned ones.
        PassOn(Message);
        if (IsWindowVisible(CtrlHandle)) {
            SkinData->RefreshUpdating();
            if (!SkinData->UpdatingFlag() && !DontRepaint) PaintScrollBars(this, CtrlHandle, nullptr, -1);
        }
        return;
    case WM_NCMOUSEMOVE:
        WMNCMouseMove(Message);
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // WParam holds the hit code. WMNCHitTest gives HTNOWHERE for a disabled bar, so a press on
        // one does not reach WMNCLButtonDown. A double click counts as another press, so quick
        // clicks on an arrow are not lost.
        if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL)
            WMNCLButtonDown(Message);
        else
            PassOn(Message);
        return;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        // No system scroll menu and no standard bar over a skinned one.
        if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL)
            Message.Result = 0;
        else
            PassOn(Message);
        return;
    case WM_SYSCOMMAND:
        // The low four bits of the command carry the hit code: 0xF070 with 7 gives 0xF077.
        // Answering it here keeps the system from starting its own tracking of the vertical bar.
        if (LOWORD(Message.WParam) == (SC_VSCROLL | HTVSCROLL)) {
            Message.Result = 0;
            return;
        }
        PassOn(Message);
        return;
    case WM_TIMER:
        WMTimer(Message);
        return;
    case WM_MOUSEMOVE:
        WMMouseMove(Message);
        return;
    case WM_LBUTTONUP:
        WMLButtonUp(Message);
        return;
    default:
        PassOn(Message);
        break;
    }
    // Only messages passed on by the default case get this far. The window has handled them by
    // now, so the bars are read again with the position it may have changed.
    if (Message.Msg == WM_MOUSEWHEEL || Message.Msg == CM_MOUSEWHEEL) {
        if (!DontRepaint) RefreshScrollBars(this, true);
    } else if (Message.Msg == CM_FOCUSCHANGED) {
        RefreshScrollBars(this, true);
    }
}

void TacScrollWnd::WMNCCalcSize(TMessage& Message) {
    // Both forms of the message start with the window's rectangle, which the
    // previous procedure turns into the client rectangle.
    auto* rect = reinterpret_cast<RECT*>(Message.LParam);
    if (!rect) {
        PassOn(Message);
        return;
    }
    // A copy, because the previous procedure overwrites the rectangle in place.
    const RECT window = *rect;
    const LONG style = GetWindowLongW(CtrlHandle, GWL_STYLE);
    const LONG scrollStyles = WS_VSCROLL | WS_HSCROLL;
    if (style & scrollStyles) {
        // The window computes its client area as if it had no bars; the
        // style changes this makes are the wrapper's own business.
        bPreventStyleChange = true;
        SetWindowLongW(CtrlHandle, GWL_STYLE, style & ~scrollStyles);
        PassOn(Message);
        // The style is read afresh and only the removed bits are put back, so other changes made
        // during the call survive.
        SetWindowLongW(CtrlHandle, GWL_STYLE, GetWindowLongW(CtrlHandle, GWL_STYLE) | (style & scrollStyles));
        bPreventStyleChange = false;
    } else {
        PassOn(Message);
    }
    RECT& client = *rect;
    // Measured before the bars take their share, so the four edges hold only the frame. A window
    // from 100 to 500 with a client from 104 to 496 gives 4 on the left and 4 on the right.
    cxLeftEdge = client.left - window.left;
    cxRightEdge = window.right - client.right;
    cyTopEdge = client.top - window.top;
    cyBottomEdge = window.bottom - client.bottom;

    const LONG now = GetWindowLongW(CtrlHandle, GWL_STYLE);
    sBarHorz->fScrollFlags = (now & WS_HSCROLL) ? 8 : 0;
    const int horzThickness = GetScrollMetric(*sBarHorz, 1, false);
    // A bar needs at least its own thickness, so the client can shrink to zero but not below. With
    // a thickness of 17, a height of 17 shows the bar and 16 hides it.
    sBarHorz->fScrollVisible = sBarHorz->fScrollFlags && client.bottom - client.top >= horzThickness;
    if (sBarHorz->fScrollVisible) client.bottom -= horzThickness;

    sBarVert->fScrollFlags = (now & WS_VSCROLL) ? 8 : 0;
    const int vertThickness = GetScrollMetric(*sBarVert, 1, false);
    sBarVert->fScrollVisible = sBarVert->fScrollFlags && client.right - client.left >= vertThickness;
    if (sBarVert->fScrollVisible) {
        if (fLeftScrollbar)
            client.left += vertThickness;
        else
            client.right -= vertThickness;
    }
}

void TacScrollWnd::WMNCHitTest(TMessage& Message) {
    // Screen coordinates, as are the bar rectangles below.
    const POINT p = PointOf(Message.LParam);
    const TPoint point{p.x, p.y};
    TRect horz, vert;
    GetHorzBarRect(*this, CtrlHandle, horz);
    GetVertBarRect(*this, CtrlHandle, vert);
    if (sBarHorz->fScrollVisible && horz.Contains(point)) {
        Message.Result = IsBarEnabled(*sBarHorz) ? HTHSCROLL : HTNOWHERE;
        return;
    }
    if (sBarVert->fScrollVisible && vert.Contains(point)) {
        Message.Result = IsBarEnabled(*sBarVert) ? HTVSCROLL : HTNOWHERE;
        return;
    }
    // The square between the two bars, over the horizontal bar's rows.
    const TRect corner = fLeftScrollbar ? TRect{vert.Left, horz.Top, horz.Left, horz.Bottom}
                                        : TRect{horz.Right, horz.Top, vert.Right, horz.Bottom};
    // Any other corner is left to the previous procedure.
    if (corner.Contains(point) && IsGripCorner(*this, CtrlHandle, corner)) {
        Message.Result = HTBOTTOMRIGHT;
        return;
    }
    PassOn(Message);
}

void RefreshScrollBars(TacScrollWnd* Wrapper, bool Repaint) {
    if (!Wrapper || !IsWindowVisible(Wrapper->CtrlHandle)) return;
    if (Wrapper->SkinData && Wrapper->SkinData->Updating()) return;
    if (Wrapper->sBarHorz) Wrapper->sBarHorz->ReadScrollInfo(Wrapper->CtrlHandle);
    if (Wrapper->sBarVert) Wrapper->sBarVert->ReadScrollInfo(Wrapper->CtrlHandle);
    // A running animation holds back only the painting; the scroll information above is read
    // regardless.
    if (Repaint && !AnimationInProgress) PaintScrollBars(Wrapper, Wrapper->CtrlHandle, nullptr, -1);
}

void SendScroll(HWND Wnd, UINT ScrollMsg, int Code, int Pos) {
    // The scroll code goes in the low word and the message in the high word; the same value is
    // sent before and after the scroll.
    const LPARAM command = MAKELPARAM(WORD(Code), WORD(ScrollMsg));
    LPARAM lParam = 0;
    if (SendSkinCommandToWnd(Wnd, SkinCmdBeforeScroll, command) == 1) {
        // The window takes the whole position from lParam and keeps its
        // scroll information itself.
        lParam = LPARAM(Pos);
    } else if (Code == SB_THUMBTRACK) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        info.nPos = Pos;
        // Stored before the scroll message goes out, because that message carries only 16 bits and
        // the window may read the full position from its scroll information. FALSE keeps the
        // system from redrawing its own bar.
        SetScrollInfo(Wnd, ScrollMsg == WM_HSCROLL ? SB_HORZ : SB_VERT, &info, FALSE);
    }
    // Capped rather than cut to 16 bits: 70000 is sent as 65535, where plain truncation would give
    // 4464.
    SendMessageW(Wnd, ScrollMsg, MAKEWPARAM(WORD(Code), WORD(std::min(Pos, 65535))), lParam);
    SendSkinCommandToWnd(Wnd, SkinCmdAfterScroll, command);
}

int DraggedThumbPosition(const SCROLLINFO& Info, int Offset, int TrackLength, int ThumbSize) {
    const int room = TrackLength - ThumbSize;
    // The thumb cannot move, and the division below would have a zero or negative divisor.
    if (room <= 0) return Info.nMin;
    const int page = int(Info.nPage);
    // The number of positions the thumb can travel. For 0 to 99 with page 10 it is 90; on a track
    // of 200 with a thumb of 20 the room is 180, so offset 90 gives position 45. A page of 0
    // counts as 1.
    const int span = (Info.nMax - Info.nMin) - std::max(page, 1) + 1;
    const int last = Info.nMax - std::max(page - 1, 0);
    const int position = Info.nMin + MulDiv(std::clamp(Offset, 0, room), span, room);
    // The lower limit is applied last and wins when the page exceeds the range: for 0 to 5 with
    // page 10, last is -4 and the result is 0.
    return std::max(Info.nMin, std::min(position, last));
}

void TacScrollWnd::EndTracking() {
    TacScrollTracking& tracking = ScrollTracking();
    // Another wrapper's tracking is left alone.
    if (!CtrlHandle || tracking.HotWnd != CtrlHandle) return;
    if (IsWindow(CtrlHandle)) {
        KillTimer(CtrlHandle, kHoverTimer);
        KillTimer(CtrlHandle, kRepeatDelayTimer);
        KillTimer(CtrlHandle, kRepeatTimer);
        // Capture is released only if a part was pressed and this window still holds it. The state
        // is reset afterwards because PressedPart is read here.
        if (tracking.PressedPart != -1 && GetCapture() == CtrlHandle) ReleaseCapture();
    }
    tracking = TacScrollTracking{};
    fThumbTracking = false;
}

void TacScrollWnd::DetachSelf() {
    // A local copy, since DetachScrollWnd takes the pointer by reference and may clear it.
    TacScrollWnd* self = this;
    DetachScrollWnd(CtrlHandle, false, false, self);
}

void DetachScrollWnd(HWND Wnd, bool FreeWrapper, bool FullRedraw, TacScrollWnd*& Wrapper) {
    if (!Wrapper) return;
    if (!Wrapper->Destroyed) Wrapper->EndTracking();
    TacScrollWnd* wrapper = Wrapper;
    TacMainWnd* base = Wrapper;
    // Only a procedure that still leads to this wrapper is taken out; a thunk
    // another procedure was put over stays and keeps the wrapper (and its
    // bars) working until it is freed, then forwards.
    DetachWnd(Wnd, FreeWrapper, FullRedraw, base);
    if (FreeWrapper) {
        Wrapper = nullptr;
        return;
    }
    // A wrapper still in the procedure chain keeps its bars, because WMNCCalcSize and WMNCHitTest
    // go on using them; they are released here only once Destroyed is set.
    if (!wrapper->Destroyed) return;
    for (auto* bar : {&wrapper->sBarHorz, &wrapper->sBarVert}) {
        if (*bar) (*bar)->sw = nullptr;
        bar->reset();
    }
}
