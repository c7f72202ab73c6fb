// Navigation over the node graph: plain, raw (without initialisation),
// visible, initialised, selected and cut/copy walks, and ForEachNode.

#include "treeview/BaseViewTree.h"

namespace {
constexpr const char* kRootNodeAssertion = "Node must not be the hidden root node.";

// Follows the first children down and returns the node itself if it has none. The node must not be
// null.
PViewNode DeepestFirstDescendant(PViewNode node) {
    while (node->firstChild) node = node->firstChild;
    return node;
}

// The mirror image: the last node of the subtree when parents come before their children.
PViewNode DeepestLastDescendant(PViewNode node) {
    while (node->lastChild) node = node->lastChild;
    return node;
}
} // namespace

// When children stand above their parents, the first node is not the first top-level node but the
// deepest one reached through first children.
PViewNode TBaseViewTree::FirstNodeRaw(bool considerChildrenAbove) const {
    PViewNode first = root_->firstChild;
    if (first && considerChildrenAbove && HasOption(toChildrenAbove)) return DeepestFirstDescendant(first);
    return first;
}

// Steps through the tree in one of two orders. For A with children A1 and A2, followed by B, the
// normal order is A, A1, A2, B; with children above it is A1, A2, A, B.
PViewNode TBaseViewTree::NextNodeRaw(PViewNode node, bool considerChildrenAbove) const {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    if (!node) return nullptr;
    if (considerChildrenAbove && HasOption(toChildrenAbove)) {
        // A sibling's subtree comes before the sibling itself, so the step goes to its deepest
        // first descendant.
        if (node->nextSibling) return DeepestFirstDescendant(node->nextSibling);
        // After the last sibling comes the parent, unless that is the hidden root, where the walk
        // ends.
        return node->parent == root_ ? nullptr : node->parent;
    }
    // Children come first. Otherwise the loop climbs to the nearest ancestor that has a next
    // sibling; reaching the root means the walk is done.
    if (node->firstChild) return node->firstChild;
    while (node != root_ && !node->nextSibling) node = node->parent;
    return node == root_ ? nullptr : node->nextSibling;
}

// The exact reverse of NextNodeRaw in both orders, so the two must be changed together.
PViewNode TBaseViewTree::PreviousNodeRaw(PViewNode node, bool considerChildrenAbove) const {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    if (!node) return nullptr;
    if (considerChildrenAbove && HasOption(toChildrenAbove)) {
        // With children above, the row before a parent is its last child. A childless node looks
        // for a previous sibling, its own or that of the nearest ancestor with one.
        if (node->lastChild) return node->lastChild;
        while (node != root_ && !node->prevSibling) node = node->parent;
        return node == root_ ? nullptr : node->prevSibling;
    }
    // The node before is the very last one in the previous sibling's subtree, or the parent if
    // there is no such sibling.
    if (node->prevSibling) return DeepestLastDescendant(node->prevSibling);
    return node->parent == root_ ? nullptr : node->parent;
}

// A null node stands for the whole tree. For a childless node the results differ: null with
// children above, the node itself otherwise.
PViewNode TBaseViewTree::LastNodeRaw(PViewNode node, bool considerChildrenAbove) const {
    if (!node) node = root_;
    if (considerChildrenAbove && HasOption(toChildrenAbove)) return node->lastChild;
    PViewNode last = DeepestLastDescendant(node);
    // An empty tree leaves the descent at the root, which must not be handed out.
    return last == root_ ? nullptr : last;
}

// The initialising walks hand out initialised nodes and enter lazy children.
#define VIEW_TREE_INIT(node)                                                                   \
    do {                                                                                       \
        if ((node) && !(node)->states.Contains(nsInitialized)) InitializeNode(node);            \
    } while (false)

PViewNode TBaseViewTree::FirstNode(bool considerChildrenAbove) {
    PViewNode node = FirstNodeRaw(considerChildrenAbove);
    VIEW_TREE_INIT(node);
    return node;
}

