// Copy, cut and paste of nodes through the clipboard within one tree and
// between trees, tree data from outside, and what a tree leaves behind when it
// is destroyed while its data is on the clipboard.

#include <gtest/gtest.h>

#include <memory>

#include "LetterTree.h"
#include "TreeRecount.h"
#include "platform/win/dataxfer/StoredDataObject.h"
#include "treeview/TreeDataObject.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeGlobals.h"

namespace {

// Two small trees and a clipboard that is empty before and after each test. Both the clipboard and
// the table of system calls are global, so whatever a test changes there has to be undone in
// TearDown.
class TreeClipboardTest : public testing::Test {
protected:
    void SetUp() override { OleSetClipboard(nullptr); }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the clipboard lets go of the data
        // while both trees still live.
        OleSetClipboard(nullptr);
        TreeSystemCalls().OleGetClipboard = OleGetClipboard;
    }
    // A(B C) D in A-tree, X Y in the other.
    TLetterTree a, b;
    // Members are initialised in the order of their declaration: the trees have to stand before
    // the nodes, and A before B and C, which are added under it.
    PViewNode A = a.Add(nullptr, 'A');
    PViewNode B = a.Add(A, 'B');
    PViewNode C = a.Add(A, 'C');
    PViewNode D = a.Add(nullptr, 'D');
    PViewNode X = b.Add(nullptr, 'X');
    PViewNode Y = b.Add(nullptr, 'Y');

    // Asks for the tree data format only. Text left on the clipboard therefore counts as false, as
    // does an empty clipboard.
    bool ClipboardHoldsTreeData() {
        TIntfPtr<IDataObject> current;
        OleGetClipboard(current);
        const FORMATETC format{TreeGlobals().Formats.TreeData, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return current && current->QueryGetData(format) == S_OK;
    }
};

} // namespace

// D is selected but disabled and A is only the parent of a selected node, so neither is marked.
TEST_F(TreeClipboardTest, CopyingMarksTheSelectedEnabledNodes) {
    a.tree.SelectNode(B);
    a.tree.SelectNode(D);
    a.tree.SetNodeDisabled(D, true);
    a.tree.CopyNodesToClipboard();
    EXPECT_TRUE(a.tree.TreeStates().Contains(tsCopyPending));
    EXPECT_TRUE(B->states.Contains(nsCutOrCopy));
    EXPECT_FALSE(D->states.Contains(nsCutOrCopy));
    EXPECT_FALSE(A->states.Contains(nsCutOrCopy));
    EXPECT_TRUE(ClipboardHoldsTreeData());
}

// With X focused and amInsertAfter the copy of A lands between X and Y. D is refused by
// OnNodeCopying, and OnNodeCopied reports A alone, not the children that come with it.
TEST_F(TreeClipboardTest, PastingIntoAnotherTreeCopiesAtItsFocusedNode) {
    a.tree.SelectNode(A);
    a.tree.SelectNode(D);
    a.tree.CopyNodesToClipboard();
    b.tree.SetFocusedNode(X);
    b.tree.SetDefaultPasteMode(amInsertAfter);
    std::vector<char> copied;
    b.tree.OnNodeCopying = [&](TBaseViewTree*, PViewNode node, PViewNode target, bool& allowed) {
        EXPECT_NE(target, nullptr);
        allowed = *static_cast<char*>(b.tree.NodeData(node)) != 'D';
    };
    b.tree.OnNodeCopied = [&](TBaseViewTree*, PViewNode node) {
        copied.push_back(*static_cast<char*>(b.tree.NodeData(node)));
    };
    std::vector<TChangeReason> reasons;
    b.tree.OnStructureChange = [&](TBaseViewTree*, PViewNode, TChangeReason reason) { reasons.push_back(reason); };
    EXPECT_TRUE(b.tree.PasteNodes());
    EXPECT_EQ(b.Shape(), "X A(B C) Y");
    EXPECT_EQ(a.Shape(), "A(B C) D");
    EXPECT_EQ(copied, std::vector<char>{'A'});
    ExpectTreeConsistent(b.tree);
    // A second paste copies again: a copy stays on the clipboard.
    b.tree.OnNodeCopying = {};
    // Without a focused node the paste goes to the end of the top level, where A and D now both
    // arrive.
    b.tree.SetFocusedNode(nullptr);
    reasons.clear();
    b.tree.PasteNodes();
    EXPECT_EQ(b.Shape(), "X A(B C) Y A(B C) D");
    // Two nodes were pasted, yet the structure change is reported once for the whole paste.
    EXPECT_EQ(reasons, std::vector<TChangeReason>{crNodeAdded});
    // The handlers refer to local variables of this test, while the tree lives on until the
    // fixture is destroyed.
    b.tree.OnNodeCopied = {};
    b.tree.OnStructureChange = {};
}

