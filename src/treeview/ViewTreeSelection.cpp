// The selection: an array of node addresses in ascending order (binary
// search for membership, one merge per batch); bit 0 of an entry marks a node
// to be dropped at the next pack. And the focused node and column.

#include <algorithm>

#include "treeview/BaseViewTree.h"

namespace {
// Keeps the set of selected nodes and the focused cell. Each selected node carries nsSelected and
// has its address in selection_, and the two must change together. Single changes go through
// SelectNode and DeselectNode; range operations collect nodes in tempNodeCache_ and add them as
// one batch through AddCachedNodesToSelection and InsertIntoSelection. Bulk removal marks entries
// with MarkForDeselection and needs a PackSelection afterwards, since until then the array is
// longer than the real selection. Bit 0 is free for the mark because node addresses are aligned.
constexpr uintptr_t kDeletionMark = 1;
uintptr_t AddressOf(PViewNode node) { return reinterpret_cast<uintptr_t>(node); }
} // namespace

PViewNode TBaseViewTree::SelectedNodeAt(int index) const noexcept {
    if (index < 0 || index >= int(selection_.size())) return nullptr;
    return reinterpret_cast<PViewNode>(selection_[index] & ~kDeletionMark);
}

// The search ignores the mark, so marked entries keep their place in the order, but the final test
// does not, so a marked node counts as absent. With entries 0x1000 and 0x2001, looking for 0x2000
// sets index to 1 and returns false. On false, index is where the address would belong, not a
// usable entry.
bool TBaseViewTree::LocateInSelection(PViewNode node, int& index) const {
    const uintptr_t address = AddressOf(node);
    auto it = std::lower_bound(selection_.begin(), selection_.end(), address,
                               [](uintptr_t entry, uintptr_t a) { return (entry & ~kDeletionMark) < a; });
    index = int(it - selection_.begin());
    return it != selection_.end() && *it == address;
}

// Returns -1 if there was nothing to pack, otherwise the number of entries left, which can be 0.
int TBaseViewTree::PackSelection() {
    if (selection_.empty()) return -1;
    std::erase_if(selection_, [](uintptr_t entry) { return entry & kDeletionMark; });
    return int(selection_.size());
}

// Adds the nodes in one merge and returns whether any was new. With forceInsert the constraints
// and the disabled state are ignored, and membership is looked up in the array instead of the
// flag, so nodes that already carry nsSelected without an entry still get one.
bool TBaseViewTree::InsertIntoSelection(const PViewNode* nodes, int count, bool forceInsert) {
    std::vector<PViewNode> added;
    added.reserve(count);
    if (!forceInsert) {
        // The first node of a batch sets the level, or below the anchor, that later nodes must
        // match.
        if (count > 0 && HasOption(toLevelSelectConstraint) && selectionLevel_ == -1) selectionLevel_ = int(NodeLevel(nodes[0]));
        if (count > 0 && HasOption(toSiblingSelectConstraint) && !rangeAnchor_) rangeAnchor_ = nodes[0];
    }
    for (int i = 0; i < count; ++i) {
        PViewNode node = nodes[i];
        if (!forceInsert) {
            if (node->states.Contains(nsSelected) || node->states.Contains(nsDisabled)) continue;
            if (HasOption(toLevelSelectConstraint) && int(NodeLevel(node)) != selectionLevel_) continue;
            if (HasOption(toSiblingSelectConstraint) && rangeAnchor_ && node->parent != rangeAnchor_->parent) continue;
        } else {
            int at;
            if (LocateInSelection(node, at)) continue;
        }
        // Setting the flag at once also skips a node that occurs twice in an unforced batch;
        // forced duplicates are dropped by std::unique below.
        node->states.Include(nsSelected);
        added.push_back(node);
    }
    if (added.empty()) return false;
    // Marked entries must go before the merge: a node marked and then selected again would
    // otherwise have two entries, and the merge compares raw values.
    PackSelection();
    // Nodes from the pool often come in address order already.
    const auto byAddress = [](PViewNode a, PViewNode b) { return AddressOf(a) < AddressOf(b); };
    if (!std::is_sorted(added.begin(), added.end(), byAddress)) std::sort(added.begin(), added.end(), byAddress);
    added.erase(std::unique(added.begin(), added.end()), added.end());
    // Merge from the back, so each old entry moves at most once.
    const std::size_t oldCount = selection_.size();
    selection_.resize(oldCount + added.size());
    std::size_t write = selection_.size(), old = oldCount, fresh = added.size();
    while (fresh > 0) {
        const uintptr_t candidate = AddressOf(added[fresh - 1]);
        // With old entries 10, 30, 50 and new ones 20, 40, the slots fill from the end as 50, 40,
        // 30, 20. The loop can stop when the new ones run out, because the remaining old entry 10
        // is already in place.
        if (old > 0 && selection_[old - 1] > candidate) selection_[--write] = selection_[--old];
        else selection_[--write] = candidate, --fresh;
    }
    return true;
}

