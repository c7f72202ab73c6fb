// The scrolling wrapper's bars under the mouse: hover highlighting on a
// polling timer, arrows and track pressed with auto-repeat, the thumb
// dragged, and the scroll messages each of them sends.

#include <algorithm>

#include "platform/ui/WinGeometry.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ScrollWnd.h"

namespace {

// A held arrow scrolls at once, then again after about 355 ms: the delay tick sends nothing itself
// and only starts the repeat timer, whose first tick comes 55 ms later.
constexpr UINT kHoverPeriod = 20;
constexpr UINT kRepeatDelay = 300;
constexpr UINT kRepeatPeriod = 55;

// The parts accepted here are handed to SendScroll as the scroll code itself, so their values must
// stay consecutive and equal to the line and page SB_ codes. The thumb has its own branch in the
// callers.
bool IsLineOrPagePart(int part) { return part >= kBarPartFirstArrow && part <= kBarPartTrackAfter; }

// Non-client mouse messages already carry screen coordinates, so nothing is converted, unlike the
// client messages below.
TPoint ScreenPointOf(LPARAM lParam) { return ToTPoint(PointOf(lParam)); }

// A mouse message's client point, in screen coordinates.
TPoint ClientPointOnScreen(HWND window, LPARAM lParam) {
    POINT p = PointOf(lParam);
    ClientToScreen(window, &p);
    return ToTPoint(p);
}

// WM_TIMER carries no mouse position, so the timer handlers ask for the cursor where it is now.
TPoint CursorOnScreen() {
    POINT p{};
    GetCursorPos(&p);
    return ToTPoint(p);
}

// A screen rectangle in the coordinates of Window's own rectangle.
TRect BarRectInWindow(HWND window, const TRect& screen) {
    // A window DC has its origin at the window's top-left corner, frame included. A bar at screen
    // Left 510 in a window at 300 is therefore painted at 210.
    RECT frame{};
    GetWindowRect(window, &frame);
    return TRect{screen.Left - frame.left, screen.Top - frame.top, screen.Right - frame.left, screen.Bottom - frame.top};
}

// The bar with its thumb pressed at ThumbStart (screen, along the bar).
void PaintBarDragged(TacScrollBar& bar, HWND window, const TRect& barRect, int thumbStart, int thumbSize) {
    if (!IsWindowVisible(window)) return;
    RECT frame{};
    GetWindowRect(window, &frame);
    // The bars lie outside the client area, where a client DC would clip them away.
    const HDC dc = GetWindowDC(window);
    PaintDraggedBar(bar, window, dc, BarRectInWindow(window, barRect),
                    thumbStart - (bar.nBarType == 0 ? frame.left : frame.top), thumbSize);
    ReleaseDC(window, dc);
}

} // namespace

// Paints at once, without waiting for WM_NCPAINT, so a press or hover change shows immediately.
// The early returns all come before GetWindowDC, which must be paired with ReleaseDC.
void TacScrollWnd::RepaintBar(int BarType, int PressedPart) {
    TacScrollBar* bar = BarOfType(BarType);
    if (!bar || !bar->fScrollVisible || !IsWindowVisible(CtrlHandle)) return;
    TRect rect;
    if (!GetBarRect(*this, BarType, CtrlHandle, rect)) return;
    const HDC dc = GetWindowDC(CtrlHandle);
    PaintBar(*bar, CtrlHandle, dc, -1, PressedPart, BarRectInWindow(CtrlHandle, rect));
    ReleaseDC(CtrlHandle, dc);
}

// Only entering a bar does work here: it records the bar, starts the polling timer and repaints.
// Later moves over the same bar are just passed on, because the timer follows the part under the
// cursor and notices when it leaves.
void TacScrollWnd::WMNCMouseMove(TMessage& Message) {
    TacScrollTracking& tracking = ScrollTracking();
    // Kept before the overwrite, because the same bar type on another window must also restart the
    // hover.
    const HWND previous = tracking.HotWnd;
    tracking.HotWnd = CtrlHandle;
    if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL) {
        const int type = Message.WParam == HTHSCROLL ? 0 : 1;
        if (type != tracking.HotBarType || previous != CtrlHandle) {
            // Forgetting the last part makes the first hover tick see a change and repaint the
            // part it finds.
            tracking.LastHotPart = -1;
            tracking.HotPart = -1;
            GetBarRect(*this, type, CtrlHandle, tracking.HotBarRect);
            tracking.HotBarType = type;
            tracking.HoverTimer = SetTimer(CtrlHandle, kHoverTimer, kHoverPeriod, nullptr);
            PaintScrollBars(this, CtrlHandle, nullptr, -1);
        }
    }
    PassOn(Message);
}