PViewNode TBaseViewTree::NextNode(PViewNode node, bool considerChildrenAbove) {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    if (!node) return nullptr;
    // Children are created before the step, as the raw walk would otherwise find no first child
    // and pass the subtree by.
    if (node->states.Contains(nsHasChildren) && node->childCount == 0) InitializeChildren(node);
    PViewNode next = NextNodeRaw(node, considerChildrenAbove);
    VIEW_TREE_INIT(next);
    return next;
}

PViewNode TBaseViewTree::PreviousNode(PViewNode node, bool considerChildrenAbove) {
    // Only the node found is initialised; unlike NextNode, this walk creates no children on its
    // way.
    PViewNode previous = PreviousNodeRaw(node, considerChildrenAbove);
    VIEW_TREE_INIT(previous);
    return previous;
}

PViewNode TBaseViewTree::LastNode(PViewNode node, bool considerChildrenAbove) {
    PViewNode last = LastNodeRaw(node, considerChildrenAbove);
    VIEW_TREE_INIT(last);
    return last;
}

PViewNode TBaseViewTree::FirstChildNode(PViewNode node) {
    if (!node) node = root_;
    // The root is exempt from initialisation. Any other node is initialised first, because only
    // then is its nsHasChildren state looked at.
    if (node != root_) {
        VIEW_TREE_INIT(node);
        if (node->states.Contains(nsHasChildren) && node->childCount == 0) InitializeChildren(node);
    }
    return node->firstChild;
}

PViewNode TBaseViewTree::LastChildNode(PViewNode node) {
    if (!node) node = root_;
    if (node != root_) {
        VIEW_TREE_INIT(node);
        if (node->states.Contains(nsHasChildren) && node->childCount == 0) InitializeChildren(node);
    }
    return node->lastChild;
}

PViewNode TBaseViewTree::LastChildNodeRaw(PViewNode node) const {
    if (!node) node = root_;
    // Reads the state and the link only, so children not yet created give null.
    return node->states.Contains(nsHasChildren) ? node->lastChild : nullptr;
}

PViewNode TBaseViewTree::NextSiblingNode(PViewNode node) {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    // A null node passes the assertion and gives null, so a loop can feed the result back in.
    PViewNode next = node ? node->nextSibling : nullptr;
    VIEW_TREE_INIT(next);
    return next;
}

PViewNode TBaseViewTree::PreviousSiblingNode(PViewNode node) {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    PViewNode previous = node ? node->prevSibling : nullptr;
    VIEW_TREE_INIT(previous);
    return previous;
}

// Returns the nearest ancestor that shows. When none does, the result is the hidden root and not
// null, so callers compare with root_.
PViewNode TBaseViewTree::VisibleParent(PViewNode node, bool includeHidden) const {
    RTL_ASSERT(node, "Node must not be nil.");
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    for (PViewNode run = node->parent; run != root_; run = run->parent) {
        if (Displayed(run) || (includeHidden && FullyVisible(run))) return run;
    }
    return root_;
}

// The visible walk steps over whole subtrees of nodes that do not show, so it
// meets exactly the rows the subtree heights and the visible count describe.
PViewNode TBaseViewTree::NextVisibleNodeRaw(PViewNode node, bool considerChildrenAbove, bool includeHidden) const {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    if (!node) return nullptr;
    // Starting from a node that does not show, the walk resumes at its nearest showing ancestor,
    // or at the first row of the tree if there is none.
    if (!Displayed(node) && !(includeHidden && FullyVisible(node))) {
        PViewNode parent = VisibleParent(node, includeHidden);
        if (parent == root_) return FirstVisibleNodeRaw(nullptr, considerChildrenAbove, includeHidden);
        node = parent;
    }
    return RowAfter(node, considerChildrenAbove, includeHidden);
}

