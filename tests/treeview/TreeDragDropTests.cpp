// Drag and drop between two trees of one form and inside one tree, driven by
// the desktop's raw input through the program's drag loop, the clicks of a
// tree that drags automatically, and the drag manager as a drop source.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "TreePaintFixture.h"
#include "TreeRecount.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/DragImage.h"
#include "treeview/TreeDragManager.h"

namespace {

// A string tree whose texts live in a map and travel with its nodes as captions.
struct TDragTree {
    TViewStringTree* tree;
    std::map<PViewNode, String> texts;

    TDragTree(TForm* form, int left, std::initializer_list<const char16_t*> rows) {
        tree = new TViewStringTree(form); // the form frees it
        tree->SetParent(form);
        tree->SetBorderStyle(kNoBorder);
        tree->SetBounds(left, 0, 200, 180);
        tree->Font()->SetName(kTestFaceName);
        tree->Font()->SetHeight(-16);
        tree->OnDragAllowed = [](TBaseViewTree*, PViewNode, TColumnIndex, bool& allowed) { allowed = true; };
        tree->OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
            if (auto it = texts.find(node); it != texts.end()) text = it->second;
        };
        tree->OnNewText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, const String& text) {
            texts[node] = text;
        };
        for (const char16_t* row : rows) texts[tree->AddChildNode(nullptr)] = row;
    }
    PViewNode Row(int n) const {
        PViewNode node = tree->RootNode()->firstChild;
        while (node && --n > 0) node = node->nextSibling;
        return node;
    }
    // "a b(c)": the texts in tree order, children in brackets.
    std::string Shape(PViewNode parent = nullptr) {
        if (!parent) parent = tree->RootNode();
        std::string text;
        for (PViewNode node = parent->firstChild; node; node = node->nextSibling) {
            if (!text.empty()) text += ' ';
            text += texts[node].ToUtf8();
            if (node->firstChild) text += "(" + Shape(node) + ")";
        }
        return text;
    }
    POINT At(int x, int y) const {
        const TPoint p = tree->ClientToScreen(TPoint{x, y});
        return POINT{p.X, p.Y};
    }
};

TVTNodeAttachMode AttachModeFor(TDropMode mode) {
    switch (mode) {
    case dmAbove: return amInsertBefore;
    case dmBelow: return amInsertAfter;
    default: return amAddChildLast;
    }
}

constexpr int kRowHeight = 18;
constexpr int kLabelX = 30;   // inside the text of a top-level row
constexpr int kBesideX = 150; // right of every top-level text
int RowY(int row) { return (row - 1) * kRowHeight + kRowHeight / 2; }

class TreeDragDropTest : public testing::Test {
protected:
    void SetUp() override {
        form->SetBounds(100, 100, 460, 220);
        form->Show();
        RunUntilIdle();
        b.tree->OnDragOver = [this](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                                    bool& accept) { accept = acceptInB; };
        b.tree->OnDragDrop = [this](TBaseViewTree* sender, TObject* source, IDataObject* data, const TFormatArray&,
                                    TShiftState, TPoint, int& effect, TDropMode mode) {
            drops.push_back(mode);
            dropEffect = DWORD(effect);
            sender->ProcessTreeData(dynamic_cast<TBaseViewTree*>(source), data, sender->DropTargetNode(),
                                    AttachModeFor(mode), false);
        };
    }
    void TearDown() override {
        for (TDragTree* t : {&a, &b}) {
            t->tree->OnDragOver = {};
            t->tree->OnDragDrop = {};
        }
        form->Hide();
        RunUntilIdle();
    }

    // Presses on a row of From, moves beyond the threshold (the drag starts), moves to the
    // client point of To with Keys held, and releases there.
    void Drag(TDragTree& from, int row, TDragTree& to, int x, int y, std::vector<UINT> keys = {}) {
        clock.Advance(1000);
        const POINT start = from.At(kLabelX, RowY(row));
        DesktopMouseMove(start);
        DesktopMouseButton(TDesktopButton::Left, true, start);
        DesktopMouseMove(POINT{start.x + 20, start.y});
        for (UINT key : keys) DesktopKey(key, true);
        DesktopMouseMove(to.At(x, y));
        DesktopMouseMove(to.At(x, y + 1));
        DesktopMouseButton(TDesktopButton::Left, false, to.At(x, y + 1));
        for (UINT key : keys) DesktopKey(key, false);
        RunUntilIdle();
    }

