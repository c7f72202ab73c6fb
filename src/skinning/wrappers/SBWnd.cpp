// The stand-alone scroll bar's wrapper: the control's values, the geometry of
// its parts and the window procedure that keeps the standard control from
// painting while it works.

#include "skinning/wrappers/SBWnd.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/stdctrls/ScrollBar.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/controls/ScrollBarControl.h"
#include "platform/win/paint/Paint.h"
#include "skinning/common/CommonData.h"
#include "skins/SkinManager.h"

namespace {

// Where the pointer is, in Window's client coordinates.
POINT CursorInClient(HWND Window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(Window, &cursor);
    return cursor;
}

constexpr int kSBMinThumb = 14;

// Round half to even, as the thumb's sizes and places are rounded.
int SBRound(double v) { return int(std::nearbyint(v)); }

// The structure starts zeroed, so if GetScrollInfo fails, range, page and position all read as 0.
SCROLLINFO SBWindowInfo(HWND wnd) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(wnd, SB_CTL, &si);
    return si;
}

// The page less one, never below 0: what the last position lies below the maximum.
int SBPageLess(const SCROLLINFO& si) { return std::max<int>(int(std::min<UINT>(si.nPage, 0x7FFFFFFF)) - 1, 0); }

bool SBSkinActive(const TsSkinManager* m) { return m && m->SkinData && m->SkinData->Active; }

} // namespace

// The macros take each word as signed, so points left of or above the origin stay negative.
TPoint SBPointOf(LPARAM LParam) { return TPoint{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}; }

TacSBWnd::TacSBWnd(HWND AHandle, TsCommonData* ASkinData, TsSkinManager* ASkinManager, const String& SkinSection,
                   bool Repaint)
    : TacMainWnd(AHandle, ASkinData, ASkinManager, SkinSection.empty() ? String(u"CHECKBOX") : SkinSection, Repaint) {
    FSI.cbSize = sizeof FSI;
    InitScrollData();
}

// ---- the control's values

bool TacSBWnd::Vertical() const {
    if (Control) return Control->Kind() == sbVertical;
    return (GetWindowLongW(CtrlHandle, GWL_STYLE) & SBS_VERT) != 0;
}

// These readers take the value from the framework control when there is one and otherwise ask the
// window anew at each call. FSI, by contrast, is a copy that changes only when a message or
// InitScrollData updates it.
int TacSBWnd::CtrlMin() const { return Control ? Control->Min() : SBWindowInfo(CtrlHandle).nMin; }
int TacSBWnd::CtrlMax() const { return Control ? Control->Max() : SBWindowInfo(CtrlHandle).nMax; }
int TacSBWnd::CtrlPosition() const { return Control ? Control->Position() : SBWindowInfo(CtrlHandle).nPos; }
int TacSBWnd::CtrlPageSize() const {
    // The window's page is unsigned, so it is capped at the largest int before the conversion.
    return Control ? Control->PageSize() : int(std::min<UINT>(SBWindowInfo(CtrlHandle).nPage, 0x7FFFFFFF));
}

int TacSBWnd::CtrlWidth() const {
    if (Control) return Control->Width();
    RECT r{};
    GetWindowRect(CtrlHandle, &r);
    return std::max<int>(0, r.right - r.left);
}

int TacSBWnd::CtrlHeight() const {
    if (Control) return Control->Height();
    RECT r{};
    GetWindowRect(CtrlHandle, &r);
    return std::max<int>(0, r.bottom - r.top);
}

bool TacSBWnd::CtrlEnabled() const { return IsWindowEnabled(CtrlHandle) && (!Control || Control->Enabled()); }

// The length of an arrow button along the bar, as the system sets it; the thumb's travel and both
// button rectangles are derived from it.
int TacSBWnd::ButtonSize() const { return GetSystemMetrics(Vertical() ? SM_CYVSCROLL : SM_CXHSCROLL); }

int TacSBWnd::Length() const { return Vertical() ? CtrlHeight() : CtrlWidth(); }

