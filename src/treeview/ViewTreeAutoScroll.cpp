// Scrolling by itself: near the edges while a rubber band or a drag runs, and
// while panning with the middle button (scroll timer 4); expanding the node
// under a drag (timer 1).

#include <algorithm>
#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Mouse.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"

// Panning scrolls even without toAutoScroll; a rubber band or drag needs the option. Dragging a
// header column or the header height blocks both.
bool TBaseViewTree::AutoScrollAllowed() {
    const bool headerTracking = header_ && (header_->States().Contains(hsColumnWidthTracking) ||
                                            header_->States().Contains(hsHeightTracking));
    return (HasOption(toAutoScroll) || Panning()) && !headerTracking &&
           (states_.Contains(tsDrawSelPending) || states_.Contains(tsDrawSelecting) ||
            states_.Contains(tsVCLDragging) || Panning());
}

// Panning compares the cursor with the point of the click, otherwise with the edges of the window.
// Opposite edges can both be reported when the window is lower or narrower than two zones.
TAutoScrollBits TBaseViewTree::ScrollDirectionsAt(int x, int y) {
    TAutoScrollBits directions = 0;
    if (Panning()) {
        if (x < lastClickPos_.X - kPanningDeadZone) directions |= kScrollLeft;
        if (x > lastClickPos_.X + kPanningDeadZone) directions |= kScrollRight;
        if (y < lastClickPos_.Y - kPanningDeadZone) directions |= kScrollUp;
        if (y > lastClickPos_.Y + kPanningDeadZone) directions |= kScrollDown;
        return directions;
    }
    // Edge zones one row high; the first period of the scroll timer is the wait in the zone.
    const int zone = int(defaultNodeHeight_);
    // An edge counts only while there is something left to scroll to. Offsets run from 0 downwards
    // in Y, so with a height of 300, a range of 1000 and offsetY_ -700 the bottom is reached and
    // down is not reported.
    if (x < zone && EffectiveOffsetX() != 0) directions |= kScrollLeft;
    if (ClientWidth() + EffectiveOffsetX() < rangeX_ && x > ClientWidth() - zone) directions |= kScrollRight;
    if (y < zone && offsetY_ != 0) directions |= kScrollUp;
    if (ClientHeight() - offsetY_ < rangeY_ && y > ClientHeight() - zone) directions |= kScrollDown;
    return directions;
}

void TBaseViewTree::AutoScrollAt(int x, int y) {
    scrollDirections_ = ScrollDirectionsAt(x, y);
    // While panning only the directions are refreshed; the timer is neither started nor stopped
    // here.
    if (Panning()) return;
    if (!scrollDirections_) {
        // Leaving the zone drops a pending wait as well, so coming back starts the full delay
        // again.
        StopAutoScroll();
    } else if (!states_.Contains(tsScrollPending) && !states_.Contains(tsScrolling)) {
        ChangeTreeState({tsScrollPending}, {});
        StartTreeTimer(kScrollTimer, autoScrollDelay_);
    }
}

void TBaseViewTree::StopAutoScroll() {
    KillTreeTimer(kScrollTimer);
    ChangeTreeState({}, {tsScrollPending, tsScrolling});
}

// The first tick ends the waiting phase: the timer is set from the delay to the shorter-term
// repeat interval and the state goes from pending to scrolling. That tick already scrolls.
void TBaseViewTree::AutoScrollTimerFired() {
    if (states_.Contains(tsScrollPending)) {
        Application().CancelHint();
        StartTreeTimer(kScrollTimer, autoScrollInterval_);
        ChangeTreeState({tsScrolling}, {tsScrollPending});
    }
    TimedScrollStep();
}

