// The pointer moving over the tree: node-height dragging, the rubber band,
// automatic scrolling, hot tracking, the pointer leaving, and the cursor shape.

#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Screen.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeGlobals.h"
#include "treeview/TreePaintState.h"

// Carries on the gestures that a button press armed and, when none is active, follows the node
// under the pointer. MouseMove tests the flags in states_ in order: a pending OLE drag, a height
// drag and a starting rubber band return early, while panning, hot tracking and a running band
// come after. Pending gestures turn active here, mostly after a threshold, so a still click never
// becomes a drag. Leaving the window clears the hover state, and WMSetCursor picks the cursor by
// the same splitter rule the press uses.
void TBaseViewTree::MouseMove(TShiftState shift, int x, int y) {
    if (states_.Contains(tsOLEDragPending) &&
        (std::abs(lastClickPos_.X - x) > dragThreshold_ || std::abs(lastClickPos_.Y - y) > dragThreshold_)) {
        RunOleDrag(lastClickPos_);
        return;
    }
    if (states_.Contains(tsNodeHeightTrackPending)) {
        StopGestureTimers();
        ChangeTreeState({tsNodeHeightTracking}, {tsScrollPending, tsScrolling, tsEditPending, tsOLEDragPending,
                                                 tsVCLDragPending, tsIncrementalSearching, tsNodeHeightTrackPending});
    }
    if (states_.Contains(tsDrawSelPending)) {
        if (!UpdateBandRect(x, y)) return;
        const int threshold = Mouse().DragThreshold();
        // With a threshold of 4, a 4 by 4 band still counts as a click, while one 5 wide and 0
        // high starts selecting. Width and height can be negative when dragging left or up, hence
        // std::abs.
        if (std::abs(newSelRect_.Width()) <= threshold && std::abs(newSelRect_.Height()) <= threshold) return;
        // The press left this clearance to the release; once a band starts, it is done at once so
        // that the band selects from an empty set.
        if (states_.Contains(tsClearPending)) {
            ChangeTreeState({}, {tsClearPending});
            DeselectAll();
        }
        ChangeTreeState({tsDrawSelecting}, {tsDrawSelPending});
        if (HasHeaderColumns()) focusedColumn_ = MainColumn();
        HandleDrawSelection(x);
        Invalidate();
        return;
    }
    if (states_.Contains(tsNodeHeightTracking)) {
        TrackNodeHeight(shift, y);
        return;
    }
    const int threshold = Mouse().DragThreshold();
    // Both flags set means the middle button has not yet moved. With a threshold of 4, going from
    // x 50 to 54 clears tsWheelScrolling, so WMMButtonUp ends the pan on release instead of
    // letting it scroll on.
    if (states_.Contains(tsWheelPanning) && states_.Contains(tsWheelScrolling) &&
        (std::abs(lastClickPos_.X - x) >= threshold || std::abs(lastClickPos_.Y - y) >= threshold))
        ChangeTreeState({}, {tsWheelScrolling});
    if (AutoScrollAllowed()) AutoScrollAt(x, y);
    if (Panning()) UpdatePanningCursor(x, y);
    if (!states_.Contains(tsDrawSelecting)) {
        TrackHotNode(x, y);
        TCustomControl::MouseMove(shift, x, y);
        return;
    }
    if (states_.Contains(tsScrolling) || !UpdateBandRect(x, y)) return;
    InvalidateBand(HandleDrawSelection(x));
    UpdateWindow(Handle());
}

// The callback can refuse the step or move the reference point. The height is the distance from
// that point to the pointer, at least 1: with the top at 100, y 130 gives 30 and y 90 gives 1.
void TBaseViewTree::TrackNodeHeight(TShiftState shift, int y) {
    TPoint trackPoint = heightTrackPoint_;
    if (!heightTrackNode_ || !DoNodeHeightTracking(heightTrackNode_, heightTrackColumn_, shift, trackPoint,
                                                   TPoint{0, y}))
        return;
    heightTrackPoint_ = trackPoint;
    ChangeNodeHeight(heightTrackNode_, uint32_t(std::max(y - heightTrackPoint_.Y, 1)));
    UpdateWindow(Handle());
}