// Finds the row after a node that shows itself; NextVisibleNodeRaw sees to that. Nodes that fail
// ShowsInWalk are passed over together with their subtrees.
PViewNode TBaseViewTree::RowAfter(PViewNode node, bool considerChildrenAbove, bool includeHidden) const {
    auto shows = [&](PViewNode n) { return ShowsInWalk(n, includeHidden); };
    if (considerChildrenAbove && HasOption(toChildrenAbove)) {
        for (PViewNode sibling = node->nextSibling; sibling; sibling = sibling->nextSibling) {
            // A sibling that does not show is skipped without looking at its children.
            if (!shows(sibling)) continue;
            PViewNode run = sibling;
            for (;;) {
                PViewNode child = nullptr;
                if (run->states.Contains(nsExpanded)) {
                    for (PViewNode c = run->firstChild; c; c = c->nextSibling) {
                        if (shows(c)) { child = c; break; }
                    }
                }
                // The descent ends at a node that is collapsed or has no showing child: this is
                // the topmost row of the sibling's subtree.
                if (!child) return run;
                run = child;
            }
        }
        // With no showing sibling left, the parent's row is next, as it stands below its children.
        return node->parent == root_ ? nullptr : node->parent;
    }
    // A collapsed node's children are never entered: for a collapsed A followed by B, the row
    // after A is B.
    if (node->states.Contains(nsExpanded)) {
        for (PViewNode child = node->firstChild; child; child = child->nextSibling) {
            if (shows(child)) return child;
        }
    }
    // Looks at the later siblings of the node, then of its parent and so on upwards. Unlike in the
    // raw walk, having a next sibling is not enough, as it may not show.
    for (PViewNode run = node; run != root_; run = run->parent) {
        for (PViewNode sibling = run->nextSibling; sibling; sibling = sibling->nextSibling) {
            if (shows(sibling)) return sibling;
        }
    }
    return nullptr;
}

PViewNode TBaseViewTree::FirstVisibleNodeRaw(PViewNode node, bool considerChildrenAbove, bool includeHidden) const {
    if (!node) node = root_;
    auto shows = [&](PViewNode n) { return ShowsInWalk(n, includeHidden); };
    PViewNode first = nullptr;
    for (PViewNode child = node->firstChild; child; child = child->nextSibling) {
        if (shows(child)) { first = child; break; }
    }
    // Without a showing child the search goes on behind the node, so the result may lie outside
    // its subtree. Under the root it means that there are no rows at all.
    if (!first) return node == root_ ? nullptr : NextVisibleNodeRaw(node, false, includeHidden);
    if (considerChildrenAbove && HasOption(toChildrenAbove)) {
        // With children above, the first row is found by going down through first showing children
        // for as long as the nodes are expanded.
        for (PViewNode run = first;;) {
            PViewNode child = nullptr;
            if (run->states.Contains(nsExpanded)) {
                for (PViewNode c = run->firstChild; c; c = c->nextSibling) {
                    if (shows(c)) { child = c; break; }
                }
            }
            if (!child) return run;
            run = child;
        }
    }
    return first;
}

PViewNode TBaseViewTree::LastVisibleNodeRaw(PViewNode node, bool considerChildrenAbove, bool includeHidden) const {
    if (!node) node = root_;
    // With children above, a parent stands below its whole subtree, so the last showing child is
    // already the last row.
    if (considerChildrenAbove && HasOption(toChildrenAbove)) return LastVisibleChildNodeRaw(node, includeHidden);
    PViewNode last = nullptr;
    // Goes from last showing child to last showing child until a level has none. The result stays
    // null if the starting node has no such child.
    for (PViewNode run = node; run;) {
        PViewNode child = LastVisibleChildNodeRaw(run, includeHidden);
        if (!child) break;
        last = run = child;
    }
    return last;
}

PViewNode TBaseViewTree::LastVisibleChildNodeRaw(PViewNode node, bool includeHidden) const {
    if (!node) node = root_;
    // Applies to the root as well: it has to carry nsExpanded, or nothing below it is found. Other
    // nodes must also be fully visible.
    if (!node->states.Contains(nsExpanded) || (node != root_ && !FullyVisible(node))) return nullptr;
    for (PViewNode child = node->lastChild; child; child = child->prevSibling) {
        if (ShowsInWalk(child, includeHidden)) return child;
    }
    return nullptr;
}

