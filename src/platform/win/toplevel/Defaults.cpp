/*
 * Applies the default answers to icon, sizing and system-command messages. The sizing part turns
 * on one question: MinMaxInfoOf fills in defaults, lets the window change them and stores the
 * tracking sizes on it, and the two functions that act around a position change rely on that
 * answer and its running count. System commands are handed on to ShowWindow, WM_CLOSE or the modal
 * trackers for moving, sizing, scrolling and menus.
 */
#include "platform/win/toplevel/Defaults.h"

#include <algorithm>

#include "platform/win/core/Tree.h"
#include "platform/win/input/Input.h"
#include "platform/win/menus/MenuTracker.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/ScrollTracker.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/system/SystemMetrics.h"
#include "platform/win/toplevel/Monitors.h"
#include "platform/win/window/Windows.h"

LRESULT DefaultSetIcon(TWindow* w, WPARAM kind, HICON icon) {
    HICON& slot = kind == ICON_BIG ? w->bigIcon : w->smallIcon;
    const HICON old = slot;
    // For another kind the slot stands for the small icon, so this return has to come before the
    // write.
    if (kind != ICON_BIG && kind != ICON_SMALL) return 0;
    slot = icon;
    PresentTopLevelState(w->handle);
    return reinterpret_cast<LRESULT>(old);
}

HICON DefaultGetIcon(const TWindow* w, WPARAM kind) {
    switch (kind) {
    case ICON_BIG: return w->bigIcon;
    case ICON_SMALL: return w->smallIcon;
    case ICON_SMALL2:
        if (w->smallIcon) return w->smallIcon;
        if (w->cls && w->cls->smallIcon) return w->cls->smallIcon;
        return w->bigIcon;
    default: return nullptr;
    }
}

MINMAXINFO MinMaxInfoOf(TWindow* w) {
    // The size field must be filled in, as GetMonitorInfoW refuses a structure of unknown size.
    MONITORINFO monitor{sizeof monitor, {}, {}, 0};
    GetMonitorInfoW(MonitorFromRect(&w->rect, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    MINMAXINFO info{};
    info.ptMaxSize = {work.right - work.left, work.bottom - work.top};
    info.ptMaxPosition = {work.left, work.top};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    // The window edits info in place during this call, so the sizes are stored only afterwards.
    Deliver(w, WM_GETMINMAXINFO, 0, LPARAM(&info));
    w->minTrackSize = info.ptMinTrackSize;
    w->maxTrackSize = info.ptMaxTrackSize;
    ++w->trackSizeAnswers;
    return info;
}

bool HasTrackLimits(const TWindow* w) noexcept {
    // A thick frame is enough; without one, a window qualifies if it is neither popup nor child.
    return IsTopLevel(w) && !IsMessageRoot(w->parent) &&
           ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD)));
}

void KeepTrackLimits(TWindow* w, WINDOWPOS& pos) {
    if ((pos.flags & SWP_NOSIZE) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) || !HasTrackLimits(w)) return;
    const MINMAXINFO info = MinMaxInfoOf(w);
    // The minimum is applied last and so wins over a smaller maximum: with limits 300 and 200, a
    // width of 250 becomes 300.
    pos.cx = std::max<int>(std::min<int>(pos.cx, info.ptMaxTrackSize.x), info.ptMinTrackSize.x);
    pos.cy = std::max<int>(std::min<int>(pos.cy, info.ptMaxTrackSize.y), info.ptMinTrackSize.y);
}

void AskTrackLimitsAgain(TWindow* w, UINT flags, unsigned answersBefore) {
    if (!(w->style & WS_VISIBLE) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) || !HasTrackLimits(w)) return;
    // An answer given while being shown came before the window was visible, so it does not count;
    // with SWP_FRAMECHANGED alone, a count gone from 4 to 5 spares the second question.
    const bool answeredVisible = !(flags & SWP_SHOWWINDOW) && w->trackSizeAnswers != answersBefore;
    if ((flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) && !answeredVisible) MinMaxInfoOf(w);
}

void DefaultSysCommand(TWindow* w, WPARAM command, LPARAM lParam) {
    const HWND hwnd = w->handle;
    // The low four bits carry a detail, not the command: 0xF012 is SC_MOVE with HTCAPTION in them.
    switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE: {
        const bool pressed = (command & 0x000F) == HTCAPTION;
        POINT start = PointOf(lParam);
        // Without a caption press the move starts from where the pointer is now, not from lParam.
        if (!pressed) GetCursorPos(&start);
        MoveWithPointer(w, start, pressed);
        break;
    }
    case SC_SIZE:
        // The low bits name the edge being dragged from the point given
        // (keyboard sizing has none).
        if (w->style & WS_THICKFRAME) SizeWithPointer(w, UINT(command & 0x000F), PointOf(lParam));
        break;
    case SC_VSCROLL: TrackScrollBar(w, SB_VERT, PointOf(lParam)); break;
    case SC_HSCROLL: TrackScrollBar(w, SB_HORZ, PointOf(lParam)); break;
    case SC_KEYMENU: TrackMenuKey(w, char16_t(lParam)); break;
    case SC_MOUSEMENU:
        if ((command & 0x000F) == HTSYSMENU)
            TrackWindowMenu(w);
        else
            TrackMenuBarPress(w, PointOf(lParam));
        break;
    default: break; // SC_CONTEXTHELP among them
    }
}
