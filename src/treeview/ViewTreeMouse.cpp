// The tree's mouse buttons: what a press, a release and a double click do to
// focus, selection, check boxes, expansion, node heights and the rubber band,
// and the node's popup menu on a right click.

#include "platform/ui/Application.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Menus.h"
#include "platform/win/User.h"
#include "treeview/BaseViewTree.h"


// Turns button messages into tree gestures. The button handlers record the button in states_, run
// the inherited handling and pass a fresh hit test to the shared ProcessMouseDown, ProcessMouseUp
// or ProcessMouseDoubleClick; the right and middle buttons get there only with their click-select
// options set. A press often just arms a pending state, such as a check, a clearance, an edit or a
// rubber band, and the release or a later mouse move completes or drops it. The flags in states_
// link these steps, so a path that skips ProcessMouseUp also skips its cleanup.
TTreeHitInfo TBaseViewTree::HitTestAt(TMessage& message) {
    const TWMMouse mouse(message);
    TTreeHitInfo hitInfo;
    HitTest(mouse.XPos(), mouse.YPos(), hitInfo);
    return hitInfo;
}

void TBaseViewTree::WMLButtonDown(TMessage& message) {
    ChangeTreeState({tsLeftButtonDown}, {});
    InheritedMessage(message);
    ProcessMouseDown(message, HitTestAt(message));
}

// The tracking flags go first, so a height drag ends with this release and later moves no longer
// resize the row. The inherited handling comes last here, whereas the press runs it first.
void TBaseViewTree::WMLButtonUp(TMessage& message) {
    ChangeTreeState({}, {tsLeftButtonDown, tsNodeHeightTracking, tsNodeHeightTrackPending});
    ProcessMouseUp(message, HitTestAt(message));
    InheritedMessage(message);
}

// Windows sends this message in place of the second WM_LBUTTONDOWN, so ProcessMouseDown does not
// run for that press.
void TBaseViewTree::WMLButtonDblClk(TMessage& message) {
    ChangeTreeState({tsLeftDblClick}, {});
    InheritedMessage(message);
    ProcessMouseDoubleClick(message, HitTestAt(message));
    ChangeTreeState({}, {tsLeftDblClick});
}

void TBaseViewTree::WMRButtonDown(TMessage& message) {
    ChangeTreeState({tsRightButtonDown}, {});
    // The flag is already set on this early return; WMRButtonUp clears it ahead of its own
    // HeaderBusy test, so the pair stays balanced.
    if (HeaderBusy()) return;
    InheritedMessage(message);
    if (HasOption(toRightClickSelect)) ProcessMouseDown(message, HitTestAt(message));
}

void TBaseViewTree::WMRButtonUp(TMessage& message) {
    ChangeTreeState({}, {tsRightButtonDown, tsPopupMenuShown});
    if (HeaderBusy()) return;
    Application().CancelHint();
    // With a menu assigned to the tree, the inherited call below opens it, so the rubber band is
    // dropped first. Otherwise ProcessMouseUp ends the band, provided toRightClickSelect is set.
    if ((states_.Contains(tsDrawSelPending) || states_.Contains(tsDrawSelecting)) && PopupMenu()) {
        ChangeTreeState({}, {tsDrawSelPending, tsDrawSelecting});
        Invalidate();
    }
    // The default handling raises WM_CONTEXTMENU: OnContextPopup, then the tree's PopupMenu.
    InheritedMessage(message);
    const TTreeHitInfo hitInfo = HitTestAt(message);
    if (HasOption(toRightClickSelect)) ProcessMouseUp(message, hitInfo);
    if (!PopupMenu()) ShowNodePopup(hitInfo.hitNode, hitInfo.hitColumn, TWMMouse(message).Pos());
}

void TBaseViewTree::WMRButtonDblClk(TMessage& message) {
    ChangeTreeState({tsRightDblClick}, {});
    InheritedMessage(message);
    if (HasOption(toRightClickSelect)) ProcessMouseDoubleClick(message, HitTestAt(message));
    ChangeTreeState({}, {tsRightDblClick});
}

void TBaseViewTree::WMMButtonDown(TMessage& message) {
    ChangeTreeState({tsMiddleButtonDown}, {});
    if (HeaderBusy()) return;
    InheritedMessage(message);
    // Panning starts only if the content exceeds the client area in some direction: a range of 500
    // by 300 in a 400 by 400 window qualifies by its width. The stored click position lets
    // MouseMove tell a held drag from a plain click.
    if (HasOption(toWheelPanning) && !Panning() && (rangeX_ > ClientWidth() || rangeY_ > ClientHeight())) {
        lastClickPos_ = TWMMouse(message).Pos();
        BeginWheelPan(lastClickPos_);
        return;
    }
    EndWheelPan();
    if (HasOption(toMiddleClickSelect)) ProcessMouseDown(message, HitTestAt(message));
}

