// Operations that change one property of one node (child count, height,
// visibility) with the bookkeeping of the subtree counts and heights.

#include <algorithm>

#include "treeview/BaseViewTree.h"

// Tests the nsVisible flag alone, whereas Displayed asks EffectivelyVisible. A node passes when it
// and its ancestors below the root carry that flag and those ancestors, and the root for a
// top-level node, are expanded.
bool TBaseViewTree::FullyVisible(PViewNode node) const {
    RTL_ASSERT(node, "Invalid parameter.");
    if (!node->states.Contains(nsVisible)) return false;
    for (PViewNode run = node->parent; run && run != root_; run = run->parent) {
        if (!run->states.Contains(nsVisible) || !run->states.Contains(nsExpanded)) return false;
    }
    return node == root_ || node->parent->states.Contains(nsExpanded);
}

// The root is not a row and yields false, so callers asking whether a node's children are on show
// test for the root separately. The climb ends only at this tree's root, so the node must still be
// linked.
bool TBaseViewTree::Displayed(PViewNode node) const noexcept {
    if (!node || node == root_) return false;
    for (PViewNode run = node; run != root_; run = run->parent) {
        if (!EffectivelyVisible(run) || !run->parent->states.Contains(nsExpanded)) return false;
    }
    return true;
}

uint32_t TBaseViewTree::NodeLevel(PViewNode node) const noexcept {
    uint32_t level = 0;
    if (!node || node == root_) return 0;
    for (PViewNode run = node->parent; run != root_; run = run->parent) ++level;
    return level;
}

// Positive when node2 lies deeper. The levels become signed before the subtraction, so levels 3
// and 1 give -2 instead of a wrapped unsigned number.
int TBaseViewTree::LevelDifference(PViewNode node1, PViewNode node2) const {
    RTL_ASSERT(node1 && node2, "Both nodes must be Assigned.");
    return int(NodeLevel(node2)) - int(NodeLevel(node1));
}

// Climbs past the root to the null parent, so the root counts as an ancestor of every other linked
// node. A node is not its own descendant. MoveNode relies on this to refuse a target inside the
// moved subtree.
bool TBaseViewTree::IsDescendantOf(PViewNode node, PViewNode potentialParent) const noexcept {
    if (!node || !potentialParent || node == potentialParent) return false;
    for (PViewNode run = node->parent; run; run = run->parent) {
        if (run == potentialParent) return true;
    }
    return false;
}

// Growing appends blank records and books their count and height in one step; shrinking goes
// through RemoveNode, and zero through DeleteChildNodes, which sends its own notification. A null
// node means the root.
void TBaseViewTree::ChangeChildCount(PViewNode node, uint32_t newCount) {
    if (ReadOnly()) return;
    if (!node) node = root_;
    if (newCount == 0) {
        DeleteChildNodes(node, false);
        return;
    }
    if (newCount == node->childCount) return;
    InterruptCacheBuild();
    if (newCount > node->childCount) {
        const uint32_t added = newCount - node->childCount;
        uint32_t index = node->lastChild ? node->lastChild->index + 1 : 0;
        if (!node->lastChild) node->states.Include(nsHasChildren);
        node->states -= TNodeStates{nsAllChildrenHidden, nsHeightMeasured};
        uint64_t heights = 0;
        for (uint32_t i = 0; i < added; ++i) {
            PViewNode child = NewNode();
            child->index = index++;
            child->parent = node;
            child->prevSibling = node->lastChild;
            if (node->lastChild) node->lastChild->nextSibling = child;
            else node->firstChild = child;
            node->lastChild = child;
            heights += child->nodeHeight;
        }
        node->childCount = newCount;
        // A collapsed node's total height leaves its children out, so only an expanded one passes
        // the new heights up. Three new children of height 18 add 54, and they add 3 to the
        // visible count only if the node's children are really on show.
        if (node->states.Contains(nsExpanded)) {
            AddToTotalHeight(node, int64_t(heights));
            if (node == root_ || Displayed(node)) visibleCount_ += added;
        }
        AddToTotalCount(node, added);
        // AddChildNode raises updateCount_ around its call, which skips this sort and the refresh
        // below; it then does both itself.
        if (updateCount_ == 0 && HasOption(toAutoSort) && SortColumn() >= kNoColumn)
            SortChildren(node, SortColumn(), SortDirection(), true);
        InvalidatePositionCache();
    } else {
        // Taking children from the end leaves the indexes of the remaining ones valid.
        for (uint32_t count = node->childCount; count > newCount; --count) RemoveNode(node->lastChild, true);
    }
    if (updateCount_ == 0) {
        ValidatePositionCache();
        UpdateRanges();
        SyncScrollBars(true);
        InvalidateWindow();
    }
    NotifyStructureChange(node == root_ ? nullptr : node, crChildAdded);
}

void TBaseViewTree::ChangeNodeHeight(PViewNode node, uint32_t height) {
    height = std::min(height, kMaxNodeHeight);
    if (!node || node == root_ || node->nodeHeight == height || ReadOnly()) return;
    InterruptCacheBuild();
    // Signed, because a node may shrink: going from 30 to 20 passes -10 to the node's own total
    // and on to its ancestors.
    const int64_t delta = int64_t(height) - node->nodeHeight;
    node->nodeHeight = uint16_t(height);
    AddToTotalHeight(node, delta);
    PlaceEditorForNode();
    if (!states_.Contains(tsValidating) && Displayed(node)) {
        InvalidatePositionCache();
        if (updateCount_ == 0) {
            ValidatePositionCache();
            InvalidateFromRow(node);
            UpdateRanges();
            SyncScrollBars(true);
        }
    }
}