// Takes the first copy of the control's values. FCurrPos is kept apart from FSI.nPos because the
// thumb is drawn at FCurrPos, and the two differ while it is dragged.
void TacSBWnd::InitScrollData() {
    FSI.nMax = CtrlMax();
    FSI.nMin = CtrlMin();
    FSI.nPos = CtrlPosition();
    FSI.nTrackPos = FSI.nPos;
    FSI.nPage = UINT(std::max(0, CtrlPageSize()));
    FCurrPos = FSI.nPos;
}

// ---- geometry

int TacSBWnd::WorkSize() const { return Length() - 2 * ButtonSize(); }

int TacSBWnd::FirstPoint() const { return ButtonSize(); }

// The thumb takes the page's share of the track, but never less than kSBMinThumb. With length 200
// and buttons of 17 the track is 166: a range of 0 to 99 with page 10 gives 16.6, rounded to 17,
// while page 5 gives 8 and is raised to 14. The sum is done in double, so a range over the whole
// int span does not overflow.
int TacSBWnd::SliderSize() const {
    if (FSI.nPage == 0) return kSBMinThumb;
    const double range = double(FSI.nMax) - double(FSI.nMin) + 1;
    if (range <= 0) return kSBMinThumb;
    return std::max(kSBMinThumb, SBRound(double(WorkSize()) * double(FSI.nPage) / range));
}

// Returns the thumb's centre, not its start. With length 200, buttons of 17, a thumb of 14 and a
// range of 0 to 100 without a page, the thumb has 152 pixels to travel, so position 50 gives 17 +
// 7 + 76 = 100.
int TacSBWnd::PositionToCoord() const {
    const int l = Length(), b = ButtonSize(), s = SliderSize();
    // A page covering the range (or more, for values not yet clamped) leaves nothing to scroll.
    const double scrollable = double(FSI.nMax) - double(FSI.nMin) - SBPageLess(FSI);
    if (scrollable <= 0) return l / 2;
    return b + s / 2 + SBRound(double(l - 2 * b - s) / scrollable * (double(FCurrPos) - FSI.nMin));
}

// The reverse of PositionToCoord, except that FSI.nMin is not added and the result is not clamped.
// The dragging code uses only the difference of two results, where the missing minimum cancels
// out. With the same numbers, coordinate 100 gives (100 - 17 - 7) * 100 / 152 = 50.
int TacSBWnd::CoordToPosition(TPoint Point) const {
    if (!CtrlEnabled()) return 0;
    const int b = ButtonSize(), s = SliderSize();
    const int free = Length() - 2 * b - s;
    if (free <= 0) return 0;
    const int along = Vertical() ? Point.Y : Point.X;
    const double scrollable = double(FSI.nMax) - double(FSI.nMin) - SBPageLess(FSI);
    return SBRound((along - b - s / 2.0) * scrollable / free);
}

TRect TacSBWnd::Btn1Rect() {
    // On a bar too short for two full buttons each one gets half. With length 20 and buttons of
    // 17, the first runs from 0 to 10 and the second from 10 to 20.
    const int b = ButtonSize(), half = Length() / 2, len = std::min(b, half);
    FBtn1Rect = Vertical() ? TRect{0, 0, CtrlWidth(), len} : TRect{0, 0, len, CtrlHeight()};
    return FBtn1Rect;
}

TRect TacSBWnd::Btn2Rect() {
    const int b = ButtonSize(), l = Length(), half = l / 2;
    const int start = b > half ? half : l - b;
    FBtn2Rect = Vertical() ? TRect{0, start, CtrlWidth(), l} : TRect{start, 0, l, CtrlHeight()};
    return FBtn2Rect;
}

