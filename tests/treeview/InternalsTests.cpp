/*
 * Checks the tree's inner bookkeeping by calling its methods directly, without any simulated
 * input. Totals of a subtree are wiped and rebuilt, then compared with the ones the tree kept
 * itself. Rows at the client's edges are found from the scroll offset, and a visibility query is
 * seen to initialise a node. The last tests watch how a drag manager is obtained, with a stub
 * standing in for the real one. Handlers that capture locals are cleared before a test ends,
 * because the tree is declared first and outlives those locals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TreeRecount.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Forms.h"
#include "treeview/TreeDragManager.h"

namespace {

// The totals the tree kept while the subtree was built, then reset to what
// nodes just read from a stream start with, and recomputed.
TEST(TreeInternals, RecountAndRecomputeRestoreTheTotalsOfAStreamedSubtree) {
    for (const bool parentExpanded : {true, false}) {
        SCOPED_TRACE(parentExpanded ? "expanded parent" : "collapsed parent");
        TBaseViewTree tree(nullptr);
        PViewNode top = tree.AddChildNode(nullptr);
        PViewNode open = tree.AddChildNode(top);
        tree.ChangeNodeHeight(tree.AddChildNode(open), 25);
        tree.ChangeNodeHeight(tree.AddChildNode(open), 30);
        tree.ToggleExpanded(open);
        tree.SetNodeHidden(tree.AddChildNode(top), true);
        tree.SetNodeVisibility(tree.AddChildNode(top), false);
        PViewNode closed = tree.AddChildNode(top);
        tree.AddChildNode(closed);
        if (parentExpanded) tree.ToggleExpanded(top);
        ExpectTreeConsistent(tree);

        std::vector<std::pair<PViewNode, std::pair<uint32_t, uint32_t>>> kept;
        for (PViewNode n = top; n; n = tree.NextNodeRaw(n)) {
            kept.push_back({n, {n->totalCount, n->totalHeight}});
            // This is the state of a lone node: it counts itself and is as high as its own row.
            // Children add to it only in the two calls below.
            n->totalCount = 1;
            n->totalHeight = n->nodeHeight;
        }
        tree.RecountSubtree(top);
        tree.RecomputeSubtreeHeights(top);
        for (const auto& [node, totals] : kept) {
            EXPECT_EQ(node->totalCount, totals.first);
            EXPECT_EQ(node->totalHeight, totals.second);
        }
        // The 8 are top, open with its two children, the hidden node, the invisible one, closed
        // and its child. The height takes only what is shown: 18 + 18 + 25 + 30 + 18 = 109 with
        // top expanded, and top's own 18 when collapsed.
        EXPECT_EQ(top->totalCount, 8u);
        EXPECT_EQ(top->totalHeight, parentExpanded ? 18u + 18 + 25 + 30 + 18 : 18u);
    }
}

TEST(TreeInternals, NodesAtTheClientEdges) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 400);
    auto* tree = new TBaseViewTree(form.get());
    tree->SetParent(form.get());
    tree->SetBorderStyle(kNoBorder);
    tree->SetClientHeight(180);
    tree->HandleNeeded();
    EXPECT_EQ(tree->NodeAtClientTop(), nullptr) << "empty tree";
    EXPECT_EQ(tree->NodeAtClientBottom(), nullptr) << "empty tree";

    tree->SetRootNodeCount(3);
    EXPECT_EQ(tree->NodeAtClientTop(), tree->RootNode()->firstChild);
    // Three rows of 18 end at 54, well above the client's last pixel row at 179.
    EXPECT_EQ(tree->NodeAtClientBottom(), nullptr) << "the rows end above the last client row";

    tree->SetRootNodeCount(30);
    std::vector<PViewNode> rows;
    for (PViewNode n = tree->FirstVisibleNodeRaw(); n; n = tree->NextVisibleNodeRaw(n)) rows.push_back(n);
    // The last pixel row, 179, falls into row 179 / 18 = 9. Scrolled by 40, the top edge is in row
    // 40 / 18 = 2 and the bottom in row 219 / 18 = 12.
    EXPECT_EQ(tree->NodeAtClientBottom(), rows[179 / 18]);
    tree->ScrollToOffsetY(-40);
    EXPECT_EQ(tree->NodeAtClientTop(), rows[40 / 18]);
    EXPECT_EQ(tree->NodeAtClientBottom(), rows[(179 + 40) / 18]);
}

TEST(TreeInternals, IsNodeVisibleInitialisesAndReadsTheNodesOwnFlag) {
    TBaseViewTree tree(nullptr);
    EXPECT_TRUE(tree.IsNodeVisible(nullptr)) << "the root";
    PViewNode parent = tree.AddChildNode(nullptr);
    // The children are only counted in here and not yet initialised, which the check below relies
    // on.
    tree.ChangeChildCount(parent, 2);
    PViewNode child = parent->firstChild;
    int inits = 0;
    tree.OnInitNode = [&](TBaseViewTree*, PViewNode, PViewNode, TViewNodeInitStates&) { ++inits; };
    ASSERT_FALSE(child->states.Contains(nsInitialized));
    EXPECT_TRUE(tree.IsNodeVisible(child)) << "a collapsed parent does not matter";
    EXPECT_TRUE(child->states.Contains(nsInitialized));
    EXPECT_EQ(inits, 1);
    tree.SetNodeVisibility(child->nextSibling, false);
    EXPECT_FALSE(tree.IsNodeVisible(child->nextSibling));
    tree.OnInitNode = {};
}

class TTestDragManager : public TImplements<TInterfacedObject, IVTDragManager> {
public:
    void ForceLeave() override {}
    TIntfPtr<IDataObject> CurrentDataObject() override { return nullptr; }
    TBaseViewTree* SourceTree() override { return nullptr; }
    bool HasDropTargetHelper() override { return false; }
    bool IsDropTarget() override { return false; }
};

TEST(TreeInternals, WithoutAHandlerTheTreeMakesItsOwnDragManager) {
    TBaseViewTree tree(nullptr);
    TIntfPtr<IVTDragManager> manager = tree.EnsureDragManager();
    EXPECT_NE(dynamic_cast<TVTDragManager*>(manager.get()), nullptr);
    // A second call must return the manager made by the first, not another one.
    EXPECT_EQ(tree.EnsureDragManager(), manager);
}

TEST(TreeInternals, TheDragManagerIsAskedForOnceAndKept) {
    TBaseViewTree tree(nullptr);
    int asked = 0;
    tree.OnCreateDragManager = [&](TBaseViewTree*, TIntfPtr<IVTDragManager>& manager) {
        EXPECT_EQ(manager, nullptr) << "the out value starts nil";
        ++asked;
        manager = MakeIntf<TTestDragManager>();
    };
    TIntfPtr<IVTDragManager> first = tree.EnsureDragManager();
    ASSERT_TRUE(first);
    EXPECT_EQ(tree.EnsureDragManager(), first);
    EXPECT_EQ(asked, 1);
    tree.OnCreateDragManager = {};
}

} // namespace
