// The multiple-document client's wrapper: its window procedure. The skin
// commands of scrolling and child painting are answered always; the window
// messages only while the provider's skin data is set. Painting is in
// MDIWndPaint.cpp.

#include "skinning/common/LayerState.h"

#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/paint/Paint.h"
#include "skinning/common/CommonData.h"
#include "skinning/common/SavedDC.h"
#include "skinning/forms/FormWindowUtils.h"
#include "skinning/forms/MDIForm.h"
#include "skinning/forms/MDIWnd.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/forms/SystemMenu.h"
#include "skins/WindowSkinningServices.h"

namespace {

// The form's window after tiling or cascading: frame, client and children.
constexpr UINT kMDIArrangedRedraw = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME;

bool IsThumbCode(WPARAM code) { return code == SB_THUMBPOSITION || code == SB_THUMBTRACK; }

} // namespace

TNewWindowOffer MDIChildOffer = nullptr;

// Both pointers are borrowed from the provider's side, so they are cleared here and not deleted.
TacMDIWnd::~TacMDIWnd() {
    MDISkinData = nullptr;
    SkinProvider = nullptr;
}

// Skin commands are told apart first. A window message goes to HandleMDIMessage, and when that
// returns true neither the base class nor AfterBaseHandling sees it. When it returns false the
// base handles it, even if a flag was set on the way.
void TacMDIWnd::acWndProc(TMessage& Message) {
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        switch (SkinCommandOf(Message.WParam)) {
        case SkinCmdBeforeChildPaint:
            Message.Result = FForm ? SendSkinCommand(FForm, SkinCmdBeforeChildPaint, Message.LParam) : 0;
            return;
        case SkinCmdBeforeScroll:
            // Answers 1 for the two thumb codes, which WMScroll moves by itself, and 0 for the
            // line, page and end codes, which go through base handling.
            Message.Result = IsThumbCode(LOWORD(Message.LParam)) ? 1 : 0;
            return;
        case SkinCmdAfterScroll:
            RefreshScrollBars(this, true);
            return;
        default:
            break;
        }
    } else if (MDISkinData && HandleMDIMessage(Message)) {
        return;
    }
    TacBaseWnd::acWndProc(Message);
    // Destroyed is tested after the base has run, because the message just handled may have been
    // the one that ended the window.
    if (MDISkinData && !Destroyed) AfterBaseHandling(Message);
}

bool TacMDIWnd::HandleMDIMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        // During an animation the message is swallowed without validating the window, so its
        // update region stays pending. At other times the base paints.
        return AnimationInProgress;
    case WM_ERASEBKGND:
        // WParam carries the DC to erase into; without one there is nothing to draw on, so the
        // base decides.
        if (!PaintingApplies() || !Message.WParam) return false;
        WMEraseBkgnd(Message);
        return true;
    case WM_WINDOWPOSCHANGING:
        // The cached frame image holds the background at the old position, so it is marked stale
        // before the move. Returning false still lets the move go on.
        if (MDISkinProvider && MDISkinProvider->SkinData()) MDISkinProvider->SkinData()->BGChanged = true;
        return false;
    case WM_WINDOWPOSCHANGED:
        if (SkinProvider && SkinProvider->Form && SkinProvider->Form->HandleAllocated())
            RedrawWindow(SkinProvider->Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return false;
    case WM_STYLECHANGED:
        PassOn(Message);
        return true;
    case WM_NCPAINT:
        if (!PaintingApplies()) return false;
        WMNCPaint(Message);
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Line and page scrolling stays with the base; only dragging the thumb needs the 8-pixel
        // steps.
        if (!IsThumbCode(LOWORD(Message.WParam))) return false;
        WMScroll(Message);
        return true;
    case WM_MDICREATE:
        // The client has to make the child first: the message's result is the new child's handle,
        // or 0 when creation failed, and then nothing is offered.
        PassOn(Message);
        if (Message.Result && MDIChildOffer) MDIChildOffer(reinterpret_cast<HWND>(Message.Result), nullptr);
        return true;
    case WM_MDITILE:
    case WM_MDICASCADE:
        WMArrange(Message);
        return true;
    case WM_MDISETMENU:
        // The menu is exchanged before the flags are set, so whatever repaints because of them
        // finds the new menu in place.
        PassOn(Message);
        if (MDISkinProvider && MDISkinProvider->SkinData()) {
            MDISkinProvider->SkinData()->BGChanged = true;
            MDISkinProvider->MenuChanged = true;
            MDISkinProvider->FLinesCount = -1;
        }
        return true;
    case WM_PRINT:
        if (!PaintingApplies() || !Message.WParam) return false;
        WMPrint(Message);
        return true;
    default:
        return false;
    }
}

