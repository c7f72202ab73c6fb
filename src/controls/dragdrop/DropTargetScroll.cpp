// Auto-scroll of a drop target: while the cursor rests near an edge of a
// target with scroll bars, the target scrolls a line every 50 ms.

#include "controls/dragdrop/DropTarget.h"

#include "platform/rtl/Clock.h"
#include "platform/ui/Timer.h"
#include "platform/win/User.h"
#include "platform/win/input/Input.h"
#include "platform/win/nc/ScrollBars.h"

void TCustomDropTarget::SetUpAutoScroll() {
    // Reset first, so a target without scroll bars does not take over the flags of the one before.
    horizontalBar_ = verticalBar_ = false;
    if (!AutoScroll || !currentTarget_) return;
    const LONG style = GetWindowLongW(currentTarget_->Handle(), GWL_STYLE);
    horizontalBar_ = (style & WS_HSCROLL) != 0;
    verticalBar_ = (style & WS_VSCROLL) != 0;
    if (!horizontalBar_ && !verticalBar_) return;
    RECT client{};
    GetClientRect(currentTarget_->Handle(), &client);
    // Only an axis with a scroll bar gets a margin. With a vertical bar alone and a metric of 17,
    // a client area 300 high has its quiet zone from 34 to 266 over the full width.
    const int dy = verticalBar_ ? 2 * GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int dx = horizontalBar_ ? 2 * GetSystemMetrics(SM_CXHSCROLL) : 0;
    noScrollZone_ = TRect{client.left + dx, client.top + dy, client.right - dx, client.bottom - dy};
}

bool TCustomDropTarget::MouseRests(POINT screen) { return mouseSpeed_.Slow(screen, GetTickCount()); }

void TCustomDropTarget::ControlScrollTimer(DWORD effect, POINTL screen) {
    // Measured before the test below, so the speed meter gets the cursor position on every call,
    // even when nothing is to scroll.
    const bool slow = MouseRests(POINT{screen.x, screen.y});
    if (!(effect & DROPEFFECT_SCROLL)) {
        StopScrollTimer();
        return;
    }
    // The start delay is set only when the timer is off; a running timer keeps the interval that
    // OnScroll may have chosen. A fast cursor then turns it off.
    if (!scrollTimer_->Enabled()) scrollTimer_->SetInterval(kScrollDelay);
    scrollTimer_->SetEnabled(slow);
}

void TCustomDropTarget::StopScrollTimer() { scrollTimer_->SetEnabled(false); }

void TCustomDropTarget::HandleScroll(TPoint point, TScrollDirections& scroll, int& interval) {
    if (OnScroll) OnScroll(this, point, scroll, interval);
}

TScrollDirections TCustomDropTarget::ScrollWanted() {
    TScrollDirections scroll;
    POINT cursor{};
    // The cursor is read afresh, because the timer can fire with no DragOver since the last
    // measurement.
    if (!currentTarget_ || noScrollZone_.Contains(lastPoint_) || !GetCursorPos(&cursor) || !MouseRests(cursor))
        return scroll;
    const HWND target = currentTarget_->Handle();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (verticalBar_ && GetScrollInfo(target, SB_VERT, &info)) {
        if (lastPoint_.Y < noScrollZone_.Top && info.nPos > info.nMin) scroll.Include(sdUp);
        // The last position is nMax - nPage + 1. With nMax 99 and a page of 20, position 79 still
        // scrolls (99 >= 99) and 80 does not (99 >= 100).
        if (lastPoint_.Y >= noScrollZone_.Bottom && info.nMax >= info.nPos + static_cast<int>(info.nPage))
            scroll.Include(sdDown);
    }
    if (horizontalBar_ && GetScrollInfo(target, SB_HORZ, &info)) {
        if (lastPoint_.X < noScrollZone_.Left && info.nPos > info.nMin) scroll.Include(sdLeft);
        if (lastPoint_.X >= noScrollZone_.Right && info.nMax >= info.nPos + static_cast<int>(info.nPage))
            scroll.Include(sdRight);
    }
    return scroll;
}

void TCustomDropTarget::ScrollStep() {
    // Off while the handler and the scroll messages run, so a step cannot start inside another
    // one.
    StopScrollTimer();
    int interval = kScrollInterval;
    TScrollDirections scroll = ScrollWanted();
    if (!scroll.IsEmpty()) HandleScroll(lastPoint_, scroll, interval);
    // Checked after the handler, which may have emptied the set or freed the target. The timer
    // then stays off until a later DragOver starts it.
    if (scroll.IsEmpty() || !currentTarget_) return;
    const HWND target = currentTarget_->Handle();
    HideDragImage();
    try {
        // Up wins over down and left over right, but both axes can move in one step.
        if (scroll.Contains(sdUp))
            SendMessageW(target, WM_VSCROLL, SB_LINEUP, 0);
        else if (scroll.Contains(sdDown))
            SendMessageW(target, WM_VSCROLL, SB_LINEDOWN, 0);
        if (scroll.Contains(sdLeft))
            SendMessageW(target, WM_HSCROLL, SB_LINELEFT, 0);
        else if (scroll.Contains(sdRight))
            SendMessageW(target, WM_HSCROLL, SB_LINERIGHT, 0);
    } catch (...) {
        // The image comes back on this path too, or it would stay hidden for the rest of the drag.
        ShowDragImageAgain();
        throw;
    }
    ShowDragImageAgain();
    // Takes the interval as the handler left it, 50 ms when unchanged.
    scrollTimer_->SetInterval(static_cast<uint32_t>(interval));
    scrollTimer_->SetEnabled(true);
}
