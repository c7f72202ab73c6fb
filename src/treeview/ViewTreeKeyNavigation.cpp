// Keyboard navigation: the arrows, Page Up and Page Down, Home and End, Tab and
// Backspace move the focus (or scroll, with Ctrl); Shift extends the selection
// of a multi-selection tree from the range anchor. The tree lays out left to
// right, so Left and Home always lead towards the start.

#include "platform/win/Constants.h"
#include "treeview/BaseViewTree.h"

namespace {

bool IsNavigationKey(uint16_t key) {
    switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
    }
}

// The flag alone is enough, so a node that is marked as having children but holds none yet can
// still be expanded.
bool HasChildRows(PViewNode node) { return node->childCount > 0 || node->states.Contains(nsHasChildren); }

} // namespace

// Works in two stages: the switch moves the focus or scrolls, then the code after it compares the
// focus with lastFocused and settles the selection once for all keys. The result tells whether the
// key belongs to navigation, not whether anything moved; false passes it on to HandleCommandKey.
bool TBaseViewTree::HandleNavigationKey(uint16_t key, TShiftState shift) {
    if (!IsNavigationKey(key)) return false;
    const bool ctrl = shift.Contains(ssCtrl);
    const bool modifier = !(shift * TShiftState{ssShift, ssCtrl, ssAlt}).IsEmpty();
    const bool multiSelect = HasOption(toMultiSelect);
    const bool extendSelection = shift.Contains(ssShift) && multiSelect && !states_.Contains(tsEditing);
    // These keys can jump over many rows, so the rows between the old and the new focus have to be
    // selected as a range. Up and Down pass one row at a time and do without it.
    bool rangeAdd = extendSelection && (key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME);
    // Read before the switch, because the selection may have shrunk by the time the repaint is
    // decided.
    const bool forceRepaint = rangeAdd || SelectedCount() > 1;
    // Without a modifier the old selection goes. In a multi-selection tree Shift, Ctrl or Alt
    // keeps it, but with toGridExtensions only combinations with Shift do; Backspace and Tab never
    // keep it.
    const bool clearSelection = !(modifier && (!HasOption(toGridExtensions) || shift.Contains(ssShift)) &&
                                  multiSelect && key != VK_BACK && key != VK_TAB);
    // With a modifier but no focus, the first visible row counts as the old focus, which gives a
    // range its starting point.
    PViewNode lastFocused = focusedNode_ ? focusedNode_ : modifier ? FirstVisibleNode() : nullptr;
    // Set before the switch, since the cases below compare rows with the anchor to tell whether
    // the selection grows or shrinks.
    if (!rangeAnchor_) rangeAnchor_ = FirstSelectedNode() ? FirstSelectedNode() : FirstNode();
    // Both comparisons are strict and answer false for a missing node, so an empty tree or a row
    // equal to the anchor deselects nothing.
    const auto after = [this](PViewNode node, PViewNode reference) {
        return node && reference && CompareWalkOrder(node, reference) > 0;
    };
    const auto before = [this](PViewNode node, PViewNode reference) {
        return node && reference && CompareWalkOrder(node, reference) < 0;
    };
    const auto columnStep = [this] {
        return HasHeaderColumns() ? header_->Columns()->AverageScrollableWidth() : int(indent_);
    };
    const bool gridFocus = HasOption(toExtendedFocus) && HasOption(toGridExtensions);

    switch (key) {
    case VK_BACK:
        // The key press itself searches nothing: the flag makes WMChar hand the character that
        // follows to ProcessSearchKey.
        if (states_.Contains(tsIncrementalSearching)) ChangeTreeState({tsIncrementalSearchPending}, {});
        else if (focusedNode_ && focusedNode_->parent != root_) SetFocusedNode(focusedNode_->parent);
        break;
    case VK_TAB:
        if (HasOption(toExtendedFocus) && HasHeaderColumns()) TabToNextCell(shift.Contains(ssShift));
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const bool down = key == VK_NEXT;
        // Offsets grow more negative towards the end: Ctrl+Page Down at offsetY_ -200 with a
        // client height of 300 asks for -500. The focus stays where it is.
        if (ctrl && shift.Contains(ssShift)) ScrollToOffsetX(offsetX_ + (down ? -1 : 1) * ClientWidth());
        else if (shift.Contains(ssShift)) PageColumns(down);
        else if (ctrl) ScrollToOffsetY(offsetY_ + (down ? -1 : 1) * ClientHeight());
        else PageNodes(down);
        break;
    }
    case VK_HOME:
    case VK_END:
        // False means that no column accepted the focus. Returning here leaves selection and
        // anchor as they were.
        if (!MoveToEdge(key == VK_HOME, shift)) return true;
        break;
    case VK_LEFT:
        if (ctrl) ScrollToOffsetX(offsetX_ + columnStep());
        else if (gridFocus) {
            const TColumnIndex column = header_->Columns()->PreviousVisibleColumn(focusedColumn_, true);
            if (column >= 0) FocusColumn(column);
        } else if (!focusedNode_) {
            SetFocusedNode(FirstVisibleNode());
        } else if (Expanded(focusedNode_) && HasChildRows(focusedNode_) && !modifier) {
            ToggleExpanded(focusedNode_);
        } else if (PViewNode parent = focusedNode_->parent; parent != root_) {
            if (extendSelection) {
                // Going to the parent skips the siblings above the node, so they are selected as a
                // range. From the first child nothing lies between.
                if (focusedNode_ != FirstChildNode(parent)) rangeAdd = true;
                else if (after(parent, rangeAnchor_)) DeselectNode(focusedNode_);
            }
            SetFocusedNode(parent);
        }
        break;
    case VK_RIGHT:
        if (ctrl) ScrollToOffsetX(offsetX_ - columnStep());
        else if (gridFocus) {
            const TColumnIndex column = header_->Columns()->NextVisibleColumn(focusedColumn_, true);
            if (column >= 0) FocusColumn(column);
        } else if (!focusedNode_) {
            SetFocusedNode(FirstVisibleNode());
        } else if (!Expanded(focusedNode_) && HasChildRows(focusedNode_) && !modifier) {
            ToggleExpanded(focusedNode_);
        } else if (PViewNode child = FirstVisibleChildNode(focusedNode_)) {
            if (extendSelection && before(child, rangeAnchor_)) DeselectNode(focusedNode_);
            SetFocusedNode(child);
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        // Without a focused row, Down enters at the first visible row and Up at the last.
        const bool down = key == VK_DOWN;
        if (ctrl) {
            ScrollToOffsetY(offsetY_ + (down ? -1 : 1) * int(defaultNodeHeight_));
            break;
        }
        PViewNode target = focusedNode_ ? (down ? NextVisibleNode(focusedNode_) : PreviousVisibleNode(focusedNode_))
                                        : (down ? FirstVisibleNode() : LastVisibleNode());
        // At either end of the tree the focus stays, but the code after the switch still runs and
        // can reduce the selection to this row.
        if (!target) {
            if (focusedNode_) InvalidateRow(focusedNode_);
            break;
        }
        // An open edit is committed before the focus leaves the row.
        if (states_.Contains(tsEditing)) CommitNodeEdit();
        // Moving back towards the anchor shrinks the selection by the row being left. With the
        // anchor at row 5 and the focus at row 8, Shift+Up deselects 8 and focuses 7; from row 5
        // itself nothing is deselected and row 4 is added.
        if (extendSelection && focusedNode_ &&
            (down ? before(lastFocused, rangeAnchor_) : after(lastFocused, rangeAnchor_)))
            DeselectNode(focusedNode_);
        if (focusedColumn_ < 0) focusedColumn_ = MainColumn();
        SetFocusedNode(target);
        break;
    }
    }

    const bool focusMoved = focusedNode_ != lastFocused;
    bool emptied = false;
    // Nothing is cleared when the focus stayed and exactly one node is selected. The clearing has
    // to precede the selecting below, or it would undo it.
    if (clearSelection && (focusMoved || SelectedCount() != 1)) {
        EmptySelection();
        emptied = true;
    }
    // With a modifier the anchor stays put, so that repeated Shift moves keep extending from the
    // same row.
    if (!modifier) {
        rangeAnchor_ = focusedNode_;
        selectionLevel_ = focusedNode_ ? int(NodeLevel(focusedNode_)) : -1;
    }
    if (rangeAdd && lastFocused && focusedNode_) SelectRange(lastFocused, focusedNode_, true);
    if ((emptied || focusMoved) && focusedNode_) SelectNode(focusedNode_);
    if (forceRepaint) Invalidate();
    return true;
}