void TacMDIWnd::WMEraseBkgnd(TMessage& Message) {
    // Nonzero tells Windows that the background is done. That holds for the early returns too, so
    // the client is not filled with the class brush during an animation or behind a maximized
    // child.
    Message.Result = 1;
    if (AnimationInProgress) return;
    if (ChildMaximized()) {
        UpdateGraphControls();
        return;
    }
    const HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const TSavedDC state(dc, nullptr);
    PaintMDIArea(dc, false);
}

void TacMDIWnd::WMNCPaint(TMessage& Message) {
    Message.Result = 1;
    if (ChildMaximized() || AnimationInProgress) return;
    const TSavedDC dc(GetWindowDC(CtrlHandle), CtrlHandle);
    PaintMDIBorder(dc.Handle());
    PaintScrollBars(this, CtrlHandle, dc.Handle(), -1);
}

// The children move once, when the thumb is released; the tracking messages before that are
// answered and ignored. If tracking last reported 5 and the bar still stands at 0, the distance is
// (0 - 5 + 1) * 8 = -32, so the children move up, or left for the horizontal bar, by 32 pixels.
// ScrollWindow without a rectangle moves the child windows along with the contents.
void TacMDIWnd::WMScroll(TMessage& Message) {
    Message.Result = 0;
    if (LOWORD(Message.WParam) == SB_THUMBTRACK) return;
    const bool horizontal = Message.Msg == WM_HSCROLL;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(CtrlHandle, horizontal ? SB_HORZ : SB_VERT, &info);
    // The thumb's positions count from nMin, as the one tracking last reported.
    const int distance = (info.nPos - ScrollTracking().LastTrackPos + 1) * kMDIScrollStep;
    ScrollWindow(CtrlHandle, horizontal ? distance : 0, horizontal ? 0 : distance, nullptr, nullptr);
}

// Windows arranges the children first; the flags, the menu line and the repaint that follow then
// work from their new places. The frame image is marked stale before anything is redrawn, or the
// old background would be copied again.
void TacMDIWnd::WMArrange(TMessage& Message) {
    PassOn(Message);
    Message.Result = 0;
    if (!SkinProvider) return;
    if (TsCommonData* data = SkinProvider->SkinData()) data->BGChanged = true;
    SkinProvider->FLinesCount = -1;
    // Only the active child loses its system menu style, and only when the form is the
    // multiple-document main form.
    if (FForm && FForm->FormStyle() == fsMDIForm)
        if (TCustomForm* child = ActiveMDIChildOf(FForm); child && child->HandleAllocated())
            SetWindowLongW(child->Handle(), GWL_STYLE, GetWindowLongW(child->Handle(), GWL_STYLE) & ~LONG(WS_SYSMENU));
    if (SkinProvider->MDIForm) SkinProvider->MDIForm->UpdateMDIIconItem();
    InvalidateRect(CtrlHandle, nullptr, TRUE);
    if (SkinProvider->Form && SkinProvider->Form->HandleAllocated())
        RedrawWindow(SkinProvider->Form->Handle(), nullptr, nullptr, kMDIArrangedRedraw);
    if (SkinProvider->SystemMenu) SkinProvider->SystemMenu->UpdateItems();
}

void TacMDIWnd::WMPrint(TMessage& Message) {
    Message.Result = 0;
    // Nothing is drawn with a border form or under a maximized child, yet the message still counts
    // as handled, so the base does not print either.
    if ((SkinProvider && SkinProvider->BorderForm) || ChildMaximized()) return;
    const HDC dc = reinterpret_cast<HDC>(Message.WParam);
    const TSavedDC state(dc, nullptr);
    PaintMDIArea(dc, true);
    PaintScrollBars(this, CtrlHandle, dc, -1);
}

// Runs once the base has finished, when the window's style bits already reflect the new state.
void TacMDIWnd::AfterBaseHandling(const TMessage& Message) {
    switch (Message.Msg) {
    case WM_MDICALCCHILDSCROLL:
    case WM_PARENTNOTIFY: {
        // Windows sets and clears WS_VSCROLL and WS_HSCROLL as the children move in and out of
        // view. The skinned bars copy those bits before they are refreshed; a bar object may be
        // missing.
        const LONG style = GetWindowLongW(CtrlHandle, GWL_STYLE);
        if (sBarVert) sBarVert->fScrollVisible = (style & WS_VSCROLL) != 0;
        if (sBarHorz) sBarHorz->fScrollVisible = (style & WS_HSCROLL) != 0;
        RefreshScrollBars(this, true);
        break;
    }
    case WM_MDIREFRESHMENU:
        if (SkinProvider) SkinProvider->RepaintFrame();
        break;
    default:
        break;
    }
}