// Expects a hit on one of the bars: every code but HTHSCROLL is treated as the vertical bar, and
// that bar must already exist.
void TacScrollWnd::WMNCLButtonDown(TMessage& Message) {
    TacScrollTracking& tracking = ScrollTracking();
    // The timer, move and release handlers compare HotWnd with their own window before they act,
    // so the press has to claim it.
    tracking.HotWnd = CtrlHandle;
    const int type = Message.WParam == HTHSCROLL ? 0 : 1;
    tracking.ScrollMsg = type == 0 ? WM_HSCROLL : WM_VSCROLL;
    tracking.TrackedBarType = type;
    TacScrollBar& bar = *BarOfType(type);
    TRect rect;
    GetBarRect(*this, type, CtrlHandle, rect);
    const TPoint point = ScreenPointOf(Message.LParam);
    tracking.PressedPart = HitTestBar(bar, CtrlHandle, rect, point.Y, point.X);

    if (IsLineOrPagePart(tracking.PressedPart)) {
        if (IsBarEnabled(bar)) {
            tracking.ShownPressedPart = HitTestBar(bar, CtrlHandle, rect, point.Y, point.X);
            RepaintBar(type, tracking.ShownPressedPart);
            // The first step is sent right away, so a click shorter than the repeat delay still
            // scrolls once.
            SendScroll(CtrlHandle, tracking.ScrollMsg, tracking.PressedPart, 0);
            tracking.RepeatTimer = SetTimer(CtrlHandle, kRepeatDelayTimer, kRepeatDelay, nullptr);
        }
    } else if (tracking.PressedPart == kBarPartThumb) {
        if (IsBarEnabled(bar)) {
            int thumbSize = 0, thumbPos = 0;
            GetThumbGeometry(bar, rect, thumbSize, thumbPos);
            tracking.DragThumbSize = thumbSize;
            tracking.DragBarRect = rect;
            fThumbTracking = true;
            bar.ScrollInfo.nTrackPos = bar.ScrollInfo.nPos;
            // Keeps the same pixel of the thumb under the mouse. With the thumb at 250 and the
            // press at 262 the offset is 12, so moving to 300 asks for a thumb at 288.
            tracking.GrabOffset = (type == 0 ? point.X : point.Y) - thumbPos;
            // Starting from the current position means that no track message goes out until the
            // drag reaches a different one, and a release without movement reports this position.
            tracking.LastTrackPos = bar.ScrollInfo.nPos;
            tracking.ShownPressedPart = kBarPartThumb;
            tracking.DragThumbStart = thumbPos;
            PaintBarDragged(bar, CtrlHandle, rect, thumbPos, thumbSize);
        }
    } else {
        // Reached only when no arrow, track or thumb was hit. For those parts the default handling
        // would start its own modal scroll loop and compete with this one.
        Message.Result = CallPrevWndProc(CtrlHandle, WM_NCLBUTTONDOWN, Message.WParam, Message.LParam);
    }
    // With the capture, moves and the release reach this window even outside it, and they arrive
    // as client messages. That is why WMMouseMove converts its point to the screen.
    if (tracking.PressedPart != kBarPartNone) SetCapture(CtrlHandle);
}