namespace {

// The frame size along the bar of the button mask when the side's section asks
// for the mask's own size (its ReservedBoolean); -1 otherwise.
int SBOwnButtonLength(TsSkinManager* m, int index, int mask, bool vertical) {
    // Both indexes are checked before the arrays are read. Callers take any value of 0 or more as
    // a length, so -1 leaves their rectangle unchanged.
    if (!m || !m->IsValidSkinIndex(index) || !m->gd[size_t(index)].ReservedBoolean || !m->IsValidImgIndex(mask))
        return -1;
    const TsMaskData& md = m->ma[size_t(mask)];
    return vertical ? TsSkinManager::MaskFrameHeight(md) : TsSkinManager::MaskFrameWidth(md);
}

} // namespace

TRect TacSBWnd::Btn1DRect() {
    TRect r = Btn1Rect();
    TsSkinManager* m = Manager();
    const bool v = Vertical();
    if (m) {
        const TConstantSkinData& c = m->ConstData;
        const int own = SBOwnButtonLength(m, v ? c.IndexScrollTop : c.IndexScrollLeft,
                                          v ? c.MaskScrollTop : c.MaskScrollLeft, v);
        // Only the inner edge moves; the outer edge stays at the bar's end. A mask frame of 20
        // with a system button of 17 gives 20, and with a system button of 21 it gives 24.
        if (own >= 0) (v ? r.Bottom : r.Right) = own + ButtonSize() - 17;
    }
    return r;
}

TRect TacSBWnd::Btn2DRect() {
    TRect r = Btn2Rect();
    TsSkinManager* m = Manager();
    const bool v = Vertical();
    if (m) {
        const TConstantSkinData& c = m->ConstData;
        const int own = SBOwnButtonLength(m, v ? c.IndexScrollBottom : c.IndexScrollRight,
                                          v ? c.MaskScrollBottom : c.MaskScrollRight, v);
        // The counterpart at the far end: on a bar of 200, a frame of 20 and a system button of 17
        // put the edge at 180.
        if (own >= 0) (v ? r.Top : r.Left) = Length() - own - ButtonSize() + 17;
    }
    return r;
}

TRect TacSBWnd::SliderRect() {
    const int s = SliderSize();
    const int max = CtrlMax(), min = CtrlMin();
    int start;
    if (Vertical()) {
        if (max == min)
            start = Btn1Rect().Bottom;
        else if (max - CtrlPageSize() <= CtrlPosition())
            start = Btn2Rect().Top - s; // at its last position the thumb touches the bottom button
        else
            start = SBRound(PositionToCoord() - s / 2.0);
        FSliderRect = TRect{0, start, CtrlWidth(), start + s};
    } else {
        // With an empty range there is no position to convert, so the thumb rests against the
        // first button.
        start = max == min ? Btn1Rect().Right : SBRound(PositionToCoord() - s / 2.0);
        FSliderRect = TRect{start, 0, start + s, CtrlHeight()};
    }
    return FSliderRect;
}

TRect TacSBWnd::Bar1Rect() {
    // The two bar parts meet at the thumb's centre and also run under the buttons and the thumb.
    // Hit tests therefore have to ask the buttons and the thumb first.
    const int c = PositionToCoord();
    FBar1Rect = Vertical() ? TRect{0, 0, CtrlWidth(), c} : TRect{0, 0, c, CtrlHeight()};
    return FBar1Rect;
}

TRect TacSBWnd::Bar2Rect() {
    const int c = PositionToCoord();
    FBar2Rect = Vertical() ? TRect{0, c, CtrlWidth(), CtrlHeight()} : TRect{c, 0, CtrlWidth(), CtrlHeight()};
    return FBar2Rect;
}

// ---- states and the mouse

void TacSBWnd::SetPartState(int Part, int State) {
    // Indexed by Part, so the order here must match the kSBPart constants, with the slider last.
    int32_t* fields[] = {&FBtn1State, &FBtn2State, &FBar1State, &FBar2State, &FSliderState};
    // A part out of range is ignored, and an unchanged state neither asks for a repaint nor
    // touches the other parts.
    if (Part < 0 || Part > kSBPartSlider || *fields[Part] == State) return;
    RepaintNeeded = true;
    *fields[Part] = State;
    // States 1 and 2 belong to one part at a time: the other buttons and the thumb fall to 0, and
    // the bar parts to 1. Pressing the thumb while the first button is at 1 leaves the button at
    // 0, both bars at 1 and the thumb at 2. State 0 changes nothing else.
    if (State != 1 && State != 2) return;
    for (int other = 0; other <= kSBPartSlider; ++other) {
        if (other == Part) continue;
        const bool bar = other == kSBPartBar1 || other == kSBPartBar2;
        *fields[other] = bar ? 1 : 0;
    }
}