    TManualClock clock{1'000'000};
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TDragTree a{form.get(), 0, {u"a1", u"a2", u"a3"}};
    TDragTree b{form.get(), 220, {u"b1", u"b2"}};
    bool acceptInB = true;
    std::vector<TDropMode> drops;
    DWORD dropEffect = 0;
};

} // namespace

TEST_F(TreeDragDropTest, DroppingOnAnotherTreeCopiesWithTheModeOfThePosition) {
    const struct {
        const char* name;
        int x, y;
        TDropMode mode;
        const char* shape;
    } cases[] = {
        {"above", kBesideX, kRowHeight + 2, dmAbove, "b1 a2 b2"},
        {"on the label", kLabelX, RowY(2), dmOnNode, "b1 b2(a2)"},
        {"below", kBesideX, 2 * kRowHeight - 4, dmBelow, "b1 b2 a2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each drag copies (from elsewhere the default); the copy goes again.
        Drag(a, 2, b, c.x, c.y);
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0], c.mode);
        EXPECT_EQ(dropEffect, DWORD(DROPEFFECT_COPY));
        EXPECT_EQ(b.Shape(), c.shape);
        EXPECT_EQ(a.Shape(), "a1 a2 a3");
        ExpectTreeConsistent(*b.tree);
        drops.clear();
        for (PViewNode node = b.tree->RootNode()->firstChild; node; node = node->nextSibling) {
            if (node->firstChild) b.tree->DeleteChildNodes(node, true);
        }
        for (PViewNode node = b.tree->RootNode()->firstChild; node;) {
            PViewNode next = node->nextSibling;
            if (b.texts[node] == u"a2") b.tree->RemoveNode(node);
            node = next;
        }
    }
}

