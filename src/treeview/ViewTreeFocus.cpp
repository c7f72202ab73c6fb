// Focus changes, WM_CANCELMODE and WM_CONTEXTMENU: whatever gesture was under
// way (a pending clear, check or edit, a type-ahead search, the timers of
// scrolling, expanding and editing) ends, so nothing half-finished survives.

#include "platform/ui/Application.h"
#include "treeview/BaseViewTree.h"

void TBaseViewTree::StopGestureTimers() {
    Application().CancelHint();
    EndWheelPan();
    for (UINT_PTR timer : {kExpandTimer, kEditTimer, kHeaderTimer, kScrollTimer}) KillTreeTimer(timer);
    StopIncrementalSearch();
}

void TBaseViewTree::WMSetFocus(TMessage& message) {
    InheritedMessage(message);
    if (!(selection_.empty() && HasOption(toGhostedIfUnfocused))) Invalidate();
}

void TBaseViewTree::WMKillFocus(TMessage& message) {
    InheritedMessage(message);
    StopGestureTimers();
    if (checkNode_) CancelPendingCheck();
    ChangeTreeState({}, {tsEditPending, tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching,
                         tsIncrementalSearchPending, tsLeftButtonDown, tsMiddleButtonDown, tsOLEDragPending,
                         tsRightButtonDown, tsScrolling, tsScrollPending, tsVCLDragPending});
    // The ghosted look without a selection changes only the focused row.
    if (selection_.empty() && HasOption(toGhostedIfUnfocused)) {
        if (focusedNode_) InvalidateRow(focusedNode_);
    } else {
        Invalidate();
    }
}

void TBaseViewTree::WMCancelMode(TMessage& message) {
    StopGestureTimers();
    if (checkNode_) CancelPendingCheck();
    ChangeTreeState({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                         tsIncrementalSearchPending, tsOLEDragPending, tsVCLDragPending});
    InheritedMessage(message);
}

void TBaseViewTree::WMContextMenu(TMessage& message) {
    EndWheelPan();
    ChangeTreeState({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending});
    if (!states_.Contains(tsPopupMenuShown)) InheritedMessage(message);
}