// Tries cell after cell, crossing into the neighbouring row when the columns run out, until
// DoFocusChanging accepts one. When the rows run out too, the focus stays unchanged.
void TBaseViewTree::TabToNextCell(bool backwards) {
    const TViewTreeColumns* columns = header_->Columns();
    const auto step = [columns, backwards](TColumnIndex column) {
        return backwards ? columns->PreviousVisibleColumn(column, true) : columns->NextVisibleColumn(column, true);
    };
    PViewNode node = focusedNode_;
    TColumnIndex column = step(focusedColumn_);
    while (node) {
        if (column >= 0 && DoFocusChanging(focusedNode_, node, focusedColumn_, column)) {
            FocusCell(node, column);
            return;
        }
        if (column >= 0) column = step(column);
        if (column < 0) {
            node = backwards ? PreviousVisibleNode(node) : NextVisibleNode(node);
            column = backwards ? columns->LastVisibleColumn(true) : columns->FirstVisibleColumn(true);
        }
    }
}

void TBaseViewTree::PageNodes(bool down) {
    PViewNode node = focusedNode_;
    if (!node) {
        SetFocusedNode(down ? LastVisibleNode() : FirstVisibleNode());
        return;
    }
    // Whole rows of the client height: each step adds the height of the row passed.
    const int clientHeight = ClientHeight();
    int covered = 0;
    // With rows of 20 and a client height of 100 the walk stops at covered = 80, four rows on, so
    // the old and the new row fit on one page.
    for (PViewNode next; (next = down ? NextVisibleNode(node) : PreviousVisibleNode(node));) {
        if (covered + int(NodeHeight(node)) >= clientHeight) break;
        covered += int(NodeHeight(down ? node : next));
        node = next;
    }
    SetFocusedNode(node);
}