void TacScrollWnd::WMTimer(TMessage& Message) {
    TacScrollTracking& tracking = ScrollTracking();
    bool passedOn = false;
    // With no bar timer running the tick goes to the window first, and passedOn keeps the default
    // branch from delivering it a second time.
    if (tracking.RepeatTimer == 0 && tracking.HoverTimer == 0) {
        PassOn(Message);
        passedOn = true;
    }
    const bool ours = tracking.HotWnd == CtrlHandle;
    switch (Message.WParam) {
    case kHoverTimer:
        if (!ours) {
            // The shared record now belongs to another window, so only this window's timer is
            // stopped and the fields are left alone.
            KillTimer(CtrlHandle, kHoverTimer);
        } else if (!fThumbTracking) {
            const TPoint cursor = CursorOnScreen();
            TacScrollBar* bar = BarOfType(tracking.HotBarType);
            if (bar && tracking.HotBarRect.Contains(cursor)) {
                tracking.HotPart = HitTestBar(*bar, CtrlHandle, tracking.HotBarRect, cursor.Y, cursor.X);
                // A part held down stays shown pressed.
                if (tracking.HotPart != tracking.LastHotPart)
                    RepaintBar(tracking.HotBarType,
                               tracking.TrackedBarType == tracking.HotBarType ? tracking.ShownPressedPart : kBarPartNone);
                tracking.LastHotPart = tracking.HotPart;
            } else {
                // The cursor has left the bar. Clearing the type lets the next move over the same
                // bar start a new hover, and the repaint comes after the reset so that it shows no
                // hot part.
                KillTimer(CtrlHandle, kHoverTimer);
                tracking.HoverTimer = 0;
                tracking.HotBarType = -1;
                tracking.LastHotPart = -1;
                tracking.HotPart = -1;
                PaintScrollBars(this, CtrlHandle, nullptr, -1);
            }
        }
        // A hover tick repaints only what it changed itself.
        return;
    case kRepeatDelayTimer:
        // SetTimer keeps firing until killed, so the one-time delay has to be ended by hand.
        KillTimer(CtrlHandle, kRepeatDelayTimer);
        if (ours && IsLineOrPagePart(tracking.PressedPart))
            tracking.RepeatTimer = SetTimer(CtrlHandle, kRepeatTimer, kRepeatPeriod, nullptr);
        break;
    case kRepeatTimer:
        if (!ours || !IsLineOrPagePart(tracking.PressedPart)) {
            KillTimer(CtrlHandle, kRepeatTimer);
            break;
        }
        // Checked before each step: scrolling pauses while the cursor is off the pressed part and
        // resumes when it returns, with the timer running throughout.
        TrackPressedPart(CursorOnScreen());
        if (tracking.ShownPressedPart != kBarPartNone) {
            // Holds back repainting while the window handles the scroll. The flag is cleared
            // before the refresh at the end, which then paints the bars once.
            DontRepaint = true;
            SendScroll(CtrlHandle, tracking.ScrollMsg, tracking.ShownPressedPart, 0);
            DontRepaint = false;
        }
        break;
    default:
        if (!passedOn) PassOn(Message);
        break;
    }
    // The tick may have scrolled the window, so the bars re-read their state. During a drag this
    // is skipped, since the thumb then follows the mouse and not the stored position.
    if (!DontRepaint && !fThumbTracking) RefreshScrollBars(this, true);
}

// The result is either the part first pressed or none. Sliding from an arrow onto the track
// releases the arrow's look but never presses the track, and a repaint happens only when the look
// changes.
void TacScrollWnd::TrackPressedPart(TPoint Point) {
    TacScrollTracking& tracking = ScrollTracking();
    TacScrollBar* bar = BarOfType(tracking.TrackedBarType);
    if (!bar) return;
    TRect rect;
    GetBarRect(*this, tracking.TrackedBarType, CtrlHandle, rect);
    const int part = HitTestBar(*bar, CtrlHandle, rect, Point.Y, Point.X);
    const int shown = part == tracking.PressedPart ? part : kBarPartNone;
    if (shown == tracking.ShownPressedPart) return;
    tracking.ShownPressedPart = shown;
    RepaintBar(tracking.TrackedBarType, shown);
}

// Moves during a press are consumed here, so the window does not take them for a drag of its own.
// The thumb is tested first because it follows the mouse even off the bar.
void TacScrollWnd::WMMouseMove(TMessage& Message) {
    TacScrollTracking& tracking = ScrollTracking();
    const bool pressedHere = tracking.HotWnd == CtrlHandle && tracking.PressedPart != kBarPartNone;
    if (fThumbTracking && pressedHere) {
        DragThumb(ClientPointOnScreen(CtrlHandle, Message.LParam));
        Message.Result = 0;
        return;
    }
    if (!pressedHere) {
        PassOn(Message);
        return;
    }
    TrackPressedPart(ClientPointOnScreen(CtrlHandle, Message.LParam));
    Message.Result = 0;
}