void TBaseViewTree::WMMButtonUp(TMessage& message) {
    ChangeTreeState({}, {tsMiddleButtonDown});
    if (Panning()) {
        // A click without a move keeps scrolling until the next click; a held button pans until released.
        if (states_.Contains(tsWheelScrolling)) ChangeTreeState({}, {tsWheelPanning});
        else EndWheelPan();
        return;
    }
    if (HeaderBusy()) return;
    InheritedMessage(message);
    if (HasOption(toMiddleClickSelect)) ProcessMouseUp(message, HitTestAt(message));
}

void TBaseViewTree::WMMButtonDblClk(TMessage& message) {
    ChangeTreeState({tsMiddleDblClick}, {});
    InheritedMessage(message);
    if (HasOption(toMiddleClickSelect)) ProcessMouseDoubleClick(message, HitTestAt(message));
    ChangeTreeState({}, {tsMiddleDblClick});
}

// Shared by the press, the double click and the cursor choice, so the split cursor and the resize
// follow one rule. The null test matters because callers pass in the result of
// PreviousVisibleNode.
bool TBaseViewTree::CanSplitterResizeNode(PViewNode node, TColumnIndex column) const {
    return HasOption(toNodeHeightResize) && node && node != root_ && HasHeaderColumns() &&
           header_->Columns()->IsValidColumn(column) && header_->Columns()->Items(column)->Options().Contains(coFixed);
}

// First half of a check click: stores the target state and shows the pressed look, which
// ProcessMouseUp later commits or undoes. A disabled node, a check already pending or a refusal by
// CheckingAllowed leaves everything as it was.
void TBaseViewTree::StartMouseCheck(PViewNode node) {
    if (states_.Contains(tsMouseCheckPending) || states_.Contains(tsKeyCheckPending) ||
        node->states.Contains(nsDisabled))
        return;
    // Must be worked out before checkState is overwritten with its pressed variant below.
    TCheckState newState = NextCheckState(node->checkType, node->checkState);
    if (!CheckingAllowed(node, newState)) return;
    ChangeTreeState({tsMouseCheckPending}, {});
    checkNode_ = node;
    pendingCheckState_ = newState;
    node->checkState = PressedCheckState(node->checkState);
    InvalidateRow(node);
}