int TacSBWnd::BarIsHot() const { return SkinData && IsActiveState(*SkinData) ? 1 : 0; }

void TacSBWnd::UpdateBar() {
    // Lifts the ban LMouseDown sets while it changes states, then paints at once instead of
    // waiting for the next paint message.
    DrawingForbidden = false;
    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void TacSBWnd::LMouseDown(int X, int Y) {
    if (!CtrlEnabled()) return;
    MouseOffset = 0;
    DrawingForbidden = true;
    const TPoint pt{X, Y};
    if (Btn1Rect().Contains(pt)) {
        ScrollCode = kSBCodeLineUp;
        if (FBtn1State != 2) SetPartState(kSBPartBtn1, 2);
    } else if (Btn2Rect().Contains(pt)) {
        if (FBtn2State != 2) SetPartState(kSBPartBtn2, 2);
        ScrollCode = kSBCodeLineDown;
    } else if (SliderRect().Contains(pt)) {
        ScrollCode = kSBCodeThumbTrack;
        if (FSliderState != 2) {
            // Remembers how far the grabbed point lies from the position, so the thumb does not
            // jump to the pointer. If the point stands for 52 and the position is 50, the offset
            // is 2, and a pointer later standing for 60 asks for 58.
            MouseOffset = CoordToPosition(pt) - CtrlPosition();
            FBeginTrack = true;
            SetPartState(kSBPartSlider, 2);
        }
    } else if (Bar1Rect().Contains(pt)) {
        ScrollCode = kSBCodePageUp;
        if (FBar1State != 2) {
            SetPartState(kSBPartBar1, 2);
            // Set after the pressed bar, because pressing that one has just put this one to 1.
            SetPartState(kSBPartBar2, BarIsHot());
        }
    } else {
        ScrollCode = kSBCodePageDown;
        if (FBar2State != 2) {
            SetPartState(kSBPartBar1, BarIsHot());
            SetPartState(kSBPartBar2, 2);
        }
    }
    UpdateBar();
}

void TacSBWnd::LMouseUp(int X, int Y) {
    if (!CtrlEnabled()) return;
    const TPoint pt{X, Y};
    // Read before any state is changed, since setting a bar to 1 below can clear the thumb's
    // state.
    const bool pressed = FSliderState == 2;
    // A released thumb rests where the control's position now is; the pointer is over it there or not.
    if (pressed) FCurrPos = FSI.nPos;
    const bool inThumb = SliderRect().Contains(pt);
    if (inThumb || pressed) {
        ScrollCode = kSBCodeThumbReleased;
        SetPartState(kSBPartBar1, BarIsHot());
        SetPartState(kSBPartBar2, FBar1State);
        // The thumb comes last for the same reason: a bar turning to 1 would reset it to 0.
        if (pressed) SetPartState(kSBPartSlider, inThumb ? 1 : 0);
    } else if (Btn1Rect().Contains(pt) && FBtn1State == 2) {
        SetPartState(kSBPartBtn1, 1);
    } else if (Btn2Rect().Contains(pt) && FBtn2State == 2) {
        SetPartState(kSBPartBtn2, 1);
    } else if (FBar1State == 2) {
        SetPartState(kSBPartBar1, BarIsHot());
    } else if (FBar2State == 2) {
        SetPartState(kSBPartBar2, BarIsHot());
    }
    UpdateBar();
    // As long as ScrollCode says that the thumb is tracked, the scroll messages do not let
    // FCurrPos follow FSI.nPos. Ending it here makes them follow again.
    ScrollCode = kSBCodeEnded;
}

void TacSBWnd::WMNCHitTest(TMessage& Message) {
    if (!CtrlEnabled()) return;
    // A raw bar gets no enter and leave messages from the framework, so the wrapper asks Windows
    // for WM_MOUSELEAVE and plays the entering itself.
    if (!Control && !FLeaveTracked) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = CtrlHandle;
        // Asking hit-tests the pointer again: the flag is up before.
        FLeaveTracked = true;
        // The real outcome replaces the flag, so a request that failed is made again at the next
        // hit test.
        FLeaveTracked = TrackMouseEvent(&track) != FALSE;
        CMMouseEnter();
        if (Destroyed) return;
    }
    POINT sp{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    ScreenToClient(CtrlHandle, &sp);
    const TPoint pt{int(sp.x), int(sp.y)};
    // A pressed thumb keeps following the pointer even when it has left the thumb's rectangle.
    if (SliderRect().Contains(pt) || FSliderState == 2) {
        if (FSliderState == 2) {
            const int value = CoordToPosition(pt) - MouseOffset;
            // Set only when the value differs, so a hit test without movement changes nothing. A
            // raw bar is not moved here; the standard control's own tracking does that.
            if (Control && value != Control->Position()) Control->SetPosition(value);
        } else {
            SetPartState(kSBPartSlider, 1);
        }
    } else if (Btn1Rect().Contains(pt)) {
        // A button held down stays at 2 and is not lowered to 1 by the pointer passing over it.
        if (FBtn1State != 2) SetPartState(kSBPartBtn1, 1);
    } else if (Btn2Rect().Contains(pt)) {
        if (FBtn2State != 2) SetPartState(kSBPartBtn2, 1);
    } else {
        SetPartState(kSBPartSlider, 0);
        SetPartState(kSBPartBtn1, 0);
        SetPartState(kSBPartBtn2, 0);
    }
    // Setting the position can run the program's own handlers, which may have destroyed the
    // window.
    if (!Destroyed) UpdateBar();
}

void TacSBWnd::CMMouseEnter() {
    SetPartState(kSBPartBar1, 1);
    SetPartState(kSBPartBar2, 1);
    UpdateBar();
}

void TacSBWnd::CMMouseLeave() {
    SetPartState(kSBPartBtn1, 0);
    SetPartState(kSBPartBtn2, 0);
    // While the thumb is held, it and the bars keep their states although the pointer is outside,
    // since the drag goes on.
    if (FSliderState != 2) {
        SetPartState(kSBPartSlider, 0);
        SetPartState(kSBPartBar1, 0);
        SetPartState(kSBPartBar2, 0);
    }
    UpdateBar();
}

// ---- the redraw lock

void TacSBWnd::SetRedraw(bool On) {
    // Sent through the window procedure, so that the WM_SETREDRAW case below counts it in
    // FLockCount.
    if (!Destroyed && IsWindow(CtrlHandle)) SendMessageW(CtrlHandle, WM_SETREDRAW, On ? 1 : 0, 0);
}

void TacSBWnd::UnlockAll() {
    // FLockCount falls as the messages are handled. The separate counter n ends the loop even when
    // the count does not move, as happens while FRepainting is set.
    for (int n = FLockCount; n > 0 && FLockCount > 0 && !Destroyed; --n) SetRedraw(true);
}

void TacSBWnd::RelockTo(int Count) {
    // The counterpart of UnlockAll, with the same guard: from 0 to a remembered 2 it sends two
    // locks.
    for (int n = Count - FLockCount; n > 0 && FLockCount < Count && !Destroyed; --n) SetRedraw(false);
}

// Needs redraw switched on, since a window with redraw off does not paint; callers run UnlockAll
// first.
void TacSBWnd::RepaintNow() {
    InvalidateRect(CtrlHandle, nullptr, TRUE);
    RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

// Lets the standard control handle the message with redraw off, so it cannot paint its own look,
// then paints the skinned bar and restores the caller's locks. With one lock already held, the
// count goes from 1 to 2, down to 0 for the paint and back to 1.
void TacSBWnd::PassFrozenAndRepaint(TMessage& Message) {
    const int remembered = FLockCount;
    SetRedraw(false);
    TacMainWnd::acWndProc(Message);
    if (Destroyed) return;
    UnlockAll();
    RepaintNow();
    RelockTo(remembered);
}

// Copies the values before the standard control receives them. Only the fields named in fMask are
// taken, and the page and position are then limited as a scroll bar requires.
void TacSBWnd::TakeScrollInfo(TMessage& Message) {
    const auto* si = reinterpret_cast<const SCROLLINFO*>(Message.LParam);
    if (!si) return;
    const bool redraw = Message.WParam != 0;
    if ((si->fMask & SIF_PAGE) && si->nPage != FSI.nPage) {
        FSI.nPage = si->nPage;
        RepaintNeeded = redraw;
    }
    if ((si->fMask & SIF_POS) && si->nPos != FSI.nPos) {
        FSI.nPos = si->nPos;
        RepaintNeeded = redraw;
    }
    if ((si->fMask & SIF_RANGE) && (si->nMin != FSI.nMin || si->nMax != FSI.nMax)) {
        // A maximum below the minimum makes the range 0 to 0, which also keeps the bounds of the
        // clamps below in order.
        const bool valid = si->nMax >= si->nMin;
        FSI.nMin = valid ? si->nMin : 0;
        FSI.nMax = valid ? si->nMax : 0;
        RepaintNeeded = redraw;
    }
    // Computed in 64 bits, because a range over the whole int span would overflow an int.
    const long long span = (long long)FSI.nMax - FSI.nMin + 1;
    FSI.nPage = UINT(std::clamp<long long>(FSI.nPage, 0, span));
    // The last position leaves a full page in view: with a range of 0 to 99 and page 10 it is 90,
    // so a requested 95 becomes 90. The page is limited first, because this bound depends on it.
    FSI.nPos = std::clamp(FSI.nPos, FSI.nMin, std::max(FSI.nMin, FSI.nMax - SBPageLess(FSI)));
    if (ScrollCode != kSBCodeThumbTrack) {
        FCurrPos = FSI.nPos;
    } else {
        // While the standard control drags its thumb, the thumb is drawn where it is dragged to.
        const SCROLLINFO now = SBWindowInfo(CtrlHandle);
        FCurrPos = std::clamp(now.nTrackPos, FSI.nMin, std::max(FSI.nMin, FSI.nMax - SBPageLess(FSI)));
    }
}

// ---- the window procedure

void TacSBWnd::acWndProc(TMessage& Message) {
    if (Message.Msg == SkinMessage && SkinMessage != 0) {
        if (!Destroyed && SkinData) {
            const bool fromManager = Message.LParam == LPARAM(Manager());
            switch (SkinCommandOf(Message.WParam)) {
            case SkinCmdRefresh:
                if (!fromManager) break;
                TacMainWnd::acWndProc(Message);
                // Marked after the base has taken in the refresh, so the next paint does not reuse
                // the old background.
                if (!Destroyed) SkinData->BGChanged = true;
                return;
            case SkinCmdRepaint:
                SkinData->SetUpdating(false);
                RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                return;
            case SkinCmdIsSkinned: Message.Result = 1; return;
            case SkinCmdForceRepaint: RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); break;
            case SkinCmdGetApplication: Message.Result = LRESULT(&Application()); return;
            default: break;
            }
        }
        TacMainWnd::acWndProc(Message);
        return;
    }
    if (!SkinData) {
        TacMainWnd::acWndProc(Message);
        return;
    }
    const auto inherited = [&] { TacMainWnd::acWndProc(Message); };
    switch (Message.Msg) {
    case WM_SETREDRAW:
        // Counts the locks of the program and of this wrapper alike, but not those sent while
        // FRepainting is set. An unlock without a lock leaves the count at 0.
        if (!FRepainting) FLockCount = Message.WParam == 0 ? FLockCount + 1 : std::max(0, FLockCount - 1);
        inherited();
        return;
    case WM_PAINT: WMPaint(Message); return;
    case WM_NCHITTEST:
        // Hit tests come with every pointer movement, so the hover states and the drag are updated
        // here before the base gives the answer.
        WMNCHitTest(Message);
        if (!Destroyed) inherited();
        return;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: {
        POINT at{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (Message.Msg == WM_NCLBUTTONDOWN) ScreenToClient(CtrlHandle, &at);
        // The pressed look is painted first, because redraw is switched off before the standard
        // control takes over.
        LMouseDown(at.x, at.y);
        // Brings the count to 0 so that the next line leaves exactly one lock, which a single
        // SetRedraw(true) lifts after the loop.
        UnlockAll();
        SetRedraw(false);
        // The standard control's tracking loop runs here until the release.
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        if (Destroyed) return;
        SetRedraw(true);
        // The loop took the release for itself: the pressed part lets go here.
        const POINT cursor = CursorInClient(CtrlHandle);
        LMouseUp(cursor.x, cursor.y);
        return;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: {
        POINT at{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (Message.Msg == WM_NCLBUTTONUP) ScreenToClient(CtrlHandle, &at);
        LMouseUp(at.x, at.y);
        if (!Destroyed) inherited();
        return;
    }
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK: {
        // The standard control treats the double click with its painting held back. Afterwards a
        // press and a release are played at the pointer's place, so the skinned parts end in the
        // right state.
        SetRedraw(false);
        Message.Result = CallPrevWndProc(CtrlHandle, Message.Msg, Message.WParam, Message.LParam);
        if (Destroyed) return;
        SetRedraw(true);
        const POINT cursor = CursorInClient(CtrlHandle);
        LMouseDown(cursor.x, cursor.y);
        LMouseUp(cursor.x, cursor.y);
        return;
    }
    case SBM_SETSCROLLINFO:
        TakeScrollInfo(Message);
        PassFrozenAndRepaint(Message);
        return;
    case SBM_SETPOS:
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Changes that reach only the window's own values: the copy follows them.
        const int remembered = FLockCount;
        SetRedraw(false);
        inherited();
        if (Destroyed) return;
        const SCROLLINFO now = SBWindowInfo(CtrlHandle);
        // Read back after the window has applied the change, so the copy holds the values as the
        // window adjusted them.
        FSI.nMin = now.nMin;
        FSI.nMax = now.nMax;
        FSI.nPage = now.nPage;
        FSI.nPos = now.nPos;
        if (ScrollCode != kSBCodeThumbTrack) FCurrPos = FSI.nPos;
        UnlockAll();
        RepaintNow();
        RelockTo(remembered);
        return;
    }
    case WM_CANCELMODE: {
        const POINT cursor = CursorInClient(CtrlHandle);
        // The capture is being taken away and no release will follow, so the pressed part is let
        // go here.
        LMouseUp(cursor.x, cursor.y);
        if (!Destroyed) inherited();
        return;
    }
    case WM_PRINT:
        if (SBSkinActive(DefaultManager)) {
            // The DC in WParam goes along, so the skinned painting is what lands in the print
            // target.
            Message.Result = SendMessageW(CtrlHandle, WM_PAINT, Message.WParam, Message.LParam);
            return;
        }
        inherited();
        return;
    case CM_ENABLEDCHANGED:
        inherited();
        // After the base, so the repaint finds the new enabled state.
        if (!Destroyed) SkinData->Invalidate();
        return;
    case WM_MOUSELEAVE:
        // Windows ends the tracking request once it has sent this message; clearing the flag makes
        // the next hit test ask again. A framework control gets its leaving through CM_MOUSELEAVE
        // instead.
        FLeaveTracked = false;
        if (!Control) CMMouseLeave();
        if (!Destroyed) inherited();
        return;
    case CM_MOUSEENTER: CMMouseEnter(); return;
    case CM_MOUSELEAVE: CMMouseLeave(); return;
    case CM_CHANGED: PassFrozenAndRepaint(Message); return;
    default: inherited(); return;
    }
}