void TBaseViewTree::SelectNode(PViewNode node) {
    if (selectionLocked_) return;
    RTL_ASSERT(node, "Node must not be nil!");
    PViewNode one[1] = {node};
    if (InsertIntoSelection(one, 1, false)) {
        InvalidateRow(node);
        NotifyChange(node);
    }
}

// A batch gives a single change notification: it names the node if the batch holds just one, and
// passes null for several.
void TBaseViewTree::SelectNodeBatch(const PViewNode* nodes, int count, bool forceInsert) {
    if (selectionLocked_ || count == 0) return;
    if (!InsertIntoSelection(nodes, count, forceInsert)) return;
    if (count == 1) {
        InvalidateRow(nodes[0]);
        NotifyChange(nodes[0]);
    } else {
        InvalidateWindow();
        NotifyChange(nullptr);
    }
}

void TBaseViewTree::DeselectNode(PViewNode node) {
    if (selectionLocked_) return;
    RTL_ASSERT(node, "Node must not be nil!");
    int index;
    if (!node->states.Contains(nsSelected) || !LocateInSelection(node, index)) return;
    node->states.Exclude(nsSelected);
    selection_.erase(selection_.begin() + index);
    // With nothing selected, the old anchor and level must not constrain the next selection.
    if (selection_.empty()) ResetAnchor();
    NotifyChange(node);
}

// Leaves the array's length and order alone, so a loop can drop many nodes and pay for one
// compaction. A node already marked is not found, so a second call does nothing. It does not check
// the lock, repaint or notify.
void TBaseViewTree::MarkForDeselection(PViewNode node) {
    int index;
    if (!LocateInSelection(node, index)) return;
    node->states.Exclude(nsSelected);
    selection_[index] |= kDeletionMark;
}

void TBaseViewTree::DeselectAll() {
    if (selectionLocked_ || selection_.empty() || Destroying()) return;
    InvalidateWindow();
    EmptySelection();
    NotifyChange(nullptr);
}

// The silent core of DeselectAll: no lock check, repaint or notification, so callers that select
// something right afterwards can report one change.
void TBaseViewTree::EmptySelection() {
    if (updateCount_ > 0) PackSelection();
    for (uintptr_t entry : selection_) reinterpret_cast<PViewNode>(entry & ~kDeletionMark)->states.Exclude(nsSelected);
    selection_.clear();
    // clear() alone would keep the memory of a large selection.
    selection_.shrink_to_fit();
    ResetAnchor();
    ChangeTreeState({}, {tsClearPending});
}

void TBaseViewTree::SetNodeSelected(PViewNode node, bool value) {
    if (selectionLocked_ || !node || node == root_ || node->states.Contains(nsSelected) == value) return;
    if (value) {
        if (!HasOption(toMultiSelect)) EmptySelection();
        // Must precede SelectNode: EmptySelection has set the anchor to the focused node, and
        // under toSiblingSelectConstraint a node with another parent would be rejected.
        if (selection_.empty()) rangeAnchor_ = node;
        SelectNode(node);
        MoveFocusedColumnToMain();
        if (!rangeAnchor_) rangeAnchor_ = node;
        lastSelectedNode_ = node;
    } else {
        DeselectNode(node);
        if (selection_.empty()) ResetAnchor();
    }
    if (Displayed(node)) InvalidateRow(node);
}