void TacScrollWnd::DragThumb(TPoint Point) {
    TacScrollTracking& tracking = ScrollTracking();
    const int type = tracking.TrackedBarType;
    TacScrollBar* bar = BarOfType(type);
    if (!bar) return;
    const bool horizontal = type == 0;
    const int arrow = GetScrollMetric(*bar, 0, false);
    const TRect& barRect = tracking.DragBarRect;
    const int trackStart = (horizontal ? barRect.Left : barRect.Top) + arrow;
    const int trackEnd = (horizontal ? barRect.Right : barRect.Bottom) - arrow;
    // The lower limit is applied last, so it wins if the thumb is longer than the track. For a bar
    // from 100 to 300 with arrows of 17 and a thumb of 40, the track is 117 to 283 and the thumb
    // may start from 117 to 243.
    const int thumbStart =
        std::max(trackStart, std::min((horizontal ? Point.X : Point.Y) - tracking.GrabOffset, trackEnd - tracking.DragThumbSize));

    tracking.DragThumbStart = thumbStart;
    PaintBarDragged(*bar, CtrlHandle, barRect, thumbStart, tracking.DragThumbSize);

    // In that example the free track is 126 pixels, so an offset of 63 over positions 0 to 100
    // gives 50.
    const int position =
        DraggedThumbPosition(bar->ScrollInfo, thumbStart - trackStart, trackEnd - trackStart, tracking.DragThumbSize);
    // Several pixels can map to one position. The thumb is painted on every move, but the window
    // hears only of real changes.
    if (position != tracking.LastTrackPos) {
        bar->ScrollInfo.nTrackPos = position;
        DontRepaint = true;
        SendScroll(CtrlHandle, tracking.ScrollMsg, SB_THUMBTRACK, position);
        DontRepaint = false;
    }
    tracking.LastTrackPos = position;
}

void TacScrollWnd::WMLButtonUp(TMessage& Message) {
    TacScrollTracking& tracking = ScrollTracking();
    if (tracking.HotWnd != CtrlHandle || tracking.PressedPart == kBarPartNone) {
        PassOn(Message);
        return;
    }
    ReleaseCapture();
    const int type = tracking.TrackedBarType;
    if (IsLineOrPagePart(tracking.PressedPart)) {
        // The release may fall in the delay or in the repeat phase, so both timers are stopped.
        KillTimer(CtrlHandle, kRepeatDelayTimer);
        KillTimer(CtrlHandle, kRepeatTimer);
        DontRepaint = true;
        SendScroll(CtrlHandle, tracking.ScrollMsg, SB_ENDSCROLL, 0);
        DontRepaint = false;
        tracking.ShownPressedPart = kBarPartNone;
        RepaintBar(type, kBarPartNone);
    } else if (tracking.PressedPart == kBarPartThumb) {
        if (fThumbTracking) {
            // The final position goes out before SB_ENDSCROLL, while fThumbTracking is still set,
            // so a frame painted meanwhile keeps the dragged thumb in place.
            SendScroll(CtrlHandle, tracking.ScrollMsg, SB_THUMBPOSITION, tracking.LastTrackPos);
            fThumbTracking = false;
        }
        SendScroll(CtrlHandle, tracking.ScrollMsg, SB_ENDSCROLL, tracking.LastTrackPos);
        tracking.ShownPressedPart = kBarPartNone;
        // The window may have settled on another position than the one sent, so the bar is read
        // again before its normal repaint.
        if (BarOfType(type)) BarOfType(type)->ReadScrollInfo(CtrlHandle);
        RepaintBar(type, kBarPartNone);
    }
    // Only the press is forgotten. The hover fields stay, so the hover timer goes on working if
    // the cursor is still over the bar.
    tracking.PressedPart = kBarPartNone;
    tracking.ShownPressedPart = kBarPartNone;
    tracking.RepeatTimer = 0;
    tracking.ScrollMsg = 0;
    tracking.TrackedBarType = -1;

    // Some image viewers take the release as the end of their own drag.
    TControl* owner = SkinData ? SkinData->FOwnerControl : nullptr;
    if (owner && (owner->ClassName() == u"TImageEnView" || owner->ClassName() == u"TImageEnVect")) {
        Message.Result = 0;
        return;
    }
    PassOn(Message);
}
