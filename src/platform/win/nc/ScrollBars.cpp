/*
 * Keeps each bar's range, page, position and disabled arrows in the window's scroll array and
 * answers the scroll-bar calls from it. The position and range setters go through SetScrollInfo,
 * so clamping, showing or hiding, and redrawing follow one path. Showing or hiding a window's bar
 * changes its style bits and recalculates the frame, which can run the window's own handlers. The
 * info and look queries combine the stored state with measured geometry, and a press on a control
 * is handed to the tracker.
 */
#include "platform/win/nc/ScrollBars.h"

#include <algorithm>
#include <span>

#include "platform/win/core/Tree.h"
#include "platform/win/nc/ScrollGeometry.h"
#include "platform/win/nc/ScrollTracker.h"
#include "platform/win/window/Windows.h"

namespace {

// Resolves the window for a bar call, or answers null for a bad handle, the root window or a bar
// number out of range. The range check is what makes indexing the scroll array with the number
// valid; SB_BOTH (3) fails it, so callers map it to SB_HORZ first.
TWindow* BarWindow(HWND hwnd, int bar) {
    TWindow* w = WindowOrError(hwnd);
    if (!w || IsRoot(w)) return nullptr;
    if (bar < SB_HORZ || bar > SB_CTL) {
        SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w;
}

// Any number but SB_VERT gives WS_HSCROLL, so callers must deal with SB_CTL before using the bit.
DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Sets or clears the bars' style bits; the frame follows.
bool ShowBars(TWindow* w, DWORD bits, bool show) {
    const DWORD style = show ? w->style | bits : w->style & ~bits;
    // False tells the caller that no frame change took place and a redraw is still its own task.
    if (style == w->style) return false;
    w->style = style;
    // SWP_FRAMECHANGED has the client area measured again; the other flags leave place, size,
    // order and activation alone.
    SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// The page must be clamped first, since the last position depends on it. For 0..100 a page of 500
// becomes 101, the last position 0, and the position 0; with the page left at 500 the upper bound
// would fall below min, which std::clamp does not allow.
void Clamp(TScrollBarData& d) {
    d.page = std::min<UINT>(d.page, UINT(d.max - d.min) + 1);
    d.pos = std::clamp(d.pos, d.min, LastScrollPosition(d));
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    TWindow* w = BarWindow(hwnd, bar);
    // The shorter size is the structure without its last field, nTrackPos.
    if (!w || !info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
        if (w) SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    TWindowHold hold(w);
    TScrollBarData& d = w->scroll[bar];
    // The old values tell a real change of range or page from the same values set again.
    const TScrollBarData before = d;
    if (info->fMask & SIF_RANGE) {
        // Unsigned subtraction avoids signed overflow: -2000000000..2000000000 spans 4000000000,
        // which is too wide and becomes 0..0.
        const bool valid = info->nMin <= info->nMax && uint32_t(info->nMax) - uint32_t(info->nMin) < 0x80000000u;
        d.min = valid ? info->nMin : 0;
        d.max = valid ? info->nMax : 0;
    }
    if (info->fMask & SIF_PAGE) d.page = info->nPage;
    if (info->fMask & SIF_POS) d.pos = info->nPos;
    Clamp(d);
    // Hiding, and showing a scrollable bar, depend on a real change, so repeating the same range
    // does not bring back a bar hidden through ShowScrollBar.
    const bool measures = d.min != before.min || d.max != before.max || d.page != before.page;
    bool reframed = false;
    // Setting the position alone never shows, hides or enables a bar.
    if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
        if (!CanScroll(d) && (info->fMask & SIF_DISABLENOSCROLL)) {
            d.disabled = ESB_DISABLE_BOTH;
            if (bar != SB_CTL) reframed = ShowBars(w, StyleBit(bar), true);
        } else if (!CanScroll(d)) {
            if (bar != SB_CTL && measures) reframed = ShowBars(w, StyleBit(bar), false);
        } else if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
            // Any range or page that leaves something to scroll enables both arrows again, even
            // when the values are unchanged.
            d.disabled = ESB_ENABLE_BOTH;
            if (bar != SB_CTL && measures) reframed = ShowBars(w, StyleBit(bar), true);
        }
    }
    // The frame change above can run handlers that destroy the window.
    if (!LocalWindow(hwnd)) return 0;
    if (redraw && !reframed) RedrawScrollBar(w, bar);
    return w->scroll[bar].pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    TWindow* w = BarWindow(hwnd, bar);
    if (!w || !info) return FALSE;
    const TScrollBarData& d = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = d.min;
        info->nMax = d.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = d.page;
    if (info->fMask & SIF_POS) info->nPos = d.pos;
    // The size is tested only here, because nTrackPos is the one field the shorter structure
    // lacks.
    if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO))
        info->nTrackPos = d.tracking ? d.trackPos : d.pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    TWindow* w = BarWindow(hwnd, bar);
    return w ? w->scroll[bar].pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
    // Checked here because SetScrollInfo answers 0 both for failure and for position 0.
    if (!BarWindow(hwnd, bar)) return FALSE;
    // The position is not passed but is still clamped: at 80 with page 0, a new range of 0..50
    // moves it to 50.
    SCROLLINFO info{sizeof info, SIF_RANGE, min, max, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    TWindow* w = BarWindow(hwnd, bar);
    if (!w || !min || !max) return FALSE;
    *min = w->scroll[bar].min;
    *max = w->scroll[bar].max;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    TWindow* w = BarWindow(hwnd, bar == SB_BOTH ? SB_HORZ : bar);
    if (!w) return FALSE;
    if (bar == SB_CTL) {
        // A control is its own window, so showing the bar means showing that window.
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    const DWORD bits = bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : StyleBit(bar);
    ShowBars(w, bits, show);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    TWindow* w = BarWindow(hwnd, bar == SB_BOTH ? SB_HORZ : int(bar));
    if (!w) return FALSE;
    arrows &= ESB_DISABLE_BOTH;
    bool changed = false;
    // The second entry is read only for SB_BOTH.
    const int bars[] = {bar == SB_BOTH ? SB_HORZ : int(bar), SB_VERT};
    for (int b : std::span(bars, bar == SB_BOTH ? 2 : 1)) {
        if (w->scroll[b].disabled == arrows) continue;
        w->scroll[b].disabled = arrows;
        changed = true;
        RedrawScrollBar(w, b);
    }
    return changed;
}

BOOL GetScrollBarInfo(HWND hwnd, LONG object, SCROLLBARINFO* info) {
    const int bar = object == OBJID_HSCROLL ? SB_HORZ
                    : object == OBJID_VSCROLL ? SB_VERT
                    : object == OBJID_CLIENT  ? SB_CTL
                                              : -1;
    TWindow* w = WindowOrError(hwnd);
    if (!w) return FALSE;
    if (bar < 0 || IsRoot(w) || !info || info->cbSize != sizeof(SCROLLBARINFO)) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const TScrollBarData& d = w->scroll[bar];
    RECT r = ScrollBarScreenRect(w, bar);
    const bool shown = VisibleDeep(w) && (bar == SB_CTL || (w->style & StyleBit(bar))) && r.right > r.left &&
                       r.bottom > r.top;
    // A hidden control keeps its rectangle; a hidden window bar reports an empty one.
    if (!shown && bar != SB_CTL) r = RECT{};
    const TScrollMetrics m = ScrollBarMetrics(w, bar);
    const bool enabled = ScrollBarEnabled(w, bar);

    *info = SCROLLBARINFO{sizeof(SCROLLBARINFO), r, m.arrow, 0, 0, 0, {}};
    if (m.thumb) {
        // An arrow of 17, a thumb offset of 30 and a thumb of 20 give top 47 and bottom 67.
        info->xyThumbTop = m.arrow + m.thumbOffset;
        info->xyThumbBottom = info->xyThumbTop + m.thumb;
    }
    const DWORD hidden = shown ? 0 : STATE_SYSTEM_INVISIBLE;
    const auto state = [&](TScrollBarPart part, bool unavailable, int length) {
        return hidden | (unavailable ? STATE_SYSTEM_UNAVAILABLE : 0) | (length > 0 ? 0 : STATE_SYSTEM_INVISIBLE) |
               (d.pressed == part ? STATE_SYSTEM_PRESSED : 0);
    };
    info->rgstate[0] = hidden | (enabled && CanScroll(d) ? 0 : STATE_SYSTEM_UNAVAILABLE);
    // The track pieces on either side of the thumb: a track of 100 with a thumb of 20 at 30 leaves
    // 30 before and 50 after. Without a thumb both are 0 and so reported invisible.
    const int before = m.thumb ? m.thumbOffset : 0, after = m.thumb ? m.track - m.thumbOffset - m.thumb : 0;
    info->rgstate[1] = state(TScrollBarPart::LineUp, !enabled || (d.disabled & ESB_DISABLE_LTUP), m.arrow);
    info->rgstate[2] = state(TScrollBarPart::PageUp, false, before);
    info->rgstate[3] = state(TScrollBarPart::Thumb, false, m.thumb);
    info->rgstate[4] = state(TScrollBarPart::PageDown, false, after);
    info->rgstate[5] = state(TScrollBarPart::LineDown, !enabled || (d.disabled & ESB_DISABLE_RTDN), m.arrow);
    return TRUE;
}

TScrollBarLook ScrollBarControlLook(HWND control) {
    TScrollBarLook look;
    TWindow* w = WindowOrError(control);
    if (!w || IsRoot(w)) return look;
    const TScrollBarData& data = w->scroll[SB_CTL];
    look.vertical = IsVerticalBar(w, SB_CTL);
    look.bar = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
    look.enabled = ScrollBarEnabled(w, SB_CTL);
    look.lineUpEnabled = look.enabled && !(data.disabled & ESB_DISABLE_LTUP);
    look.lineDownEnabled = look.enabled && !(data.disabled & ESB_DISABLE_RTDN);
    look.pressed = data.pressed;
    const TScrollMetrics m = ScrollBarMetrics(w, SB_CTL);
    if (m.thumb) {
        // The thumb offset counts from the track, so the first arrow is added to get client
        // coordinates.
        const int start = m.arrow + m.thumbOffset;
        const RECT& r = look.bar;
        look.thumb = look.vertical ? RECT{r.left, start, r.right, start + m.thumb}
                                   : RECT{start, r.top, start + m.thumb, r.bottom};
    }
    return look;
}

void TrackScrollBarControl(HWND control, POINT pt) {
    TWindow* w = WindowOrError(control);
    if (w && !IsRoot(w)) TrackScrollBar(w, SB_CTL, pt);
}