// Works out one step from scrollDirections_ and the present cursor position, scrolls, then brings
// the rubber band up to date. Positive deltas move the content down and right, which shows what
// lies above and to the left.
void TBaseViewTree::TimedScrollStep() {
    const TPoint p = ScreenToClient(Mouse().CursorPos());
    const TRect client = ClientRect();
    const bool inside = client.Contains(p);
    const bool banding = states_.Contains(tsDrawSelPending) || states_.Contains(tsDrawSelecting);
    // A plain drag outside the window skips this tick but leaves the timer running, so scrolling
    // resumes when the cursor returns. A rubber band goes on scrolling outside.
    if (!banding && !inside && !Panning()) return;
    // The limit keeps a step inside the window from passing over rows that were never shown when
    // the increment exceeds the window height.
    const int lineY = std::min(scrollBarOptions_->VerticalIncrement(), ClientHeight());
    const int lineX = scrollBarOptions_->HorizontalIncrement();
    int deltaX = 0, deltaY = 0;
    if (scrollDirections_ & kScrollUp) {
        // Panning speed is the distance beyond the dead zone: a cursor 12 pixels past it moves the
        // content by 12. Otherwise a step is one increment inside the window, and outside it grows
        // with the distance, so 5 pixels above the top gives 5 increments.
        deltaY = Panning() ? lastClickPos_.Y - p.Y - kPanningDeadZone
                           : lineY * (inside ? 1 : std::abs(client.Top - p.Y));
        // The end is tested with the offset before this step, so a direction is dropped on the
        // tick after the end was reached.
        if (offsetY_ == 0) scrollDirections_ &= ~kScrollUp;
    }
    if (scrollDirections_ & kScrollDown) {
        deltaY = Panning() ? lastClickPos_.Y - p.Y + kPanningDeadZone
                           : -lineY * (inside ? 1 : std::abs(p.Y - client.Bottom));
        if (ClientHeight() - offsetY_ == rangeY_) scrollDirections_ &= ~kScrollDown;
    }
    if (scrollDirections_ & kScrollLeft) {
        deltaX = Panning() ? lastClickPos_.X - p.X - kPanningDeadZone
                           : lineX * (inside ? 1 : std::abs(client.Left - p.X));
        if (EffectiveOffsetX() == 0) scrollDirections_ &= ~kScrollLeft;
    }
    if (scrollDirections_ & kScrollRight) {
        deltaX = Panning() ? lastClickPos_.X - p.X + kPanningDeadZone
                           : -lineX * (inside ? 1 : std::abs(p.X - client.Right));
        if (ClientWidth() + EffectiveOffsetX() == rangeX_) scrollDirections_ &= ~kScrollRight;
    }
    // The horizontal deltas were worked out for left-to-right, so the sign turns around for
    // right-to-left trees.
    if (BiDiMode() != bdLeftToRight) deltaX = -deltaX;

    if (deltaX != 0 || deltaY != 0) SetScrollOffsets({offsetX_ + deltaX, offsetY_ + deltaY}, {scrRepaintHeader,
                                                     scrRepaintScrollBars, scrScrollClientArea, scrUpdateNCArea});
    // HandleDrawSelection runs only if UpdateBandRect returned true, and its result is what
    // InvalidateBand receives.
    if (states_.Contains(tsDrawSelecting)) InvalidateBand(UpdateBandRect(p.X, p.Y) && HandleDrawSelection(p.X));
    UpdateWindow(Handle());
    // With no direction left the timer has nothing to do. Panning keeps it, as the next mouse move
    // can set a direction again.
    if (!scrollDirections_ && !Panning()) StopAutoScroll();
}

// Fires once per start, because the timer is killed first. A missing drop target, a node without
// children or one already expanded is left alone; the last check matters because ToggleExpanded
// would collapse it.
void TBaseViewTree::AutoExpandTimerFired() {
    KillTreeTimer(kExpandTimer);
    PViewNode node = dropTargetNode_;
    if (!node || !node->states.Contains(nsHasChildren) || node->states.Contains(nsExpanded)) return;
    ToggleExpanded(node);
    UpdateWindow(Handle());
}