PViewNode TBaseViewTree::PreviousVisibleNodeRaw(PViewNode node, bool considerChildrenAbove, bool includeHidden) const {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    if (!node) return nullptr;
    if (!Displayed(node) && !(includeHidden && FullyVisible(node))) {
        PViewNode parent = VisibleParent(node, includeHidden);
        // For a node that does not show, the row before is that of its nearest showing ancestor;
        // the root is turned into null for the caller.
        return parent == root_ ? nullptr : parent;
    }
    if (considerChildrenAbove && HasOption(toChildrenAbove)) {
        // With children above, the rows of a node's subtree end right above it, so its last
        // showing child comes first.
        PViewNode child = LastVisibleChildNodeRaw(node, includeHidden);
        if (child) return child;
        // Otherwise the nearest showing sibling before the node or before one of its ancestors is
        // taken.
        for (PViewNode run = node; run != root_; run = run->parent) {
            PViewNode sibling = PreviousVisibleSiblingNodeRaw(run, includeHidden);
            if (sibling) return sibling;
        }
        return nullptr;
    }
    PViewNode sibling = PreviousVisibleSiblingNodeRaw(node, includeHidden);
    if (!sibling) return node->parent == root_ ? nullptr : node->parent;
    // Goes down the previous sibling's last showing children, since the lowest row of its subtree
    // is directly above the node.
    for (PViewNode child = LastVisibleChildNodeRaw(sibling, includeHidden); child;
         child = LastVisibleChildNodeRaw(sibling, includeHidden)) {
        sibling = child;
    }
    return sibling;
}

PViewNode TBaseViewTree::PreviousVisibleSiblingNodeRaw(PViewNode node, bool includeHidden) const {
    RTL_ASSERT(node && node != root_, "Invalid parameter.");
    for (PViewNode sibling = node->prevSibling; sibling; sibling = sibling->prevSibling) {
        if (ShowsInWalk(sibling, includeHidden)) return sibling;
    }
    return nullptr;
}

PViewNode TBaseViewTree::FirstVisibleNode(PViewNode node, bool considerChildrenAbove, bool includeHidden) {
    PViewNode result = FirstVisibleNodeRaw(node, considerChildrenAbove, includeHidden);
    VIEW_TREE_INIT(result);
    return result;
}

PViewNode TBaseViewTree::NextVisibleNode(PViewNode node, bool considerChildrenAbove, bool includeHidden) {
    // Only an expanded node gets its children created here, because the walk does not enter a
    // collapsed one.
    if (node && node->states.Contains(nsExpanded) && node->states.Contains(nsHasChildren) && node->childCount == 0)
        InitializeChildren(node);
    PViewNode result = NextVisibleNodeRaw(node, considerChildrenAbove, includeHidden);
    VIEW_TREE_INIT(result);
    return result;
}

PViewNode TBaseViewTree::PreviousVisibleNode(PViewNode node, bool considerChildrenAbove, bool includeHidden) {
    PViewNode result = PreviousVisibleNodeRaw(node, considerChildrenAbove, includeHidden);
    VIEW_TREE_INIT(result);
    return result;
}

PViewNode TBaseViewTree::LastVisibleNode(PViewNode node, bool considerChildrenAbove, bool includeHidden) {
    PViewNode result = LastVisibleNodeRaw(node, considerChildrenAbove, includeHidden);
    VIEW_TREE_INIT(result);
    return result;
}

PViewNode TBaseViewTree::FirstVisibleChildNode(PViewNode node, bool includeHidden) {
    if (!node) node = root_;
    // FirstChildNode creates missing children; the siblings after the first are then tested raw,
    // and only the one returned is initialised.
    for (PViewNode child = FirstChildNode(node); child; child = child->nextSibling) {
        if (ShowsInWalk(child, includeHidden)) {
            VIEW_TREE_INIT(child);
            return child;
        }
    }
    return nullptr;
}