TEST_F(TreeDragDropTest, InsideOneTreeTheKeysChooseTheEffect) {
    a.tree->SetDragOperations(TDragOperations{doCopy, doMove, doLink});
    DWORD offered = 0;
    a.tree->OnDragOver = [](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                            bool& accept) { accept = true; };
    a.tree->OnDragDrop = [&](TBaseViewTree*, TObject*, IDataObject*, const TFormatArray&, TShiftState, TPoint,
                             int& effect, TDropMode) {
        offered = DWORD(effect);
        effect = DROPEFFECT_NONE; // nothing moves: the next drag starts the same
    };
    const struct {
        const char* name;
        std::vector<UINT> keys;
        DWORD effect;
    } cases[] = {
        {"no key", {}, DROPEFFECT_MOVE},
        {"Ctrl", {VK_CONTROL}, DROPEFFECT_COPY},
        {"Shift", {VK_SHIFT}, DROPEFFECT_MOVE},
        {"Ctrl+Shift", {VK_CONTROL, VK_SHIFT}, DROPEFFECT_LINK},
        {"Alt", {VK_MENU}, DROPEFFECT_LINK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offered = 0;
        Drag(a, 1, a, kLabelX, RowY(3), c.keys);
        EXPECT_EQ(offered, c.effect);
    }
    EXPECT_EQ(a.Shape(), "a1 a2 a3");
}

TEST_F(TreeDragDropTest, AMoveToAnotherTreeDeletesTheMovedNodes) {
    Drag(a, 2, b, kBesideX, 2 * kRowHeight - 4, {VK_SHIFT});
    EXPECT_EQ(dropEffect, DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(b.Shape(), "b1 b2 a2");
    EXPECT_EQ(a.Shape(), "a1 a3");
    ExpectTreeConsistent(*a.tree);
}

TEST_F(TreeDragDropTest, ARefusingTargetGetsNoDropAndTheSourceKeepsItsNodes) {
    acceptInB = false;
    Drag(a, 2, b, kLabelX, RowY(1), {VK_SHIFT});
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(b.Shape(), "b1 b2");
    EXPECT_EQ(a.Shape(), "a1 a2 a3");
}

TEST_F(TreeDragDropTest, HoveringOverACollapsedNodeExpandsItAfterTheDelay) {
    PViewNode b1 = b.Row(1);
    b.texts[b.tree->AddChildNode(b1)] = u"c";
    int overs = 0;
    b.tree->OnDragOver = [&](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                             bool& accept) {
        accept = true;
        // The pointer rests over b1: timer 1 comes due (the drag loop takes the input first, so
        // its message is handed over here).
        if (++overs == 2) SendMessageW(b.tree->Handle(), WM_TIMER, kExpandTimer, 0);
    };
    Drag(a, 1, b, kLabelX, RowY(1));
    EXPECT_TRUE(b.tree->Expanded(b1));
}

TEST_F(TreeDragDropTest, TheViewScrollsNearTheEdges) {
    for (int i = 0; i < 30; ++i) b.texts[b.tree->AddChildNode(nullptr)] = u"more";
    RunUntilIdle();
    Drag(a, 1, b, kBesideX, 175);
    EXPECT_LT(b.tree->OffsetY(), 0);
}

TEST_F(TreeDragDropTest, TreesWithoutAHandlerRefuseAndWithoutTheOptionHaveNoDropTarget) {
    b.tree->OnDragOver = {}; // as the explorer's tree: OLE drops accepted, refused without a handler
    Drag(a, 2, b, kLabelX, RowY(1), {VK_SHIFT});
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(a.Shape(), "a1 a2 a3");

    // As the task list: not even asked.
    auto misc = b.tree->TreeOptions()->MiscOptions();
    misc.Exclude(toAcceptOLEDrop);
    b.tree->TreeOptions()->SetMiscOptions(misc);
    int asked = 0;
    b.tree->OnDragOver = [&](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                             bool& accept) {
        ++asked;
        accept = true;
    };
    Drag(a, 2, b, kLabelX, RowY(1), {VK_SHIFT});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(a.Shape(), "a1 a2 a3");
}

TEST_F(TreeDragDropTest, ClicksOnASelectionWaitForTheMouseUpUnlessTheDragStarts) {
    auto selection = a.tree->TreeOptions()->SelectionOptions();
    selection.Include(toMultiSelect);
    a.tree->TreeOptions()->SetSelectionOptions(selection);
    const auto selectBoth = [&] {
        a.tree->SelectNode(a.Row(1));
        a.tree->SelectNode(a.Row(2));
    };
    const POINT first = a.At(kLabelX, RowY(1)), second = a.At(kLabelX, RowY(2));

    selectBoth();
    clock.Advance(1000);
    DesktopMouseButton(TDesktopButton::Left, true, first);
    RunUntilIdle();
    EXPECT_EQ(a.tree->SelectedCount(), 2u) << "kept until the mouse is up";
    DesktopMouseButton(TDesktopButton::Left, false, first);
    RunUntilIdle();
    EXPECT_EQ(a.tree->SelectedCount(), 1u);
    EXPECT_TRUE(a.tree->Selected(a.Row(1)));

    selectBoth();
    clock.Advance(1000);
    DesktopKey(VK_CONTROL, true);
    DesktopMouseButton(TDesktopButton::Left, true, second);
    RunUntilIdle();
    EXPECT_TRUE(a.tree->Selected(a.Row(2))) << "deselected only at mouse-up";
    DesktopMouseButton(TDesktopButton::Left, false, second);
    DesktopKey(VK_CONTROL, false);
    RunUntilIdle();
    EXPECT_FALSE(a.tree->Selected(a.Row(2)));

    selectBoth();
    acceptInB = false;
    Drag(a, 1, b, kLabelX, RowY(1));
    EXPECT_EQ(a.tree->SelectedCount(), 2u) << "a drag keeps the selection";
}

TEST_F(TreeDragDropTest, ThePictureOfTheDraggedRowsFollowsThePointerOverTheTrees) {
    for (TVTDragImageKind kind : {diComplete, diNoImage}) {
        SCOPED_TRACE(int(kind));
        a.tree->SetDragImageKind(kind);
        a.tree->SetDragWidth(120);
        a.tree->SetDragHeight(60);
        TRect shown{};
        b.tree->OnDragOver = [&](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                                 bool& accept) {
            accept = true;
            TVTDragImage* image = a.tree->OleDragImage();
            if (image && image->IsShown()) shown = image->ImageRect();
        };
        Drag(a, 2, b, kLabelX, RowY(1));
        if (kind == diNoImage) {
            EXPECT_EQ(shown.Width(), 0);
        } else {
            EXPECT_EQ(shown.Width(), 120);
            EXPECT_EQ(shown.Height(), 60);
        }
        EXPECT_EQ(a.tree->OleDragImage(), nullptr) << "ended with the drag";
    }
}

TEST(TreeDragManager, QueryContinueDragCancelsForEscapeOrBothButtonsAndDropsWithNone) {
    TBaseViewTree tree(nullptr);
    auto manager = MakeIntf<TVTDragManager>(&tree);
    const struct {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    } cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_RBUTTON | MK_SHIFT, S_OK},
    };
    for (const auto& c : cases) EXPECT_EQ(manager->QueryContinueDrag(c.escape, c.keys), c.answer) << c.keys;
    EXPECT_EQ(manager->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}