void TBaseViewTree::MoveFocusedColumnToMain() {
    if (!HasHeaderColumns() || MainColumn() < 0) return;
    const TViewTreeColumns* columns = header_->Columns();
    // A focused column that is still valid and visible is kept; the main column is only a
    // fallback, and itself needs to be visible and allow focus.
    if (columns->IsValidColumn(focusedColumn_) && columns->Items(focusedColumn_)->Visible()) return;
    const TViewTreeColumn* main = columns->Items(MainColumn());
    focusedColumn_ = main->Visible() && main->Options().Contains(coAllowFocus) ? MainColumn()
                                                                               : columns->FirstVisibleColumn(true);
}

void TBaseViewTree::SelectRange(PViewNode startNode, PViewNode endNode, bool addOnly) {
    RTL_ASSERT(endNode, "EndNode must not be nil!");
    if (selectionLocked_) return;
    // A start that is missing or not displayed is replaced by the visible node before it, or
    // failing that by the first visible one.
    if (!startNode || !Displayed(startNode)) {
        PViewNode previous = startNode ? PreviousVisibleNodeRaw(startNode) : nullptr;
        startNode = previous ? previous : FirstVisibleNodeRaw();
    }
    if (!startNode) return;
    if (CompareWalkOrder(startNode, endNode, true) > 0) std::swap(startNode, endNode);
    // EmptySelection resets the anchor, so it is saved here and restored at the end if it is still
    // selected.
    PViewNode anchor = rangeAnchor_;
    if (!addOnly) EmptySelection();
    tempNodeCache_.clear();
    // The walk only goes forward, hence the swap above. endNode has to be reachable by
    // NextVisibleNode, or the walk runs to the last visible node.
    for (PViewNode node = startNode; node; node = NextVisibleNode(node)) {
        CacheNodeForBatch(node);
        if (node == endNode) break;
    }
    AddCachedNodesToSelection();
    if (anchor && anchor->states.Contains(nsSelected)) rangeAnchor_ = anchor;
}

void TBaseViewTree::AddCachedNodesToSelection() {
    std::vector<PViewNode> nodes;
    // Taking the list out first leaves the member empty, so a change handler that fills the cache
    // again does not disturb the batch in progress.
    nodes.swap(tempNodeCache_);
    if (!nodes.empty()) SelectNodeBatch(nodes.data(), int(nodes.size()), false);
}

// Moves the end of a range selection from one node to another by flipping what lies between; the
// caller's two nodes are the old and new ends, in either order.
void TBaseViewTree::FlipRange(PViewNode startNode, PViewNode endNode) {
    RTL_ASSERT(endNode, "EndNode must not be nil!");
    if (selectionLocked_) return;
    if (!startNode) startNode = root_->firstChild;
    else if (!Displayed(startNode)) startNode = PreviousVisibleNodeRaw(startNode);
    if (!startNode) return;
    const int order = CompareWalkOrder(startNode, endNode, true);
    if (order == 0) return;
    if (order > 0) std::swap(startNode, endNode);
    PViewNode anchor = rangeAnchor_;
    tempNodeCache_.clear();
    for (PViewNode node = startNode; node; node = NextVisibleNode(node)) {
        const bool isEnd = node == startNode || node == endNode;
        bool flip = !isEnd;
        // An end flips only if it lies beyond the anchor on its own side. With the anchor at row
        // 3, going from 5 to 8 flips 6, 7 and 8, since 5 already belonged to the range; going back
        // from 8 to 5 flips the same rows off again.
        if (node == startNode && anchor && CompareWalkOrder(node, anchor, true) < 0) flip = true;
        if (node == endNode && anchor && CompareWalkOrder(node, anchor, true) > 0) flip = true;
        if (flip) {
            if (node->states.Contains(nsSelected)) MarkForDeselection(node);
            else CacheNodeForBatch(node);
        }
        if (node == endNode) break;
    }
    PackSelection();
    // When the range crosses the anchor, the loop has flipped the anchor off, so it is added back.
    // If it is already cached, InsertIntoSelection skips the duplicate.
    if (anchor && !anchor->states.Contains(nsSelected)) CacheNodeForBatch(anchor);
    AddCachedNodesToSelection();
}

