/*
 * Follows a press on a scroll bar until the button is released or the window is gone, and supplies
 * the bar's rectangle, metrics and redraw to the rest of the scroll-bar code. TrackScrollBar turns
 * away disabled windows and missing bars, then runs one tracker, whose modal loop passes each
 * message through a filter. The pressed part and the dragged position live in the window's scroll
 * data, where measuring and drawing pick them up. Notifications can run code that destroys the
 * window, so its handle is checked again around the loop.
 */
#include "platform/win/nc/ScrollTracker.h"

#include <algorithm>

#include "platform/win/core/Tree.h"
#include "platform/win/message/Messages.h"
#include "platform/win/nc/Frame.h"
#include "platform/win/nc/ScrollBars.h"
#include "platform/win/nc/ScrollGeometry.h"
#include "platform/win/paint/PaintInternal.h"
#include "platform/win/window/Windows.h"

namespace {

bool Inside(const RECT& r, POINT pt) { return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom; }

// One press from start to release. The part hit first stays fixed in part_, while the stored
// pressed state drops to None whenever the pointer leaves an arrow or track piece.
class TScrollTrack {
public:
    TScrollTrack(TWindow* w, int bar, POINT pt)
        : w_(w), hwnd_(w->handle), bar_(bar), vertical_(IsVerticalBar(w, bar)), pointer_(pt) {
        if (bar == SB_CTL) {
            // A control with no parent other than the root has nobody to notify; tracking still
            // runs, but Send does nothing.
            notify_ = w->IsChild() && !IsRoot(w->parent) ? w->parent->handle : nullptr;
            control_ = LPARAM(hwnd_);
        } else {
            notify_ = hwnd_;
        }
        message_ = vertical_ ? WM_VSCROLL : WM_HSCROLL;
    }

    void Run() {
        const TScrollMetrics m = Metrics();
        part_ = PartAt(pointer_, m);
        // Returning before any state is stored leaves a disabled arrow without pressed look, timer
        // or messages.
        if (part_ == TScrollBarPart::None || !ArrowEnabled(part_)) return;
        Data().pressed = part_;
        if (part_ == TScrollBarPart::Thumb) {
            // While tracking is set the metrics place the thumb by trackPos, so it starts from the
            // current position.
            Data().tracking = true;
            Data().trackPos = Data().pos;
            // Where in the thumb the pointer took hold: at 60, with an arrow of 17 and a thumb
            // offset of 30, that is 13. Drag subtracts it so the thumb does not jump.
            grab_ = Along(pointer_) - (m.arrow + m.thumbOffset);
        } else {
            // A timer without a window, so its messages reach the filter with a null hwnd.
            timer_ = SetTimer(nullptr, 0, kScrollFirstDelay, nullptr);
        }
        RedrawScrollBar(w_, bar_);
        if (part_ != TScrollBarPart::Thumb) Step();
        TModalLoopOptions options;
        options.capture = hwnd_;
        options.filter = [this](MSG& msg) { return Filter(msg); };
        // The first step may already have destroyed the window, in which case the loop is not
        // entered.
        if (LocalWindow(hwnd_)) RunModalLoop([this] { return released_ || !LocalWindow(hwnd_); }, options);
        // Stopped before the window check, so the timer ends even when the window is gone.
        if (timer_) KillTimer(nullptr, timer_);
        if (!LocalWindow(hwnd_)) return;
        // Cleared before the redraw, so the thumb returns to the stored position unless the
        // handler has set a new one.
        Data().tracking = false;
        Data().pressed = TScrollBarPart::None;
        RedrawScrollBar(w_, bar_);
        Send(SB_ENDSCROLL);
    }

private:
    TScrollBarData& Data() { return w_->scroll[bar_]; }
    int Along(POINT pt) const {
        const RECT r = ScrollBarScreenRect(w_, bar_);
        return vertical_ ? pt.y - r.top : pt.x - r.left;
    }
    TScrollMetrics Metrics() { return ScrollBarMetrics(w_, bar_); }
    TScrollBarPart PartAt(POINT pt, const TScrollMetrics& m) const {
        return Inside(ScrollBarScreenRect(w_, bar_), pt) ? ScrollBarPartAt(m, Along(pt)) : TScrollBarPart::None;
    }
    bool ArrowEnabled(TScrollBarPart part) {
        if (part == TScrollBarPart::LineUp) return !(Data().disabled & ESB_DISABLE_LTUP);
        if (part == TScrollBarPart::LineDown) return !(Data().disabled & ESB_DISABLE_RTDN);
        return true;
    }

    void Send(WORD code, int pos = 0) {
        // Only the low 16 bits of the position fit: 70000 arrives as 4464, and SIF_TRACKPOS gives
        // the full value.
        if (notify_) SendMessageW(notify_, message_, MAKEWPARAM(code, WORD(pos)), control_);
    }