PViewNode TBaseViewTree::LastVisibleChildNode(PViewNode node, bool includeHidden) {
    // The raw search handles a null node and creates no children, unlike FirstVisibleChildNode.
    PViewNode result = LastVisibleChildNodeRaw(node, includeHidden);
    VIEW_TREE_INIT(result);
    return result;
}

PViewNode TBaseViewTree::NextVisibleSiblingNode(PViewNode node, bool includeHidden) {
    RTL_ASSERT(node && node != root_, "Invalid parameter.");
    for (PViewNode sibling = node->nextSibling; sibling; sibling = sibling->nextSibling) {
        if (ShowsInWalk(sibling, includeHidden)) {
            VIEW_TREE_INIT(sibling);
            return sibling;
        }
    }
    return nullptr;
}

PViewNode TBaseViewTree::PreviousVisibleSiblingNode(PViewNode node, bool includeHidden) {
    PViewNode result = PreviousVisibleSiblingNodeRaw(node, includeHidden);
    VIEW_TREE_INIT(result);
    return result;
}

PViewNode TBaseViewTree::FirstInitializedNode(bool considerChildrenAbove) const {
    PViewNode node = FirstNodeRaw(considerChildrenAbove);
    // The first node is tested here because NextInitializedNode begins behind the node it is
    // given. In an empty tree the null is passed on and comes back as null.
    return node && node->states.Contains(nsInitialized) ? node : NextInitializedNode(node, considerChildrenAbove);
}

PViewNode TBaseViewTree::NextInitializedNode(PViewNode node, bool considerChildrenAbove) const {
    for (node = NextNodeRaw(node, considerChildrenAbove); node; node = NextNodeRaw(node, considerChildrenAbove)) {
        if (node->states.Contains(nsInitialized)) return node;
    }
    return nullptr;
}

PViewNode TBaseViewTree::FirstSelectedNode(bool considerChildrenAbove) {
    // With nothing selected the answer is known at once, which saves a walk over the whole tree.
    if (selection_.empty()) return nullptr;
    PViewNode node = FirstNodeRaw(considerChildrenAbove);
    // NextSelectedNode starts behind its argument, so the first node has to be tested separately.
    if (node && !node->states.Contains(nsSelected)) return NextSelectedNode(node, considerChildrenAbove);
    VIEW_TREE_INIT(node);
    return node;
}

PViewNode TBaseViewTree::NextSelectedNode(PViewNode node, bool considerChildrenAbove) {
    if (selection_.empty()) return nullptr;
    // Visits raw nodes in tree order, not in the order of selection, and initialises only the one
    // it returns.
    for (node = NextNodeRaw(node, considerChildrenAbove); node; node = NextNodeRaw(node, considerChildrenAbove)) {
        if (node->states.Contains(nsSelected)) {
            VIEW_TREE_INIT(node);
            return node;
        }
    }
    return nullptr;
}

PViewNode TBaseViewTree::FirstCutCopyNode(bool considerChildrenAbove) {
    // The marks are searched for only while a cut or copy is pending; otherwise the tree is not
    // walked.
    if (!states_.Contains(tsCutPending) && !states_.Contains(tsCopyPending)) return nullptr;
    PViewNode node = FirstNodeRaw(considerChildrenAbove);
    if (node && !node->states.Contains(nsCutOrCopy)) return NextCutCopyNode(node, considerChildrenAbove);
    VIEW_TREE_INIT(node);
    return node;
}

PViewNode TBaseViewTree::NextCutCopyNode(PViewNode node, bool considerChildrenAbove) {
    if (!states_.Contains(tsCutPending) && !states_.Contains(tsCopyPending)) return nullptr;
    for (node = NextNodeRaw(node, considerChildrenAbove); node; node = NextNodeRaw(node, considerChildrenAbove)) {
        if (node->states.Contains(nsCutOrCopy)) {
            VIEW_TREE_INIT(node);
            return node;
        }
    }
    return nullptr;
}