void TBaseViewTree::DeselectRange(PViewNode startNode, PViewNode endNode) {
    RTL_ASSERT(endNode, "EndNode must not be nil!");
    if (selectionLocked_) return;
    if (!startNode || !Displayed(startNode)) {
        PViewNode previous = startNode ? PreviousVisibleNodeRaw(startNode) : nullptr;
        startNode = previous ? previous : root_->firstChild;
    }
    if (!startNode) return;
    if (CompareWalkOrder(startNode, endNode, true) > 0) std::swap(startNode, endNode);
    for (PViewNode node = startNode; node; node = NextVisibleNode(node)) {
        MarkForDeselection(node);
        if (node == endNode) break;
    }
    // One compaction serves all the nodes marked in the loop.
    PackSelection();
}

void TBaseViewTree::SelectEveryNode(bool visibleOnly) {
    if (selectionLocked_ || !HasOption(toMultiSelect)) return;
    tempNodeCache_.clear();
    tempNodeCache_.reserve(visibleOnly ? VisibleCount() : TotalCount());
    PViewNode node = visibleOnly ? FirstVisibleNode() : FirstNode(false);
    for (; node; node = visibleOnly ? NextVisibleNode(node) : NextNode(node)) {
        if (!node->states.Contains(nsSelected)) CacheNodeForBatch(node);
    }
    // The batch is not forced, so disabled nodes and those breaking a level or sibling constraint
    // stay unselected.
    AddCachedNodesToSelection();
    InvalidateWindow();
}

// The array is ordered by address, which says nothing about position in the tree, so this walks
// the tree and tests the flags. With resolve, selected descendants of a selected node are left
// out.
std::vector<PViewNode> TBaseViewTree::SelectionInTreeOrder(bool resolve) const {
    std::vector<PViewNode> result;
    if (selection_.empty()) return result;
    for (PViewNode node = FirstNodeRaw(false); node;) {
        if (node->states.Contains(nsSelected)) {
            result.push_back(node);
            if (resolve) {
                // Skip the subtree: its nodes are removed with their ancestor.
                while (node != root_ && !node->nextSibling) node = node->parent;
                node = node == root_ ? nullptr : node->nextSibling;
                continue;
            }
        }
        node = NextNodeRaw(node);
    }
    return result;
}

std::vector<PViewNode> TBaseViewTree::CutCopyNodesInTreeOrder(bool resolve) const {
    std::vector<PViewNode> result;
    // Cut or copied nodes are found by their flag alone, so the tree is walked even if there are
    // none.
    for (PViewNode node = FirstNodeRaw(false); node;) {
        if (node->states.Contains(nsCutOrCopy)) {
            result.push_back(node);
            if (resolve) {
                while (node != root_ && !node->nextSibling) node = node->parent;
                node = node == root_ ? nullptr : node->nextSibling;
                continue;
            }
        }
        node = NextNodeRaw(node);
    }
    return result;
}

void TBaseViewTree::DeleteSelection() {
    if (selection_.empty() || ReadOnly()) return;
    BeginTreeUpdate();
    try {
        // Resolved, because removing a node takes its subtree along and a selected descendant
        // would then be a dangling pointer.
        std::vector<PViewNode> nodes = SelectionInTreeOrder(true);
        for (std::size_t i = nodes.size(); i-- > 0;) {
            // Going backwards, siblings are renumbered only at the last removal of a run with the
            // same parent. For parents A, A, B the flags are true for B, false for the second A
            // node and true for the first.
            const bool reindex = i == 0 || nodes[i]->parent != nodes[i - 1]->parent;
            RemoveNode(nodes[i], reindex);
        }
    } catch (...) {
        // Keeps the update count balanced if a removal throws.
        EndTreeUpdate();
        throw;
    }
    EndTreeUpdate();
}