// B leaves A and becomes a child of the focused D, the result of the default paste mode. The
// pending state has to end with the paste.
TEST_F(TreeClipboardTest, CutAndPasteInOneTreeMoves) {
    a.tree.SelectNode(B);
    a.tree.CutNodesToClipboard();
    EXPECT_TRUE(a.tree.TreeStates().Contains(tsCutPending));
    a.tree.SetFocusedNode(D);
    a.tree.PasteNodes();
    EXPECT_EQ(a.Shape(), "A(C) D(B)");
    EXPECT_FALSE(a.tree.TreeStates().Contains(tsCutPending));
    ExpectTreeConsistent(a.tree);
}

// The whole subtree goes along: A takes B and C under Y, and the first tree keeps only D.
TEST_F(TreeClipboardTest, CutInOneTreeAndPasteInAnotherDeletesThemInTheFirst) {
    a.tree.SelectNode(A);
    a.tree.CutNodesToClipboard();
    b.tree.SetFocusedNode(Y);
    b.tree.PasteNodes();
    EXPECT_EQ(a.Shape(), "D");
    EXPECT_EQ(b.Shape(), "X Y(A(B C))");
    EXPECT_FALSE(a.tree.TreeStates().Contains(tsCutPending));
    ExpectTreeConsistent(a.tree);
    ExpectTreeConsistent(b.tree);
}

// The cut nodes no longer exist after the clearing, so their data may not stay available for a
// paste.
TEST_F(TreeClipboardTest, ClearingATreeWithAPendingCutEmptiesTheClipboard) {
    a.tree.SelectNode(A);
    a.tree.CutNodesToClipboard();
    ASSERT_TRUE(ClipboardHoldsTreeData());
    a.tree.ClearTree();
    EXPECT_FALSE(ClipboardHoldsTreeData());
    EXPECT_FALSE(a.tree.TreeStates().Contains(tsCutPending));
}

// An empty clipboard is an ordinary case and returns false, while one that cannot be opened raises
// an error. The replaced system call stays in place until TearDown.
TEST_F(TreeClipboardTest, AnEmptyClipboardPastesNothingAndAFailingOneRaises2007) {
    EXPECT_FALSE(b.tree.PasteNodes());
    EXPECT_EQ(b.Shape(), "X Y");
    TreeSystemCalls().OleGetClipboard = [](TIntfPtr<IDataObject>&) -> HRESULT { return CLIPBRD_E_CANT_OPEN; };
    try {
        b.tree.PasteNodes();
        ADD_FAILURE() << "nothing raised";
    } catch (const EViewTreeError& e) {
        EXPECT_EQ(e.HelpContext(), 2007);
    }
}

// The cut is still pending when its tree goes away, so a paste that kept a pointer to the source
// would read freed memory.
TEST_F(TreeClipboardTest, PastingAfterTheSourceTreeWasDestroyedNeitherMovesNorTouchesIt) {
    auto source = std::make_unique<TLetterTree>();
    PViewNode node = source->Add(nullptr, 'S');
    source->tree.SelectNode(node);
    source->tree.CutNodesToClipboard();
    source.reset(); // AddressSanitizer watches every read of its memory from here
    b.tree.SetFocusedNode(nullptr);
    // The tree flushed the clipboard as it went: only text stayed there, no tree data to move.
    EXPECT_FALSE(b.tree.PasteNodes());
    EXPECT_EQ(b.Shape(), "X Y");
    ExpectTreeConsistent(b.tree);
}

TEST_F(TreeClipboardTest, TreeDataIsReadWithinItsBlock) {
    const CLIPFORMAT treeData = TreeGlobals().Formats.TreeData;
    // The first prefix claims 0x40 or 64 bytes, but only 8 follow it. The second block has 2 bytes
    // and is too short even for the 4 bytes of a prefix. The explicit lengths are needed because a
    // zero byte would otherwise end the string.
    const struct {
        const char* name;
        std::string block;
    } cases[] = {
        {"prefix beyond the block", std::string("\x40\x00\x00\x00", 4) + std::string(8, '\0')},
        {"no prefix", std::string("\x01\x00", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = MakeIntf<TStoredDataObject>();
        data->AcceptSetData(treeData);
        ASSERT_TRUE(data->SetBytes(treeData, c.block));
        try {
            b.tree.ProcessTreeData(nullptr, data.get(), nullptr, amAddChildLast, false);
            ADD_FAILURE() << "nothing raised";
        } catch (const EViewTreeError& e) {
            EXPECT_EQ(e.HelpContext(), 2004);
        }
        // The error must come before any node is added, so the tree keeps its shape.
        EXPECT_EQ(b.Shape(), "X Y");
    }
}
