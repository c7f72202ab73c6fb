/*
 * Checks how a tree allocates, links, reports and frees its nodes, and how the counts and heights
 * it stores follow from that. A test changes a small tree through its public calls, then reads the
 * node fields or the handler calls that result; where the structure changed, ExpectTreeConsistent
 * often compares the tree with a recount. Handlers write into locals of the test, so their
 * lifetime against the tree's matters. The last test drives the same calls in random order, to
 * reach combinations the fixed cases do not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "TreeRecount.h"
#include "treeview/TreeErrors.h"
#include "treeview/ViewStringTree.h"

namespace {

class NodeModelTest : public testing::Test {
protected:
    // A user area of pointer size lets AddChildNode store its second argument in the node; with a
    // smaller one the call raises.
    NodeModelTest() { tree.SetNodeDataSize(sizeof(void*)); }
    // The handlers capture the test's locals, which are gone when the tree clears itself.
    ~NodeModelTest() override {
        tree.OnFreeNode = {};
        tree.OnChange = {};
        tree.OnStructureChange = {};
    }
    TViewStringTree tree{nullptr};
};

TEST_F(NodeModelTest, TheNodeHeaderIsOneCacheLineAndTheUserAreaIsAligned) {
    EXPECT_LE(sizeof(TViewNode), 64u);
    PViewNode node = tree.AddChildNode(nullptr);
    // The area is read as a pointer-sized value in these tests, so it has to start on a multiple
    // of 8.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tree.NodeData(node)) % 8, 0u);
}

TEST_F(NodeModelTest, APointerAbove4GiBComesBackWhole) {
    // The value needs 45 bits. Cut to 32 bits anywhere on the way, it would come back as
    // 0x56789ABC.
    const uintptr_t value = uintptr_t(0x123456789ABCull);
    PViewNode node = tree.AddChildNode(nullptr, value);
    EXPECT_EQ(*static_cast<uintptr_t*>(tree.NodeData(node)), value);
    // The root answers null here, unlike an ordinary node in a tree without a user area, which
    // asserts.
    EXPECT_EQ(tree.NodeData(tree.RootNode()), nullptr);
    EXPECT_TRUE(node->states.Contains(nsFreeNotify));
}

TEST_F(NodeModelTest, AUserAreaTooSmallForAPointerRaises2008AfterAddingTheChild) {
    tree.SetNodeDataSize(4);
    try {
        // The child is linked before the size is found too small, so a caller that catches the
        // error has one root node more than before.
        tree.AddChildNode(nullptr, 1);
        // ADD_FAILURE does not return, so the state checks below run even when nothing was thrown.
        ADD_FAILURE() << "nothing raised";
    } catch (const EViewTreeError& e) {
        EXPECT_EQ(e.HelpContext(), 2008);
    }
    EXPECT_EQ(tree.RootNodeCount(), 1u);
    ExpectTreeConsistent(tree);
}

TEST(NodeModel, NodeDataWithoutAUserAreaAsserts) {
    TBaseViewTree tree(nullptr);
    tree.SetNodeDataSize(0);
    PViewNode node = tree.AddChildNode(nullptr);
    EXPECT_THROW(tree.NodeData(node), EAssertionFailed);
}

TEST(NodeModel, TreeOfNodeFindsTheTreeThroughTheRoot) {
    TBaseViewTree base(nullptr);
    TViewStringTree strings(nullptr); // its internal data moved the root to a new block
    for (TBaseViewTree* tree : std::initializer_list<TBaseViewTree*>{&base, &strings}) {
        tree->SetNodeDataSize(sizeof(void*));
        PViewNode child = tree->AddChildNode(nullptr);
        PViewNode grandchild = tree->AddChildNode(child);
        // The root is its own neighbour on both sides. A loop along nextSibling must therefore
        // start at a child: from the root it would never reach null.
        EXPECT_EQ(tree->RootNode()->nextSibling, tree->RootNode()) << tree->ClassName();
        EXPECT_EQ(tree->RootNode()->prevSibling, tree->RootNode()) << tree->ClassName();
        for (PViewNode node : {tree->RootNode(), child, grandchild}) EXPECT_EQ(TreeOfNode(node), tree);
    }
    EXPECT_THROW(TreeOfNode(nullptr), EAssertionFailed);
}

TEST(NodeModel, InternalDataIsReservedInStepsOfFourAndTheUserAreaFollowsAligned) {
    TBaseViewTree tree(nullptr);
    // The result is the offset of the reserved block within the node. The 5 bytes are rounded up
    // to 8, so the next block starts 8 bytes after the header, and its 4 bytes bring the total to
    // 12.
    EXPECT_EQ(tree.ReserveInternalData(5), kViewNodeHeaderSize);
    EXPECT_EQ(tree.ReserveInternalData(4), kViewNodeHeaderSize + 8);
    tree.SetNodeDataSize(8);
    PViewNode node = tree.AddChildNode(nullptr);
    // 12 bytes of internal data; the user area starts at the next multiple of 8.
    EXPECT_EQ(static_cast<std::byte*>(tree.NodeData(node)) - reinterpret_cast<std::byte*>(node),
              std::ptrdiff_t(kViewNodeHeaderSize + 16));
    // Once a node exists its layout is fixed, and a further reservation asserts.
    EXPECT_THROW(tree.ReserveInternalData(4), EAssertionFailed);
}

TEST_F(NodeModelTest, FreeNodeRunsOncePerInitialisedOrNotifyNode) {
    int freed = 0;
    tree.OnFreeNode = [&](TBaseViewTree*, PViewNode) { ++freed; };
    // Each case meets the same tree: three root nodes and one grandchild made with values, plus
    // two plain children under the last root node. The four with values are reported when freed.
    // Removing the first root node takes its child along, hence 2; shrinking to one root node
    // frees the other two, hence 2 again, without their plain children.
    const struct {
        const char* name;
        std::function<void()> action;
        int expected;
    } cases[] = {
        {"clear", [&] { tree.ClearTree(); }, 4},
        {"root count 0", [&] { tree.SetRootNodeCount(0); }, 4},
        {"subtree removal", [&] { tree.RemoveNode(tree.RootNode()->firstChild); }, 2},
        {"shrinking child count", [&] { tree.ChangeChildCount(nullptr, 1); }, 2},
        {"node data size", [&] { tree.SetNodeDataSize(16); }, 4},
    };
    for (const auto& c : cases) {
        // Removes what the previous case left. This reports nodes too, which is why the counter is
        // set to zero only after the tree is rebuilt.
        tree.ClearTree();
        PViewNode a = tree.AddChildNode(nullptr, 1);
        tree.AddChildNode(a, 2);
        tree.AddChildNode(nullptr, 3);
        tree.AddChildNode(nullptr, 4);
        tree.ChangeChildCount(tree.RootNode()->lastChild, 2); // never initialised: not reported
        freed = 0;
        c.action();
        EXPECT_EQ(freed, c.expected) << c.name;
        ExpectTreeConsistent(tree);
    }
    // Reads the state left by the last case: a new data size frees the old nodes, yet the root
    // keeps its count of three.
    EXPECT_EQ(tree.RootNodeCount(), 3u);
    tree.SetRootNodeCount(0);
    // A negative size is stored as -1, whatever its value.
    tree.SetNodeDataSize(-5);
    EXPECT_EQ(tree.NodeDataSize(), -1);
}

TEST_F(NodeModelTest, HeightsAreClampedTo16Bits) {
    PViewNode node = tree.AddChildNode(nullptr);
    // Plain truncation to 16 bits would give 70000 - 65536 = 4464; the height stops at the largest
    // value instead.
    tree.ChangeNodeHeight(node, 70000);
    EXPECT_EQ(node->nodeHeight, 65535);
    ExpectTreeConsistent(tree);
    // Zero stands for the built-in height of 18. A new default reaches the root's own height but
    // not the nodes already there.
    tree.SetDefaultNodeHeight(0);
    EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
    tree.SetDefaultNodeHeight(30);
    EXPECT_EQ(node->nodeHeight, 65535);
    EXPECT_EQ(tree.RootNode()->nodeHeight, 30);
}

TEST_F(NodeModelTest, FreeingANodeForgetsEveryReferenceToIt) {
    // Without multiple selection the two nodes could not both be selected, and the count after the
    // removal would prove nothing.
    tree.TreeOptions()->SetSelectionOptions({toMultiSelect});
    PViewNode a = tree.AddChildNode(nullptr);
    PViewNode b = tree.AddChildNode(nullptr);
    tree.SetFocusedNode(a);
    tree.SetNodeSelected(a, true);
    tree.SetNodeSelected(b, true);
    tree.BeginTreeUpdate();
    // Inside the bracket the notification is held back, so the tree still remembers the node when
    // it is removed.
    tree.NotifyStructureChange(a, crChildAdded);
    tree.RemoveNode(a);
    // Starts at a node that must not be reported, so the check for null also fails if the handler
    // is never called. The handler is set after the removal and thus sees just the report made
    // when the bracket closes.
    PViewNode reported = b;
    tree.OnStructureChange = [&](TBaseViewTree*, PViewNode node, TChangeReason) { reported = node; };
    tree.EndTreeUpdate();
    EXPECT_EQ(reported, nullptr);
    EXPECT_EQ(tree.FocusedNode(), nullptr);
    EXPECT_EQ(tree.SelectedCount(), 1u);
    ExpectTreeConsistent(tree);
}

TEST_F(NodeModelTest, ChangeNotificationsAreImmediateOrOncePerBracket) {
    std::vector<PViewNode> changes;
    tree.OnChange = [&](TBaseViewTree*, PViewNode node) { changes.push_back(node); };
    PViewNode a = tree.AddChildNode(nullptr);
    PViewNode b = tree.AddChildNode(nullptr);
    tree.NotifyChange(a);
    // Adding the two nodes above has not called OnChange; the single entry comes from
    // NotifyChange.
    EXPECT_EQ(changes, std::vector<PViewNode>{a});
    tree.BeginTreeUpdate();
    tree.NotifyChange(a);
    tree.NotifyChange(b);
    EXPECT_EQ(changes.size(), 1u);
    tree.EndTreeUpdate();
    // Two notifications inside the bracket end in one call, for the later node.
    EXPECT_EQ(changes, (std::vector<PViewNode>{a, b}));

    std::vector<TChangeReason> reasons;
    tree.OnStructureChange = [&](TBaseViewTree*, PViewNode, TChangeReason reason) { reasons.push_back(reason); };
    tree.BeginTreeUpdate();
    tree.AddChildNode(nullptr);
    tree.RemoveNode(a);
    tree.EndTreeUpdate();
    // An addition and a removal in one bracket are merged into a single report, whose reason no
    // longer tells them apart.
    EXPECT_EQ(reasons, std::vector<TChangeReason>{crAccumulated});
}

// Emptied, a tree keeps its node memory: the same nodes again take no more of
// it, in the same places, and come zero-filled.
TEST_F(NodeModelTest, AnEmptiedTreeBuildsAgainInTheMemoryItKept) {
    constexpr int kNodes = 20000; // past the first, small slabs
    // Returns the node addresses in sorted order, because reused blocks may be handed out in
    // another order than the first time. Equal lists then mean the same set of blocks.
    const auto build = [&](bool withValues) {
        std::vector<PViewNode> nodes;
        tree.BeginTreeUpdate();
        for (int i = 0; i < kNodes; ++i) nodes.push_back(tree.AddChildNode(nullptr, withValues ? uintptr_t(i + 1) : 0));
        tree.EndTreeUpdate();
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    };
    const std::vector<PViewNode> first = build(true);
    const std::size_t memory = tree.NodeMemoryBytes();
    EXPECT_GE(memory, kNodes * sizeof(TViewNode));
    const struct {
        const char* name;
        std::function<void()> empty;
    } ways[] = {
        {"ClearTree", [&] { tree.ClearTree(); }},
        {"RemoveNode of each",
         [&] {
             // The bracket spares the loop a structure report for each of the 20000 removals.
             tree.BeginTreeUpdate();
             while (PViewNode node = tree.FirstNodeRaw()) tree.RemoveNode(node);
             tree.EndTreeUpdate();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        way.empty();
        EXPECT_EQ(tree.NodeMemoryBytes(), memory);
        const std::vector<PViewNode> again = build(false);
        EXPECT_EQ(again, first);
        EXPECT_EQ(tree.NodeMemoryBytes(), memory);
        // The first build stored 1 to 20000 in these blocks, so a zero after the first emptying is
        // not just what the memory held before.
        EXPECT_EQ(*static_cast<uintptr_t*>(tree.NodeData(again.back())), 0u);
        ExpectTreeConsistent(tree);
    }
}

// A seeded random sequence of structural steps; after each the tree equals its recount.
TEST(NodeModelInvariants, RandomStepsKeepEveryCountHeightIndexAndReference) {
    // A fixed seed repeats the same sequence of operations, so a failing step can be reached
    // again.
    std::mt19937 random(20240611);
    // Holds the initialised nodes: OnInitNode adds them and OnFreeNode takes them out, so pick
    // never returns a freed one. It and the generator are declared before the tree because the
    // tree's destructor can still call the handlers that use them.
    std::vector<PViewNode> live;
    TBaseViewTree tree(nullptr);
    tree.SetNodeDataSize(sizeof(void*));
    tree.TreeOptions()->SetSelectionOptions({toMultiSelect});
    tree.OnFreeNode = [&](TBaseViewTree*, PViewNode node) { std::erase(live, node); };
    tree.OnInitNode = [&](TBaseViewTree*, PViewNode, PViewNode node, TViewNodeInitStates& states) {
        live.push_back(node);
        if (random() % 4 == 0) states.Include(ivsHasChildren);
    };
    // The count may be 0 although the node was announced as having children.
    tree.OnInitChildren = [&](TBaseViewTree*, PViewNode, uint32_t& count) { count = random() % 4; };
    tree.OnExpanding = [&](TBaseViewTree*, PViewNode, bool& allowed) { allowed = random() % 5 != 0; };
    auto pick = [&]() -> PViewNode {
        // Also keeps the modulo below from dividing by zero. The operations that need a node skip
        // their turn on null.
        if (live.empty()) return nullptr;
        return live[random() % live.size()];
    };
    int inBracket = 0;
    for (int step = 0; step < 3000; ++step) {
        PViewNode node = pick();
        const unsigned op = random() % 16;
        SCOPED_TRACE(testing::Message() << "operation " << op);
        switch (op) {
        case 0: case 1: case 2: tree.AddChildNode(random() % 3 ? node : nullptr, 1); break;
        case 3: if (node) tree.ChangeChildCount(node, random() % 5); break;
        case 4: if (node) tree.RemoveNode(node, random() % 2 || node->nextSibling); break; // no gap: it stays by design
        case 5: if (node) tree.DeleteChildNodes(node, random() % 2); break;
        case 6: if (node) tree.SetNodeVisibility(node, random() % 2); break;
        case 7: if (node) tree.SetNodeHidden(node, random() % 2); break;
        case 8: if (node) tree.ChangeNodeHeight(node, random() % 40); break;
        case 9: case 10: if (node) tree.ToggleExpanded(node); break;
        // Drawn once in about 128 steps for expanding and slightly less often for collapsing, some
        // 23 times each in 3000 steps.
        case 11: if (random() % 8 == 0) tree.ExpandAll(node); else if (random() % 8 == 0) tree.CollapseAll(node); break;
        case 12: {
            auto autoOptions = tree.TreeOptions()->AutoOptions();
            if (random() % 2) autoOptions.Include(toAutoFreeOnCollapse); else autoOptions.Exclude(toAutoFreeOnCollapse);
            tree.TreeOptions()->SetAutoOptions(autoOptions);
            if (random() % 40 == 0) tree.ClearTree();
            break;
        }
        case 13: if (node) tree.SetNodeSelected(node, random() % 2); break;
        case 14:
            // At most three brackets nest. With three open and an even draw, nothing happens in
            // this step.
            if (inBracket && random() % 2) { tree.EndTreeUpdate(); --inBracket; }
            else if (inBracket < 3) { tree.BeginTreeUpdate(); ++inBracket; }
            break;
        default: {
            auto paint = tree.TreeOptions()->PaintOptions();
            if (random() % 2) paint.Include(toShowHiddenNodes); else paint.Exclude(toShowHiddenNodes);
            tree.TreeOptions()->SetPaintOptions(paint);
        }
        }
        if (inBracket == 0) {
            ExpectTreeConsistent(tree);
            // FAIL leaves the test at the first step that breaks the tree, so the trace names the
            // operation at fault.
            if (testing::Test::HasFailure()) FAIL() << "after step " << step;
        }
    }
    while (inBracket--) tree.EndTreeUpdate();
    // Covers the changes made since the last step that had no bracket open, which the loop has not
    // checked.
    ExpectTreeConsistent(tree);
}

} // namespace