    // One repeat of an arrow or page press, while the pointer is on the part.
    void Step() {
        // Measured afresh each time, so paging stops once the moving thumb lies under the pointer.
        if (PartAt(pointer_, Metrics()) != part_) return;
        switch (part_) {
        case TScrollBarPart::LineUp: Send(SB_LINEUP); break;
        case TScrollBarPart::LineDown: Send(SB_LINEDOWN); break;
        case TScrollBarPart::PageUp: Send(SB_PAGEUP); break;
        case TScrollBarPart::PageDown: Send(SB_PAGEDOWN); break;
        default: break;
        }
    }

    void Drag() {
        const TScrollMetrics m = Metrics();
        // Pointer 200, arrow 17 and grab 13 give 170, held to 150 for a track of 166 and a thumb
        // of 16.
        const int offset = std::clamp(Along(pointer_) - m.arrow - grab_, 0, std::max(m.track - m.thumb, 0));
        const int pos = ThumbPosition(m, Data(), offset);
        if (pos == Data().trackPos) return;
        // Stored before sending, so a handler asking for SIF_TRACKPOS gets the new position.
        Data().trackPos = pos;
        RedrawScrollBar(w_, bar_);
        Send(SB_THUMBTRACK, pos);
    }

    // The pointer's messages are the tracker's while it runs.
    bool Filter(MSG& msg) {
        if (msg.message == WM_TIMER && !msg.hwnd && msg.wParam == timer_) {
            if (!repeating_) {
                repeating_ = true;
                // Setting the same timer again replaces the long first delay with the short repeat
                // delay.
                SetTimer(nullptr, timer_, kScrollRepeatDelay, nullptr);
            }
            Step();
            return true;
        }
        const bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                           (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK);
        if (!mouse) return false;
        pointer_ = msg.pt;
        if (msg.message == WM_LBUTTONUP) {
            released_ = true;
            // Sent while tracking is still set, so the handler can still read the dragged
            // position.
            if (part_ == TScrollBarPart::Thumb) Send(SB_THUMBPOSITION, Data().trackPos);
        } else if (msg.message == WM_MOUSEMOVE) {
            if (part_ == TScrollBarPart::Thumb) {
                Drag();
            } else {
                // Sliding off the part shows it released and sliding back presses it again; Step
                // makes the same test, so repeats pause meanwhile.
                const TScrollBarPart shown = PartAt(pointer_, Metrics()) == part_ ? part_ : TScrollBarPart::None;
                if (shown != Data().pressed) {
                    Data().pressed = shown;
                    RedrawScrollBar(w_, bar_);
                }
            }
        }
        return true;
    }

    TWindow* w_;
    // Kept beside the pointer so the window can be looked up again after handlers have run.
    HWND hwnd_;
    int bar_;
    bool vertical_;
    POINT pointer_;
    HWND notify_ = nullptr;
    LPARAM control_ = 0;
    UINT message_ = 0;
    TScrollBarPart part_ = TScrollBarPart::None;
    int grab_ = 0;
    UINT_PTR timer_ = 0;
    bool repeating_ = false;
    bool released_ = false;
};

} // namespace

bool IsVerticalBar(const TWindow* w, int bar) noexcept {
    return bar == SB_CTL ? (w->style & SBS_VERT) != 0 : bar == SB_VERT;
}

RECT ScrollBarScreenRect(TWindow* w, int bar) {
    if (bar == SB_CTL) return ScreenClientRect(w);
    const TFrameLayout l = FrameLayoutOf(w);
    RECT r = bar == SB_VERT ? l.vertical : l.horizontal;
    const POINT origin = WindowOrigin(w);
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

TScrollMetrics ScrollBarMetrics(TWindow* w, int bar) {
    const RECT r = ScrollBarScreenRect(w, bar);
    const TScrollBarData& data = w->scroll[bar];
    // The dragged position takes the place of the stored one, so drawing and hit testing both
    // follow the drag.
    return MeasureScrollBar(IsVerticalBar(w, bar) ? r.bottom - r.top : r.right - r.left, data,
                            data.tracking ? data.trackPos : data.pos, ScrollBarEnabled(w, bar));
}

void RedrawScrollBar(TWindow* w, int bar) {
    if (bar == SB_CTL) {
        Invalidate(w, TRegion(RECT{0, 0, w->ClientWidth(), w->ClientHeight()}), RDW_INVALIDATE);
        return;
    }
    const TFrameLayout l = FrameLayoutOf(w);
    TRegion area((bar == SB_VERT ? l.vertical : l.horizontal));
    // The size box is redrawn together with either bar.
    area |= TRegion(l.sizeBox);
    area.Offset(-w->client.left, -w->client.top);
    Invalidate(w, area, RDW_INVALIDATE | RDW_FRAME);
}

void TrackScrollBar(TWindow* w, int bar, POINT pt) {
    if (w->style & WS_DISABLED) return;
    if (bar != SB_CTL && !(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return;
    TWindowHold hold(w);
    // A bar with both arrows disabled is turned away in Run: it has no thumb, so its track answers
    // None, and its arrows refuse the press.
    TScrollTrack(w, bar, pt).Run();
}