// Tries the meanings of a press in order: end a pan, close an editor, resize, expand, check, and
// after those selection, rubber band, focus and drag. The early cases return, so starting a resize
// or toggling a node leaves the selection alone.
void TBaseViewTree::ProcessMouseDown(TMessage& message, TTreeHitInfo hitInfo) {
    if (Panning()) {
        EndWheelPan();
        return;
    }
    if (states_.Contains(tsEditPending)) {
        KillTreeTimer(kEditTimer);
        ChangeTreeState({}, {tsEditPending});
    }
    if (states_.Contains(tsEditing) && !CommitNodeEdit()) return;
    const TWMMouse mouse(message);
    if (!Focused() && CanFocus()) {
        ::SetFocus(Handle());
        // Taking the focus runs focus handlers at once, and these may scroll or alter the tree, so
        // the hit test is repeated before at and node are bound.
        HitTest(mouse.XPos(), mouse.YPos(), hitInfo);
    }
    if (header_) header_->Columns()->SetClickIndex(hitInfo.hitColumn);

    const THitPositions& at = hitInfo.hitPositions;
    PViewNode node = hitInfo.hitNode;
    bool newColumn = false;
    TColumnIndex column = focusedColumn_;
    if (at.Contains(hpOnItemLabel) || HasOption(toFullRowSelect) || HasOption(toGridExtensions)) {
        newColumn = focusedColumn_ != hitInfo.hitColumn;
        column = HasOption(toExtendedFocus) ? hitInfo.hitColumn : MainColumn();
    }
    // With toExtendedFocus, focusedColumn_ 1 and a click in column 3, column is 3 at this point;
    // if column 3 may not take focus, it falls back to 1 and newColumn to false.
    if (newColumn && !ColumnCanTakeFocus(column)) {
        newColumn = false;
        column = focusedColumn_;
    }

    // Button bits are masked out and Alt is split off, so an Alt click counts as having no
    // modifiers. Alt instead makes labelHit and cellHit false, which lets a rubber band begin on
    // top of a label.
    TShiftState shift = KeysToShiftState(mouse.Keys()) * TShiftState{ssShift, ssCtrl, ssAlt};
    const bool altPressed = shift.Contains(ssAlt);
    shift.Exclude(ssAlt);
    const bool noModifiers = shift.IsEmpty();
    const bool multiSelect = HasOption(toMultiSelect);
    const bool fullRowDrag = HasOption(toFullRowDrag);
    const bool labelHit = !altPressed && !HasOption(toSimpleDrawSelection) &&
                          (at.Contains(hpOnItemLabel) || at.Contains(hpOnNormalIcon));
    const bool cellHit = !altPressed && !labelHit && node && !at.Contains(hpOnItemButton) &&
                         !at.Contains(hpOnItemCheckbox) &&
                         (HasOption(toFullRowSelect) || (HasOption(toGridExtensions) && hitInfo.hitColumn >= 0));
    const bool anyHit = labelHit || cellHit;
    const bool nodeSelected = anyHit && node->states.Contains(nsSelected);
    bool autoDrag = (DragMode() == dmAutomatic || Dragging()) && (!cellHit || fullRowDrag);
    if (node && !autoDrag && DragMode() == dmManual)
        autoDrag = DoDragAllowed(node, column) && (!cellHit || fullRowDrag);

    if (message.Msg == WM_LBUTTONDOWN && at.Contains(hpOnItem) &&
        (at.Contains(hpUpperSplitter) || at.Contains(hpLowerSplitter))) {
        // The upper splitter of a row is the lower edge of the row above, so the height to change
        // belongs to the previous visible node.
        PViewNode tracked = at.Contains(hpUpperSplitter) ? PreviousVisibleNode(node) : node;
        if (CanSplitterResizeNode(tracked, hitInfo.hitColumn)) {
            heightTrackNode_ = tracked;
            heightTrackColumn_ = hitInfo.hitColumn;
            const TRect r = DisplayRect(tracked, heightTrackColumn_, false);
            heightTrackPoint_ = TPoint{r.Left, r.Top};
            ChangeTreeState({tsNodeHeightTrackPending}, {});
            return;
        }
    }
    if (at.Contains(hpOnItemButton) && node->states.Contains(nsHasChildren)) {
        ToggleExpanded(node);
        return;
    }
    if (at.Contains(hpOnItemCheckbox)) {
        if (mouse.Keys() & MK_LBUTTON) StartMouseCheck(node);
        return;
    }
    if ((root_->childCount > 0 && noModifiers) || selection_.empty()) {
        PViewNode levelNode = node ? node : LastVisibleNode();
        if (levelNode) selectionLevel_ = int(NodeLevel(levelNode));
    }
    // A press on a selected node may begin a drag, so clearing waits for the release and the drag
    // still finds the whole selection.
    if (multiSelect && noModifiers && anyHit && autoDrag && nodeSelected && !selectionLocked_)
        ChangeTreeState({tsClearPending}, {});

    // If a drag is possible, or a right press will bring up a menu, a selected node keeps the
    // selection as it is.
    const bool canClear =
        !autoDrag && (!states_.Contains(tsRightButtonDown) || !NodeHasPopupMenu(node, hitInfo.hitColumn, mouse.Pos()));
    if (!selectionLocked_ && ((!(anyHit || fullRowDrag) && multiSelect && noModifiers) ||
                              (anyHit && (!nodeSelected || canClear) && (noModifiers || !multiSelect)))) {
        // Within one press the two exclude each other: the pending case needs autoDrag and a
        // selected node, while here a selected node requires canClear, which rules out autoDrag.
        RTL_ASSERT(!states_.Contains(tsClearPending), "Pending and direct clearance are mutual exclusive!");
        if (nodeSelected || (altPressed && node && hitInfo.hitColumn == MainColumn() && !at.Contains(hpNowhere))) {
            // When the hit node was already selected, clearing and reinserting it alters the
            // result only if others were selected too: a selection of 1 sends no notification, one
            // of 3 does.
            const bool severalSelected = selection_.size() > 1;
            EmptySelection();
            InsertIntoSelection(&node, 1, true);
            if (severalSelected) {
                Invalidate();
                NotifyChange(nullptr);
            }
        } else {
            DeselectAll();
        }
    }
    // nodeSelected dates from before the selection work, so a first click selects and a later one
    // on the same cell arms the edit.
    if (Focused() && (at.Contains(hpOnItemLabel) || (HasOption(toGridExtensions) && at.Contains(hpOnItem))) &&
        nodeSelected && !newColumn && noModifiers)
        ChangeTreeState({tsEditPending}, {});

    if (!HasOption(toDisableDrawSelection) && !labelHit && !fullRowDrag && multiSelect) {
        SetCapture(Handle());
        ChangeTreeState({tsDrawSelPending}, {});
        drawSelShift_ = shift;
        // The band is kept in content coordinates, independent of scrolling: with offsetY_ at
        // -100, a press at y 20 is stored as 120.
        const TPoint p{mouse.XPos() + EffectiveOffsetX(), mouse.YPos() - offsetY_};
        newSelRect_ = TRect{p.X, p.Y, p.X, p.Y};
        lastSelRect_ = TRect{};
        SetDrawSelectionRect(newSelRect_);
        if (!cellHit || at.Contains(hpNowhere)) return;
    }
    lastClickPos_ = mouse.Pos();

    // DoFocusChanging can veto the move, and the selection steps below are then skipped with it.
    if (anyHit && DoFocusChanging(focusedNode_, node, focusedColumn_, column)) {
        if (newColumn) {
            InvalidateRow(focusedNode_);
            focusedColumn_ = column;
        }
        const bool newNode = focusedNode_ != node;
        if (newNode) FocusNode(node, false);
        if (multiSelect && !noModifiers) {
            HandleClickSelection(node, shift, autoDrag);
        } else {
            if (noModifiers) rangeAnchor_ = node;
            if (!node->states.Contains(nsSelected)) SelectNode(node);
        }
        if (newNode || newColumn) {
            BringIntoView(focusedNode_, HasOption(toCenterScrollIntoView), !HasOption(toDisableAutoscrollOnFocus));
            DoFocusChange(focusedNode_, focusedColumn_);
        }
    }
    // A framework drag starts here, an OLE drag once the mouse moves beyond the threshold.
    if (autoDrag && anyHit &&
        (states_.Contains(tsLeftButtonDown) || states_.Contains(tsRightButtonDown) ||
         states_.Contains(tsMiddleButtonDown)))
        BeginDrag(false);
}