void TBaseViewTree::ResetAnchor() {
    rangeAnchor_ = focusedNode_;
    // -1 means no level yet; the next batch sets it.
    selectionLevel_ = -1;
}

void TBaseViewTree::SetFocusedNode(PViewNode node) {
    PViewNode old = focusedNode_;
    FocusNode(node, true);
    // Reports a change only if the focus moved and landed on the requested node, not when it was
    // refused or diverted.
    if (focusedNode_ != old && focusedNode_ == (node == root_ ? nullptr : node)) DoFocusChange(focusedNode_, focusedColumn_);
}

void TBaseViewTree::FocusNode(PViewNode node, bool ask) {
    // An edit that cannot be committed keeps the focus where it is.
    if (states_.Contains(tsEditing) && !CommitNodeEdit()) return;
    if (node == root_) node = nullptr;
    if (node != focusedNode_ && (!ask || DoFocusChanging(focusedNode_, node, focusedColumn_, focusedColumn_))) {
        PViewNode old = focusedNode_;
        // With toAutoExpand, moving to a sibling collapses the expanded node being left.
        if (old && HasOption(toAutoExpand) && node && node->parent == old->parent && old->states.Contains(nsExpanded))
            ToggleExpanded(old);
        else if (old)
            InvalidateRow(old);
        focusedNode_ = node;
    }
    // Also runs when the focus did not move, so focusing the same node again scrolls it back into
    // view.
    if (focusedNode_) {
        if (HasHeaderColumns() && !header_->Columns()->IsValidColumn(focusedColumn_)) focusedColumn_ = MainColumn();
        if (HasOption(toAutoExpand) && !focusedNode_->states.Contains(nsExpanded)) ToggleExpanded(focusedNode_);
        InvalidateRow(focusedNode_);
        if (updateCount_ == 0 && !HasOption(toDisableAutoscrollOnFocus)) {
            const bool buttonDown = states_.Contains(tsLeftButtonDown) || states_.Contains(tsMiddleButtonDown) ||
                                    states_.Contains(tsRightButtonDown);
            // Centring is suppressed while a mouse button is down, as it would move the row from
            // under the pointer.
            BringIntoView(focusedNode_, HasOption(toCenterScrollIntoView) && !buttonDown, true);
        }
    }
    if (selection_.empty()) ResetAnchor();
}

void TBaseViewTree::FocusColumn(TColumnIndex column) {
    if (column == focusedColumn_ || !DoFocusChanging(focusedNode_, focusedNode_, focusedColumn_, column)) return;
    // Comes after the question, so a refused change leaves the edit running.
    CancelNodeEdit();
    focusedColumn_ = column;
    if (focusedNode_ && !HasOption(toDisableAutoscrollOnFocus)) {
        if (BringIntoView(focusedNode_, HasOption(toCenterScrollIntoView), true)) InvalidateRow(focusedNode_);
    }
    if (dropTargetNode_) InvalidateRow(dropTargetNode_);
    DoFocusChange(focusedNode_, column);
}

void TBaseViewTree::FocusCell(PViewNode node, TColumnIndex column) {
    const TColumnIndex oldColumn = focusedColumn_;
    PViewNode oldNode = focusedNode_;
    if (!ColumnCanTakeFocus(column)) column = focusedColumn_;
    // Set before FocusNode, which uses it when asking the owner and scrolling; it is put back
    // below if the node does not get the focus.
    focusedColumn_ = column;
    FocusNode(node, true);
    if (focusedNode_ == node) {
        CancelNodeEdit();
        // Node and column changes are reported together, once.
        if (oldNode != node || oldColumn != column) DoFocusChange(node, column);
    } else {
        focusedColumn_ = oldColumn;
    }
}
