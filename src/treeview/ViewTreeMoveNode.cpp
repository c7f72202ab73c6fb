// Moving a node (or only its children) to another place of this tree or of
// another tree. Within one tree the records are relinked; between trees they
// travel through the tree stream and the originals are deleted. The moved
// nodes keep their order in every attach mode: the first goes to the target,
// each next one after the one before it.

#include <vector>

#include "platform/rtl/Streams.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeStreamFormat.h"

namespace {

// Insert modes at the root become child modes: the root has no siblings.
TVTNodeAttachMode ModeForTarget(TBaseViewTree& tree, PViewNode target, TVTNodeAttachMode mode) {
    if (target != tree.RootNode()) return mode;
    if (mode == amInsertBefore) return amAddChildFirst;
    if (mode == amInsertAfter) return amAddChildLast;
    return mode;
}

} // namespace

void TBaseViewTree::MoveNode(PViewNode source, PViewNode target, TVTNodeAttachMode mode, bool childrenOnly) {
    RTL_ASSERT(source && TreeOfNode(source) == this, "The source tree must contain the source node.");
    const bool besideItself = childrenOnly && (mode == amInsertBefore || mode == amInsertAfter);
    if ((target == source && !besideItself) || mode == amNoWhere || source == root_ || ReadOnly()) return;
    if (!target) {
        target = root_;
        mode = amAddChildLast;
    }
    TBaseViewTree& targetTree = *TreeOfNode(target);
    if (targetTree.ReadOnly()) return;
    mode = ModeForTarget(targetTree, target, mode);
    if (target != targetTree.root_) {
        if (!target->states.Contains(nsInitialized)) targetTree.InitializeNode(target);
        if (target->states.Contains(nsHasChildren) && target->childCount == 0) targetTree.InitializeChildren(target);
    }
    if (!DoNodeMoving(source, target == targetTree.root_ ? nullptr : target)) return;

    std::vector<PViewNode> moved;
    if (childrenOnly) {
        for (PViewNode child = source->firstChild; child; child = child->nextSibling) moved.push_back(child);
    } else {
        moved.push_back(source);
    }
    if (&targetTree == this) {
        if (IsDescendantOf(target, source)) RaiseTreeError(TTreeError::MoveIntoOwnChild);
        InterruptCacheBuild();
        for (PViewNode node : moved) {
            DisconnectNode(node, true, true);
            ConnectNode(node, target, mode);
            target = node;
            mode = amInsertAfter;
            DoNodeMoved(node);
        }
    } else {
        TMemoryStream stream;
        for (PViewNode node : moved) WriteNodeChunk(stream, node);
        stream.SetPosition(0);
        targetTree.BeginTreeUpdate();
        try {
            while (stream.Position() < stream.Size()) {
                PViewNode node = targetTree.NewNode();
                targetTree.ConnectNode(node, target, mode);
                targetTree.AddNodeFromStream(stream, tree_stream::kVersion, node);
                target = node;
                mode = amInsertAfter;
                DoNodeMoved(node);
            }
        } catch (...) {
            targetTree.EndTreeUpdate();
            throw;
        }
        targetTree.EndTreeUpdate();
        BeginTreeUpdate();
        if (childrenOnly) DeleteChildNodes(source, true);
        else RemoveNode(source);
        EndTreeUpdate();
        targetTree.NotifyStructureChange(target, crNodeMoved);
    }

    for (TBaseViewTree* tree : {this, &targetTree}) {
        tree->InvalidatePositionCache();
        if (tree->updateCount_ > 0) continue;
        tree->ValidatePositionCache();
        tree->UpdateRanges();
        tree->SyncScrollBars(false);
        tree->InvalidateWindow();
    }
    if (&targetTree == this || childrenOnly) NotifyStructureChange(source, crNodeMoved);
}