void TBaseViewTree::PageColumns(bool down) {
    if (!HasHeaderColumns()) return;
    const TViewTreeColumns* columns = header_->Columns();
    TColumnIndex column = focusedColumn_ == kInvalidColumn ? columns->FirstVisibleColumn() : focusedColumn_;
    if (!columns->IsValidColumn(column)) return;
    const int clientWidth = ClientWidth();
    // Fixed columns take up client width that the scrolling ones cannot use. With 50 fixed,
    // columns of 100 and a client width of 300, walked goes 50, 150, 250 and the focus moves two
    // columns.
    int walked = columns->VisibleFixedWidth();
    const auto step = [columns, down](TColumnIndex c) {
        return down ? columns->NextVisibleColumn(c) : columns->PreviousVisibleColumn(c);
    };
    for (TColumnIndex next; (next = step(column)) >= 0;) {
        if (columns->Items(next)->Fixed() || walked + columns->Items(column)->Width() >= clientWidth) break;
        walked += columns->Items(column)->Width();
        column = next;
    }
    FocusColumn(column);
}

bool TBaseViewTree::MoveToEdge(bool start, TShiftState shift) {
    PViewNode target = start ? FirstVisibleNode() : LastVisibleNode();
    TColumnIndex column = kNoColumn;
    if (HasHeaderColumns()) {
        const TViewTreeColumns* columns = header_->Columns();
        column = start ? columns->FirstVisibleColumn(true) : columns->LastVisibleColumn(true);
        // Columns that refuse the focus are skipped, from the edge inwards.
        while (column >= 0 && !DoFocusChanging(focusedNode_, target, focusedColumn_, column))
            column = start ? columns->NextVisibleColumn(column, true) : columns->PreviousVisibleColumn(column, true);
        if (column < 0) return false;
    }
    const bool grid = HasOption(toGridExtensions);
    // Ctrl alone only scrolls to the corner and leaves the focus, except with toGridExtensions.
    if (shift == TShiftState{ssCtrl} && !grid) {
        if (target) BringIntoView(target, HasOption(toCenterScrollIntoView), !HasOption(toDisableAutoscrollOnFocus));
        ScrollToOffsetX(start ? 0 : -rangeX_);
        return true;
    }
    // In a grid, Home and End stay in the row and change the column; Ctrl moves to the first or
    // last row as well. Without the grid option only the row changes.
    if (!grid || shift.Contains(ssCtrl)) SetFocusedNode(target);
    if (grid && !HasOption(toFullRowSelect) && column >= 0) FocusColumn(column);
    return true;
}