PViewNode TBaseViewTree::ForEachNode(PViewNode node, const TVTForEachCallback& callback, void* data, TNodeStates filter,
                                     bool doInit, bool childNodesOnly) {
    RTL_ASSERT(node != root_, kRootNodeAssertion);
    // A nested call finds the state already set and leaves it alone, so only the outermost call
    // ends it.
    const bool wasIterating = states_.Contains(tsIterating);
    ChangeTreeState({tsIterating}, {});
    PViewNode result = nullptr;
    try {
        PViewNode stop = nullptr;
        if (node) {
            if (doInit) VIEW_TREE_INIT(node);
            // Finds the first node behind the subtree by climbing to the nearest next sibling.
            // With A (A1, A2) and B, starting at A2 gives B as the stop; starting at B gives null,
            // and the walk runs to the end of the tree.
            for (PViewNode run = node; run != root_; run = run->parent) {
                if (run->nextSibling) {
                    stop = run->nextSibling;
                    break;
                }
            }
        } else {
            node = FirstNodeRaw(false);
            if (doInit) VIEW_TREE_INIT(node);
        }
        if (node && childNodesOnly) {
            // Missing children are created first, because the next line decides by firstChild. A
            // childless node gives null and the loop below does not run.
            if (doInit && node->states.Contains(nsHasChildren) && node->childCount == 0) InitializeChildren(node);
            node = node->firstChild ? (doInit ? NextNode(node) : NextNodeRaw(node)) : nullptr;
        }
        bool abort = false;
        while (node && node != stop) {
            // An empty filter lets every node through; otherwise a node needs all the states in
            // it, not just one.
            if (filter.IsEmpty() || node->states.ContainsAll(filter)) {
                // The next node is worked out from this one after the callback returns, so the
                // callback must not delete the node it is given.
                callback(this, node, data, abort);
                if (abort) {
                    // The result is the node at which the callback stopped the walk, and null if
                    // it ran to the end.
                    result = node;
                    break;
                }
            }
            node = doInit ? NextNode(node) : NextNodeRaw(node);
        }
    } catch (...) {
        // The state is also left when the callback throws, unless an outer call still needs it.
        if (!wasIterating) ChangeTreeState({}, {tsIterating});
        throw;
    }
    if (!wasIterating) ChangeTreeState({}, {tsIterating});
    return result;
}

// Gives a negative, zero or positive number as node1 comes before, at or after node2 in the walk.
int TBaseViewTree::CompareWalkOrder(PViewNode node1, PViewNode node2, bool considerChildrenAbove) const {
    RTL_ASSERT(node1 && node2, "Nodes must never be nil.");
    if (node1 == node2) return 0;
    const bool above = considerChildrenAbove && HasOption(toChildrenAbove);
    // If one node lies below the other, siblings cannot be compared and the order alone decides: a
    // descendant comes after its ancestor, or before it with children above.
    if (IsDescendantOf(node1, node2)) return above ? -1 : 1;
    if (IsDescendantOf(node2, node1)) return above ? 1 : -1;
    uint32_t level1 = NodeLevel(node1), level2 = NodeLevel(node2);
    // Lifts the deeper node to the other's level. As neither is an ancestor of the other, the two
    // stay different nodes.
    for (; level1 > level2; --level1) node1 = node1->parent;
    for (; level2 > level1; --level2) node2 = node2->parent;
    // Both climb in step until they are siblings, at the latest directly under the root.
    while (node1->parent != node2->parent) {
        node1 = node1->parent;
        node2 = node2->parent;
    }
    // The indexes are unsigned, so they are subtracted in 64 bits to keep the sign: 2 against 5
    // gives -3.
    return int(int64_t(node1->index) - int64_t(node2->index));
}
