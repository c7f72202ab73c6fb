// TrackMouseEvent: one window of the thread is tracked, for its client area
// or (TME_NONCLIENT) its frame. TME_LEAVE tells it when the pointer is no
// longer over that area; TME_HOVER once when the pointer rested within the
// hover box around one point for the hover time, on the thread's clock.

#include "platform/win/input/MouseTracking.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/core/HitTest.h"
#include "platform/win/input/Input.h"
#include "platform/win/message/Messages.h"
#include "platform/win/message/Timers.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

constexpr DWORD kTrackKinds = TME_HOVER | TME_LEAVE;

bool TracksFrame(const TMouseTracking& tracking) { return (tracking.flags & TME_NONCLIENT) != 0; }

bool InTrackedArea(HWND hwnd, bool frame, const THit& hit) {
    if (!hit.window || hit.window->handle != hwnd) return false;
    // For the frame any hit code counts that is neither client, nowhere nor an error, so moving
    // from the caption to a border stays within the area.
    return frame ? hit.code != HTCLIENT && hit.code != HTNOWHERE && hit.code != HTERROR : hit.code == HTCLIENT;
}

UINT LeaveMessage(const TMouseTracking& tracking) { return TracksFrame(tracking) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE; }

UINT ParameterOf(UINT action) {
    // Starts at 0 so that a query that writes nothing yields 0 and not a stray value.
    UINT value = 0;
    SystemParametersInfoW(action, 0, &value, 0);
    return value;
}

bool WithinHoverBox(POINT rest, POINT pt) {
    // Half the box lies on each side of the resting point, edges included: a width of 4 allows
    // offsets from -2 to 2, and so does 5, as the division drops the rest.
    return std::abs(pt.x - rest.x) <= int(ParameterOf(SPI_GETMOUSEHOVERWIDTH)) / 2 &&
           std::abs(pt.y - rest.y) <= int(ParameterOf(SPI_GETMOUSEHOVERHEIGHT)) / 2;
}

void EndTracking(TQueue& queue) {
    // The flag tells whether a hover timer is pending, so it is read before the record is blanked.
    if (queue.tracking.flags & TME_HOVER) KillSystemTimer(queue, kMouseHoverTimer);
    queue.tracking = TMouseTracking{};
}

// Builds the MK_ flags from the queue's key states, the same table GetKeyState reads, not from the
// asynchronous one.
WPARAM MouseKeys(const TQueue& queue) {
    constexpr struct {
        int vk;
        WPARAM flag;
    } kMouseKeys[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
                      {VK_XBUTTON1, MK_XBUTTON1}, {VK_XBUTTON2, MK_XBUTTON2}, {VK_SHIFT, MK_SHIFT},
                      {VK_CONTROL, MK_CONTROL}};
    WPARAM keys = 0;
    for (const auto& key : kMouseKeys)
        if (queue.keys[key.vk] & 0x80) keys |= key.flag;
    return keys;
}

// Declared ahead because RestartHover hands it to the timer and it calls RestartHover in turn.
void CheckHover(TQueue& queue);

// Makes pt the new resting point and sets the timer for the stored hoverTime, which must therefore
// be filled in before the first call.
void RestartHover(TQueue& queue, POINT pt) {
    queue.tracking.hoverPoint = pt;
    SetSystemTimer(queue, kMouseHoverTimer, queue.tracking.hoverTime, &CheckHover);
}

// The hover time passed since the pointer came to rest: the window hears of
// it when the pointer is still there and over its area; else the rest starts
// again where the pointer is now.
void CheckHover(TQueue& queue) {
    TMouseTracking& tracking = queue.tracking;
    // The window may have been destroyed while the timer ran; the record is then dropped without a
    // message.
    if (!LocalWindow(tracking.hwnd)) return EndTracking(queue);
    const POINT pt = CursorPosition();
    if (!WithinHoverBox(tracking.hoverPoint, pt)) return RestartHover(queue, pt);
    const THit hit = HitTestPoint(pt, false);
    // Still near the resting point but not over the area: the TME_HOVER flag stays set, so the
    // request is not used up.
    if (!InTrackedArea(tracking.hwnd, TracksFrame(tracking), hit)) return;
    // Both values are copied out because the record may be blanked below, before the message is
    // posted.
    const HWND hwnd = tracking.hwnd;
    const bool frame = TracksFrame(tracking);
    tracking.flags &= ~TME_HOVER;
    KillSystemTimer(queue, kMouseHoverTimer);
    // A hover is reported once per request. The record lives on only if the window also waits for
    // its leave message.
    if (!(tracking.flags & TME_LEAVE)) tracking = TMouseTracking{};
    if (frame) {
        PostMessageW(hwnd, WM_NCMOUSEHOVER, WPARAM(hit.code), MAKELPARAM(WORD(pt.x), WORD(pt.y)));
        return;
    }
    // The client message carries client coordinates, unlike the frame's above: a pointer at (110,
    // 60) with the client origin at (100, 40) gives (10, 20).
    const POINT origin = ClientOrigin(hit.window);
    PostMessageW(hwnd, WM_MOUSEHOVER, MouseKeys(queue), MAKELPARAM(WORD(pt.x - origin.x), WORD(pt.y - origin.y)));
}