void TBaseViewTree::InitializeAndMeasure(PViewNode node) {
    if (!node->states.Contains(nsInitialized)) InitializeNode(node);
    if (!node->states.Contains(nsHeightMeasured)) MeasureNodeHeight(Canvas(), node);
}

void TBaseViewTree::MeasureNodeHeight(TCanvas* canvas, PViewNode node) {
    if (!node || node == root_ || node->states.Contains(nsHeightMeasured)) return;
    // Set before the handler is asked, so a nested request for the same node returns at once
    // instead of asking again.
    node->states.Include(nsHeightMeasured);
    const int answer = DoMeasureItem(canvas, node, node->nodeHeight);
    // Clamped while still signed: an answer of -5 becomes 0, where a direct cast would turn it
    // into a huge height.
    ChangeNodeHeight(node, uint32_t(std::clamp(answer, 0, int(kMaxNodeHeight))));
}

void TBaseViewTree::SetNodeVisibility(PViewNode node, bool visible) {
    RTL_ASSERT(node && node != root_, "Invalid parameter.");
    if (node->states.Contains(nsVisible) == visible) return;
    ChangeShowingFlag(node, nsVisible, visible);
}

void TBaseViewTree::SetNodeHidden(PViewNode node, bool hidden) {
    RTL_ASSERT(node && node != root_, "Invalid parameter.");
    if (node->states.Contains(nsHidden) == hidden) return;
    ChangeShowingFlag(node, nsHidden, hidden);
}

// Two flags feed EffectivelyVisible, so flipping one need not change the outcome. The result is
// taken before and after the change, and counts and heights move only when the two differ.
void TBaseViewTree::ChangeShowingFlag(PViewNode node, TNodeState flag, bool on) {
    InterruptCacheBuild();
    PViewNode parent = node->parent;
    const bool wasShowing = EffectivelyVisible(node);
    node->states.Set(flag, on);
    const bool showing = EffectivelyVisible(node);
    const bool rowsShown = parent->states.Contains(nsExpanded) && (parent == root_ || Displayed(parent));
    if (wasShowing != showing) {
        const int64_t sign = showing ? 1 : -1;
        if (parent->states.Contains(nsExpanded)) AddToTotalHeight(parent, sign * node->totalHeight);
        // Hiding a node with a total height of 54 and two shown descendants takes 54 from the
        // parent's total and 3 from the visible count.
        if (rowsShown) visibleCount_ = uint32_t(int64_t(visibleCount_) + sign * (1 + VisibleDescendantCount(node)));
        // One showing child is enough to clear the flag. Hiding one needs a scan of the siblings,
        // which is put off during an update by setting tsUpdateHiddenChildrenNeeded.
        if (showing) parent->states.Exclude(nsAllChildrenHidden);
        else if (updateCount_ > 0) ChangeTreeState({tsUpdateHiddenChildrenNeeded}, {});
        else UpdateAllChildrenHidden(parent);
    }
    InvalidatePositionCache();
    if (rowsShown && updateCount_ == 0) {
        ValidatePositionCache();
        UpdateRanges();
        SyncScrollBars(true);
        InvalidateWindow();
    }
}

// Hiding touches this node alone. Showing also expands the ancestors and makes them visible, since
// one collapsed or invisible ancestor would keep the row away.
void TBaseViewTree::RevealNode(PViewNode node, bool value) {
    RTL_ASSERT(node && node != root_, "Invalid parameter");
    SetNodeVisibility(node, value);
    if (!value) return;
    for (PViewNode run = node->parent; run != root_; run = run->parent) {
        if (!run->states.Contains(nsExpanded)) ToggleExpanded(run);
        if (!run->states.Contains(nsVisible)) SetNodeVisibility(run, true);
    }
}

void TBaseViewTree::SetNodeDisabled(PViewNode node, bool disabled) {
    if (!node || node == root_ || node->states.Contains(nsDisabled) == disabled) return;
    node->states.Set(nsDisabled, disabled);
    InvalidateRow(node);
}

void TBaseViewTree::SetNodeHasChildren(PViewNode node, bool value) {
    if (!node || ReadOnly()) return;
    if (value) {
        node->states.Include(nsHasChildren);
        // The node now claims children that have no records yet. With the flag left on, PaintCell
        // would omit the expand button under toAutoHideButtons.
        if (node->childCount == 0) node->states.Exclude(nsAllChildrenHidden);
    } else {
        if (node->childCount) DeleteChildNodes(node, true);
        node->states.Exclude(nsHasChildren);
        if (node != root_) node->states.Include(nsAllChildrenHidden);
    }
    InvalidateRow(node);
}

void TBaseViewTree::RecountHiddenNodes() {
    BeginTreeUpdate();
    InterruptCacheBuild();
    // Post-order, so every child's total height is right before its parent's is summed.
    PViewNode node = root_;
    while (node->firstChild) node = node->firstChild;
    for (;;) {
        // Starts from the node's own height and adds the showing children only when expanded: a
        // node of 20 with one showing and one hidden child of 20 totals 40.
        uint32_t height = node->nodeHeight;
        if (node->states.Contains(nsExpanded)) {
            for (PViewNode child = node->firstChild; child; child = child->nextSibling) {
                if (EffectivelyVisible(child)) height += child->totalHeight;
            }
        }
        node->totalHeight = height;
        if (node->childCount) UpdateAllChildrenHidden(node);
        if (node == root_) break;
        if (node->nextSibling) {
            node = node->nextSibling;
            while (node->firstChild) node = node->firstChild;
        } else {
            node = node->parent;
        }
    }
    // The root itself is not a row, so its visible descendants are the whole count.
    visibleCount_ = VisibleDescendantCount(root_);
    InvalidatePositionCache();
    EndTreeUpdate();
}