void TBaseViewTree::TrackHotNode(int x, int y) {
    TTreeHitInfo hitInfo;
    HitTest(x, y, hitInfo);
    const THitPositions& at = hitInfo.hitPositions;
    const bool onContent = at.Contains(hpOnItemCheckbox) || at.Contains(hpOnItemLabel) ||
                           at.Contains(hpOnNormalIcon) || at.Contains(hpOnStateIcon) ||
                           (at.Contains(hpOnItemRight) && states_.Contains(tsUseExplorerTheme));
    PViewNode newHot = onContent || (HasOption(toFullRowSelect) && at.Contains(hpOnItem)) ? hitInfo.hitNode : nullptr;
    const bool repaints = HasOption(toHotTrack) || HasOption(toCheckSupport);
    if (newHot != hotNode_ || hitInfo.hitColumn != hotColumn_) {
        PViewNode old = hotNode_;
        // Called while hotNode_ still holds the old node. A change of column alone also counts as
        // a change.
        DoHotChange(old, newHot);
        if (old && repaints) InvalidateRow(old);
        hotNode_ = newHot;
        hotColumn_ = hitInfo.hitColumn;
    }
    const bool overButton = at.Contains(hpOnItemButtonExact) && HasOption(toHotTrack);
    TTreePaintState& paint = PaintState();
    if (hotNode_ && (paint.hotButton != overButton || repaints)) {
        paint.hotButton = overButton;
        InvalidateRow(hotNode_);
    }
}

void TBaseViewTree::CMMouseLeave(TMessage& message) {
    ChangeTreeState({}, {tsHint});
    lastHintRect_ = TRect();
    // A pan goes on scrolling while the pointer is outside the window.
    if (!Panning()) StopAutoScroll();
    if (hotNode_) {
        PViewNode old = hotNode_;
        DoHotChange(old, nullptr);
        if (HasOption(toHotTrack) || HasOption(toCheckSupport)) InvalidateRow(old);
        hotNode_ = nullptr;
    }
    if (header_) header_->Columns()->ForgetHoverAndDown();
    InheritedMessage(message);
}

void TBaseViewTree::WMSetCursor(TMessage& message) {
    if (Panning() && panningCursor_) {
        ::SetCursor(panningCursor_);
        message.Result = 1;
        return;
    }
    // WParam names the window under the pointer, so a child window such as an editor keeps its own
    // cursor handling.
    if (reinterpret_cast<HWND>(message.WParam) != Handle() || ComponentState().Contains(csDesigning) || Panning()) {
        InheritedMessage(message);
        return;
    }
    // An application-wide cursor, such as a wait cursor, takes precedence over the tree's choice.
    if (Screen().Cursor() != crDefault) {
        InheritedMessage(message);
        return;
    }
    // WM_SETCURSOR carries no coordinates, so the pointer position is fetched separately.
    const TPoint p = ScreenToClient(Mouse().CursorPos());
    TCursor cursor = Cursor();
    bool splitter = false;
    if (HasOption(toNodeHeightResize)) {
        TTreeHitInfo hitInfo;
        HitTest(p.X, p.Y, hitInfo);
        const THitPositions& at = hitInfo.hitPositions;
        if (at.Contains(hpOnItem) && (at.Contains(hpUpperSplitter) || at.Contains(hpLowerSplitter))) {
            PViewNode node = at.Contains(hpUpperSplitter) ? PreviousVisibleNode(hitInfo.hitNode) : hitInfo.hitNode;
            splitter = CanSplitterResizeNode(node, hitInfo.hitColumn);
        }
    }
    // A splitter outranks the hot cursor, which outranks the control's own; DoGetCursor is called
    // after that choice.
    if (splitter) cursor = crVertSplit;
    else if (HasOption(toHotTrack) && hotNode_ && hotCursor_ != crDefault) cursor = hotCursor_;
    DoGetCursor(cursor);
    ::SetCursor(Screen().Cursors(cursor));
    message.Result = 1;
}