BOOL QueryTracking(const TQueue& queue, TRACKMOUSEEVENT& track) {
    const TMouseTracking& tracking = queue.tracking;
    // A record whose window is gone is reported as no tracking, but is not cleared here.
    const bool alive = LocalWindow(tracking.hwnd) != nullptr;
    track.dwFlags = alive ? tracking.flags : 0;
    track.hwndTrack = alive ? tracking.hwnd : nullptr;
    // The time is reported only while a hover is pending; once it was told, the answer is 0 even
    // if TME_LEAVE is still tracked.
    track.dwHoverTime = alive && (tracking.flags & TME_HOVER) ? tracking.hoverTime : 0;
    return TRUE;
}

void CancelTracking(TQueue& queue, const TRACKMOUSEEVENT& track) {
    TMouseTracking& tracking = queue.tracking;
    // A cancel for another window, or for the other area of the same window, changes nothing, and
    // TrackMouseEvent still answers TRUE.
    if (tracking.hwnd != track.hwndTrack || TracksFrame(tracking) != ((track.dwFlags & TME_NONCLIENT) != 0)) return;
    if (track.dwFlags & tracking.flags & TME_HOVER) KillSystemTimer(queue, kMouseHoverTimer);
    tracking.flags &= ~(track.dwFlags & kTrackKinds);
    // TME_NONCLIENT alone is no reason to keep the record; it only says which area the kinds refer
    // to.
    if (!(tracking.flags & kTrackKinds)) tracking = TMouseTracking{};
}

} // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TQueue& queue = CurrentQueue();
    // Answered before the kinds are checked, since a query need not name any.
    if (track->dwFlags & TME_QUERY) return QueryTracking(queue, *track);
    if (!(track->dwFlags & kTrackKinds)) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (track->dwFlags & TME_CANCEL) {
        CancelTracking(queue, *track);
        return TRUE;
    }
    TWindow* w = LocalWindow(track->hwndTrack);
    if (!w) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const HWND hwnd = track->hwndTrack;
    const bool frame = (track->dwFlags & TME_NONCLIENT) != 0;
    TMouseTracking& tracking = queue.tracking;
    // A repeated request for the same window and area adds to the running one; anything else
    // replaces it.
    const bool same = tracking.hwnd == hwnd && TracksFrame(tracking) == frame;
    const POINT pt = CursorPosition();
    if (!InTrackedArea(hwnd, frame, HitTestPoint(pt, false))) {
        // Not over the area now: left at once, and never rested.
        if (same) EndTracking(queue);
        if (track->dwFlags & TME_LEAVE) PostMessageW(hwnd, frame ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (!same) {
        // The pointer is over this area, so no longer over the one tracked before.
        if (LocalWindow(tracking.hwnd) && (tracking.flags & TME_LEAVE))
            PostMessageW(tracking.hwnd, LeaveMessage(tracking), 0, 0);
        // Ends the old tracking before the new window is entered, so that a hover timer still
        // pending for the old one is stopped.
        EndTracking(queue);
        tracking.hwnd = hwnd;
        tracking.flags = frame ? TME_NONCLIENT : 0;
    }
    // Kinds add up: asking for TME_HOVER while TME_LEAVE is tracked keeps both.
    tracking.flags |= track->dwFlags & kTrackKinds;
    if (track->dwFlags & TME_HOVER) {
        const DWORD wanted = track->dwHoverTime == HOVER_DEFAULT ? ParameterOf(SPI_GETMOUSEHOVERTIME) : track->dwHoverTime;
        // Short times are raised to USER_TIMER_MINIMUM, so a request for 0 does not make a timer
        // that fires at once.
        tracking.hoverTime = std::max<UINT>(UINT(wanted), USER_TIMER_MINIMUM);
        RestartHover(queue, pt);
    }
    return TRUE;
}

// Hands the leave message back to the caller instead of posting it, and writes hwnd only when the
// answer is not 0.
UINT TrackPointerMove(TQueue& queue, const POINT* pt, HWND& hwnd) {
    TMouseTracking& tracking = queue.tracking;
    if (!tracking.hwnd) return 0;
    if (!LocalWindow(tracking.hwnd)) {
        EndTracking(queue);
        return 0;
    }
    if (pt && InTrackedArea(tracking.hwnd, TracksFrame(tracking), HitTestPoint(*pt, false))) {
        // Moves within the box leave the timer alone, so a slightly trembling pointer still counts
        // as resting.
        if ((tracking.flags & TME_HOVER) && !WithinHoverBox(tracking.hoverPoint, *pt)) RestartHover(queue, *pt);
        return 0;
    }
    // Hover alone waits for the pointer to come back and rest.
    if (!(tracking.flags & TME_LEAVE)) return 0;
    // Window and message are taken from the record first, because EndTracking blanks it.
    hwnd = tracking.hwnd;
    const UINT message = LeaveMessage(tracking);
    EndTracking(queue);
    return message;
}

void TrackCaptureChange(TQueue& queue, HWND hwnd) {
    TMouseTracking& tracking = queue.tracking;
    // Capture going to the tracked window itself leaves its tracking running; a null hwnd counts
    // as a different window.
    if (!tracking.hwnd || tracking.hwnd == hwnd) return;
    if (LocalWindow(tracking.hwnd) && (tracking.flags & TME_LEAVE))
        PostMessageW(tracking.hwnd, LeaveMessage(tracking), 0, 0);
    EndTracking(queue);
}
