// Moving nodes within a tree and between trees: the five attach modes with
// and without "children only", the events, the errors and the counts.

#include <gtest/gtest.h>

#include "LetterTree.h"
#include "TreeRecount.h"
#include "treeview/TreeErrors.h"

namespace {

// A(B C) D(E)
struct TMoveFixture {
    TLetterTree t;
    // Set in the constructor and owned by the tree. They keep naming the same nodes for moves
    // within this tree; the test between trees takes the moved nodes from the event instead.
    PViewNode A, B, C, D, E;
    TMoveFixture() {
        A = t.Add(nullptr, 'A');
        B = t.Add(A, 'B');
        C = t.Add(A, 'C');
        D = t.Add(nullptr, 'D');
        E = t.Add(D, 'E');
    }
};

} // namespace

TEST(MoveNode, TheFiveAttachModesWithAndWithoutChildrenOnly) {
    const struct {
        TVTNodeAttachMode mode;
        bool childrenOnly;
        const char* shape;
        // How often OnNodeMoved is raised: once for a whole node, its children not counted, and
        // once for each child with "children only", here for B and C.
        int moved;
    } cases[] = {
        {amNoWhere, false, "A(B C) D(E)", 0},
        {amInsertBefore, false, "D(A(B C) E)", 1},
        {amInsertAfter, false, "D(E A(B C))", 1},
        {amAddChildFirst, false, "D(E(A(B C)))", 1},
        {amAddChildLast, false, "D(E(A(B C)))", 1},
        {amNoWhere, true, "A(B C) D(E)", 0},
        {amInsertBefore, true, "A D(B C E)", 2},
        {amInsertAfter, true, "A D(E B C)", 2},
        {amAddChildFirst, true, "A D(E(B C))", 2},
        {amAddChildLast, true, "A D(E(B C))", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.mode) << (c.childrenOnly ? " children only" : ""));
        TMoveFixture f;
        int moved = 0;
        f.t.tree.OnNodeMoved = [&](TBaseViewTree*, PViewNode) { ++moved; };
        // A goes to E, the only child of D. With "children only" A stays behind empty and B and C
        // keep their order: putting each straight after E in turn would give "E C B", not the
        // expected "E B C". E has no children, so adding first or last gives the same shape.
        f.t.tree.MoveNode(f.A, f.E, c.mode, c.childrenOnly);
        EXPECT_EQ(f.t.Shape(), c.shape);
        EXPECT_EQ(moved, c.moved);
        ExpectTreeConsistent(f.t.tree);
    }
}

TEST(MoveNode, ChildrenMoveBesideTheirParentAndToTheRoot) {
    TMoveFixture f;
    // A node may be its own target when only its children move: B and C leave A and become its
    // next siblings.
    f.t.tree.MoveNode(f.A, f.A, amInsertAfter, true);
    EXPECT_EQ(f.t.Shape(), "A B C D(E)");
    // D is already last, so the shape stays the same; taken as "first", the move would have given
    // "D A B C".
    f.t.tree.MoveNode(f.D, nullptr, amInsertBefore, false); // nil target: the root, last child
    EXPECT_EQ(f.t.Shape(), "A B C D(E)");
    // Nothing can stand beside the root, so inserting before it makes C its first child, unlike
    // the null target above.
    f.t.tree.MoveNode(f.C, f.t.tree.RootNode(), amInsertBefore, false);
    EXPECT_EQ(f.t.Shape(), "C A B D(E)");
    ExpectTreeConsistent(f.t.tree);
}

TEST(MoveNode, OnNodeMovingVetoesAndSeesNilForTheRoot) {
    TMoveFixture f;
    std::vector<PViewNode> targets;
    f.t.tree.OnNodeMoving = [&](TBaseViewTree*, PViewNode, PViewNode target, bool& allowed) {
        targets.push_back(target);
        allowed = false;
    };
    // The handler must see the null target as null, not as the root node the tree would use in its
    // place.
    f.t.tree.MoveNode(f.E, nullptr, amAddChildLast, false);
    f.t.tree.MoveNode(f.E, f.A, amAddChildLast, false);
    EXPECT_EQ(targets, (std::vector<PViewNode>{nullptr, f.A}));
    EXPECT_EQ(f.t.Shape(), "A(B C) D(E)");
}

TEST(MoveNode, OntoItsOwnGrandchildRaises2001) {
    TMoveFixture f;
    PViewNode grandchild = f.t.Add(f.B, 'F');
    try {
        f.t.tree.MoveNode(f.A, grandchild, amAddChildLast, false);
        ADD_FAILURE() << "nothing raised";
    } catch (const EViewTreeError& e) {
        EXPECT_EQ(e.HelpContext(), 2001);
    }
    // The error has to come before anything is unlinked, so the tree is still whole.
    EXPECT_EQ(f.t.Shape(), "A(B(F) C) D(E)");
    ExpectTreeConsistent(f.t.tree);
}

TEST(MoveNode, BetweenTreesTheSourceLosesTheNodesAndBothTreesStayConsistent) {
    for (bool childrenOnly : {false, true}) {
        SCOPED_TRACE(childrenOnly ? "children only" : "whole node");
        TMoveFixture from;
        // Expanding A and selecting B gives the source visible and selected nodes inside the moved
        // part, so its counts have to shrink with the move.
        from.t.tree.ToggleExpanded(from.A);
        from.t.tree.SelectNode(from.B);
        TLetterTree to;
        PViewNode x = to.Add(nullptr, 'X');
        to.Add(nullptr, 'Y');
        std::vector<PViewNode> moved;
        from.t.tree.OnNodeMoved = [&](TBaseViewTree*, PViewNode node) { moved.push_back(node); };
        // Called on the source tree; the target tree follows from x. OnNodeMoved is raised on the
        // source too, with nodes that already belong to the target.
        from.t.tree.MoveNode(from.A, x, amInsertAfter, childrenOnly);
        if (childrenOnly) {
            EXPECT_EQ(to.Shape(), "X B C Y");
            EXPECT_EQ(from.t.Shape(), "A D(E)");
        } else {
            EXPECT_EQ(to.Shape(), "X A(B C) Y");
            EXPECT_EQ(from.t.Shape(), "D(E)");
        }
        ASSERT_EQ(moved.size(), childrenOnly ? 2u : 1u);
        for (PViewNode node : moved) EXPECT_EQ(TreeOfNode(node), &to.tree);
        EXPECT_EQ(from.t.tree.SelectedCount(), 0u);
        ExpectTreeConsistent(from.t.tree);
        ExpectTreeConsistent(to.tree);
    }
}

TEST(MoveNode, AReadOnlyTreeRefuses) {
    TMoveFixture f;
    // This is a copy, so the option takes effect only once the set is handed back to
    // SetMiscOptions.
    auto misc = f.t.tree.TreeOptions()->MiscOptions();
    misc.Include(toReadOnly);
    f.t.tree.TreeOptions()->SetMiscOptions(misc);
    // The refusal is silent: no exception, and the tree keeps its shape.
    f.t.tree.MoveNode(f.A, f.E, amAddChildLast, false);
    EXPECT_EQ(f.t.Shape(), "A(B C) D(E)");
}