// Applies a modified click once the focus is on node: Shift works on the range from rangeAnchor_
// to node, Ctrl alone flips the one node.
void TBaseViewTree::HandleClickSelection(PViewNode node, TShiftState shift, bool dragPending) {
    if (shift.Contains(ssCtrl)) {
        if (shift.Contains(ssShift)) {
            SelectRange(rangeAnchor_, node, true);
        } else {
            if (!HasOption(toSiblingSelectConstraint)) rangeAnchor_ = node;
            // If a drag may follow, the flip is left to ProcessMouseUp, so a Ctrl drag starts with
            // the selection untouched.
            if (dragPending) ChangeTreeState({tsToggleFocusedSelection}, {});
            else if (node->states.Contains(nsSelected)) DeselectNode(node);
            else SelectNode(node);
        }
        Invalidate();
    } else if (shift.Contains(ssShift)) {
        if (!rangeAnchor_) rangeAnchor_ = root_->firstChild;
        if (rangeAnchor_) {
            SelectRange(rangeAnchor_, node, false);
            Invalidate();
        }
    } else {
        if (!node->states.Contains(nsSelected)) SelectNode(node);
        rangeAnchor_ = node;
    }
}

// Finishes what the press armed. Pending selection changes are settled before their flags are
// cleared; check, column click and edit follow.
void TBaseViewTree::ProcessMouseUp(TMessage& message, const TTreeHitInfo& hitInfo) {
    if (GetCapture() == Handle()) ReleaseCapture();
    if (states_.Contains(tsVCLDragPending)) return;
    if (states_.Contains(tsDrawSelPending) || states_.Contains(tsDrawSelecting)) EndDrawSelection();
    if (states_.Contains(tsClearPending)) {
        // Read before DeselectAll, which clears the very flag being tested.
        const bool reselect = focusedNode_ && focusedNode_->states.Contains(nsSelected);
        DeselectAll();
        if (reselect) SelectNode(focusedNode_);
    }
    PViewNode node = hitInfo.hitNode;
    // The flip postponed by HandleClickSelection counts only if the release is on the focused
    // node.
    if (states_.Contains(tsToggleFocusedSelection) && node && node == focusedNode_) {
        if (node->states.Contains(nsSelected)) DeselectNode(node);
        else SelectNode(node);
        InvalidateRow(node);
    }
    ChangeTreeState({}, {tsOLEDragPending, tsOLEDragging, tsClearPending, tsDrawSelPending, tsToggleFocusedSelection,
                         tsScrollPending, tsScrolling});
    KillTreeTimer(kScrollTimer);
    if (states_.Contains(tsMouseCheckPending)) {
        ChangeTreeState({}, {tsMouseCheckPending});
        PViewNode checked = checkNode_;
        checkNode_ = nullptr;
        // The release has to be on the same node's item, though not on the box itself; elsewhere
        // the pressed look is undone.
        if (node == checked && hitInfo.hitPositions.Contains(hpOnItem)) CheckClick(checked, pendingCheckState_);
        else checked->checkState = UnpressedCheckState(checked->checkState);
        InvalidateRow(checked);
    }
    if (header_) {
        const TColumnIndex clicked = header_->Columns()->ClickIndex();
        // ClickIndex was set by the press, so pressing in column 2 and releasing in column 3 gives
        // no column click.
        if (clicked >= 0 && clicked == hitInfo.hitColumn)
            DoColumnClick(clicked, KeysToShiftState(TWMMouse(message).Keys()));
    }
    if (states_.Contains(tsEditPending)) {
        // The second click on the focused node's item waits for timer 2.
        if (hitInfo.hitNode == focusedNode_ && hitInfo.hitPositions.Contains(hpOnItem) &&
            HasOption(toEditOnClick) && EditAllowed(focusedNode_, focusedColumn_))
            MakeEditPending();
        else
            ChangeTreeState({}, {tsEditPending});
    }
}

void TBaseViewTree::ProcessMouseDoubleClick(TMessage& message, const TTreeHitInfo& hitInfo) {
    // Sampled before CommitNodeEdit, so a double click that closes an editor does not open
    // another.
    const bool mayEdit = !states_.Contains(tsEditing) && HasOption(toEditOnDblClick);
    if (states_.Contains(tsEditPending)) {
        KillTreeTimer(kEditTimer);
        ChangeTreeState({}, {tsEditPending});
    }
    if (states_.Contains(tsEditing) && !CommitNodeEdit()) return;
    const TWMMouse mouse(message);
    if (header_ && hitInfo.hitColumn == header_->Columns()->ClickIndex())
        DoColumnDblClick(hitInfo.hitColumn, KeysToShiftState(mouse.Keys()));
    PViewNode node = hitInfo.hitNode;
    if (node) InvalidateRow(node);
    const THitPositions& at = hitInfo.hitPositions;
    if (at.Contains(hpOnItem) && (at.Contains(hpUpperSplitter) || at.Contains(hpLowerSplitter))) {
        PViewNode tracked = at.Contains(hpUpperSplitter) ? PreviousVisibleNode(node) : node;
        if (CanSplitterResizeNode(tracked, hitInfo.hitColumn) && HasOption(toNodeHeightDblClickResize)) {
            // The callback can refuse the reset to the default height; the double click is used up
            // either way.
            if (DoNodeHeightDblClickResize(tracked, hitInfo.hitColumn, KeysToShiftState(mouse.Keys()), mouse.Pos()))
                ChangeNodeHeight(tracked, defaultNodeHeight_);
            return;
        }
    }
    if (at.Contains(hpOnItemCheckbox)) {
        // A fast second click on a box arrives as a double click, so the check is armed here and
        // the next release completes it.
        StartMouseCheck(node);
        return;
    }
    const bool toggles = at.Contains(hpOnItemButton) ||
                         (HasOption(toToggleOnDblClick) &&
                          (at.Contains(hpOnItemLabel) || at.Contains(hpOnNormalIcon) || at.Contains(hpOnStateIcon) ||
                           (HasOption(toFullRowSelect) && node)));
    if (toggles && node) {
        ToggleExpanded(node);
        return;
    }
    if (mayEdit && node && node == focusedNode_ && hitInfo.hitColumn == focusedColumn_ &&
        EditAllowed(focusedNode_, focusedColumn_))
        MakeEditPending();
}

// DoGetPopupMenu is asked only if the tree has no menu of its own. ProcessMouseDown uses the
// answer to spare the selection on a right press.
bool TBaseViewTree::NodeHasPopupMenu(PViewNode node, TColumnIndex column, TPoint position) {
    return PopupMenu() || DoGetPopupMenu(node, column, position);
}

void TBaseViewTree::ShowNodePopup(PViewNode node, TColumnIndex column, TPoint position) {
    TPopupMenu* menu = DoGetPopupMenu(node, column, position);
    if (!menu) return;
    ChangeTreeState({tsPopupMenuShown}, {});
    // A pending edit timer could otherwise fire while the menu is open.
    KillTreeTimer(kEditTimer);
    menu->SetPopupComponent(this);
    const TPoint screen = ClientToScreen(position);
    menu->Popup(screen.X, screen.Y);
}
