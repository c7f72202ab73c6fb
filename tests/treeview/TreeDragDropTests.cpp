// Drag and drop between two trees of one form and inside one tree, driven by
// the desktop's raw input through the program's drag loop, the clicks of a
// tree that drags automatically, and the drag manager as a drop source.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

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
        // This handler and the next reach the map through this, so a TDragTree must stay where it
        // was built. A node without an entry leaves the text as it came in.
        tree->OnGetText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, TVSTTextType, String& text) {
            if (auto it = texts.find(node); it != texts.end()) text = it->second;
        };
        // A node made by a drop gets its caption through this call, which files it under the new
        // node; Shape would otherwise show it with an empty name.
        tree->OnNewText = [this](TBaseViewTree*, PViewNode node, TColumnIndex, const String& text) {
            texts[node] = text;
        };
        for (const char16_t* row : rows) texts[tree->AddChildNode(nullptr)] = row;
    }
    // Counts top-level nodes from 1: Row(2) takes one step from the first child. A number past the
    // end gives null.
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

// Turns the reported drop position into the place for the incoming nodes. dmOnNode falls to the
// default, so a2 dropped on b2 becomes its last child.
TVTNodeAttachMode AttachModeFor(TDropMode mode) {
    switch (mode) {
    case dmAbove: return amInsertBefore;
    case dmBelow: return amInsertAfter;
    default: return amAddChildLast;
    }
}

// A drag whose pointer rests after the input queued so far: the drag loop then
// takes timers, and a timer of its own moves the test clock on by Step each time
// it comes, so the tree's timers come due in their order. Once Done answers
// true the mouse button goes up where the pointer is and the clock stops.
class TRestingDrag {
public:
    // Tick gets no pointer to its object and finds it through current_, so one TRestingDrag may
    // exist at a time, and it must outlive the message loop it serves.
    TRestingDrag(TManualClock& clock, uint32_t step, std::function<bool()> done)
        : clock_(clock), step_(step), done_(std::move(done)) {
        current_ = this;
        id_ = SetTimer(nullptr, 0, step, &Tick);
        clock_.Advance(step); // due as soon as the loop runs out of input
    }
    ~TRestingDrag() {
        if (id_) KillTimer(nullptr, id_);
        current_ = nullptr;
    }
    TRestingDrag(const TRestingDrag&) = delete;
    TRestingDrag& operator=(const TRestingDrag&) = delete;

private:
    static void Tick(HWND, UINT, UINT_PTR, DWORD) {
        TRestingDrag& rest = *current_;
        if (!rest.done_()) {
            // Moving the clock here is what makes the next tick due, along with any timer of the
            // tree whose time has come.
            rest.clock_.Advance(rest.step_);
            return;
        }
        // The id is zeroed as the timer is killed, so the release is sent once and the destructor
        // leaves the timer alone.
        KillTimer(nullptr, std::exchange(rest.id_, 0));
        POINT at{};
        GetCursorPos(&at);
        DesktopMouseButton(TDesktopButton::Left, false, at);
    }

    static inline TRestingDrag* current_ = nullptr;
    TManualClock& clock_;
    uint32_t step_;
    std::function<bool()> done_;
    UINT_PTR id_ = 0;
};

constexpr int kRowHeight = 18;
constexpr int kLabelX = 30;   // inside the text of a top-level row
constexpr int kBesideX = 150; // right of every top-level text
// Rows count from 1, and the result is the middle of the row: RowY(2) is 18 + 9 = 27.
int RowY(int row) { return (row - 1) * kRowHeight + kRowHeight / 2; }

// Two trees share a form. SetUp gives b handlers that obey acceptInB and record the drop; tests
// swap in their own where they need to look closer.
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
            // The effect is noted but left as it came in, so a move stays a move and the source
            // removes its nodes afterwards.
            dropEffect = DWORD(effect);
            sender->ProcessTreeData(dynamic_cast<TBaseViewTree*>(source), data, sender->DropTargetNode(),
                                    AttachModeFor(mode), false);
        };
    }
    void TearDown() override {
        // Several tests install handlers that capture their own locals by reference. Those locals
        // are gone by now, so the handlers are dropped before hiding the form runs more messages.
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
        // Keys go down after the press and the first move, so the press itself is a plain one and
        // not a Ctrl or Shift selection.
        for (UINT key : keys) DesktopKey(key, true);
        DesktopMouseMove(to.At(x, y));
        // The drop happens one pixel below the given y: a case with y 32 releases at 33.
        DesktopMouseMove(to.At(x, y + 1));
        DesktopMouseButton(TDesktopButton::Left, false, to.At(x, y + 1));
        // The keys outlast the button, since the effect of the drop depends on what is held at the
        // release.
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
    // Row 2 of b spans y 18 to 35. The releases come at 21 near its top, at 28 in its middle on
    // the text, and at 33 near its bottom, which gives above, on and below.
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
        // Undoes the drop for the next case: a child dropped onto b2 goes here, a top-level copy
        // in the loop below.
        for (PViewNode node = b.tree->RootNode()->firstChild; node; node = node->nextSibling) {
            if (node->firstChild) b.tree->DeleteChildNodes(node, true);
        }
        for (PViewNode node = b.tree->RootNode()->firstChild; node;) {
            // Read before RemoveNode, after which node may no longer be used.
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
    // Without keys a drag inside one tree moves, whereas a drag to another tree copies. Link must
    // be among the operations set above for the last two cases to yield it.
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
        // 0 is DROPEFFECT_NONE, which no case expects, so a drop that does not arrive fails the
        // comparison.
        offered = 0;
        Drag(a, 1, a, kLabelX, RowY(3), c.keys);
        EXPECT_EQ(offered, c.effect);
    }
    EXPECT_EQ(a.Shape(), "a1 a2 a3");
}

TEST_F(TreeDragDropTest, AMoveToAnotherTreeDeletesTheMovedNodes) {
    // Shift turns the default copy into a move. b's handler inserts a2 below b2, and the source
    // then takes out its own a2.
    Drag(a, 2, b, kBesideX, 2 * kRowHeight - 4, {VK_SHIFT});
    EXPECT_EQ(dropEffect, DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(b.Shape(), "b1 b2 a2");
    EXPECT_EQ(a.Shape(), "a1 a3");
    ExpectTreeConsistent(*a.tree);
}

TEST_F(TreeDragDropTest, ARefusingTargetGetsNoDropAndTheSourceKeepsItsNodes) {
    acceptInB = false;
    // With Shift held an accepted drop would take a2 out of a, so its survival shows that the
    // refusal reached the source.
    Drag(a, 2, b, kLabelX, RowY(1), {VK_SHIFT});
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(b.Shape(), "b1 b2");
    EXPECT_EQ(a.Shape(), "a1 a2 a3");
}

TEST_F(TreeDragDropTest, HoveringOverACollapsedNodeExpandsItAfterTheDelay) {
    PViewNode b1 = b.Row(1);
    b.texts[b.tree->AddChildNode(b1)] = u"c";
    // The clock moves in steps of 20, so an expansion due at 300 may be seen up to one step late:
    // the accepted range is 300 to 320. Without an expansion the rest gives up after 3 * 300 =
    // 900.
    constexpr uint32_t kDelay = 300, kStep = 20;
    b.tree->SetAutoExpandDelay(kDelay);
    // 0 means not yet, which works because the test clock starts at 1,000,000.
    uint64_t hoverStart = 0, expandedAt = 0;
    b.tree->OnDragOver = [&](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                             bool& accept) {
        accept = true;
        if (!hoverStart) hoverStart = clock.Now();
    };
    b.tree->OnExpanded = [&](TBaseViewTree*, PViewNode node) {
        if (node == b1 && !expandedAt) expandedAt = clock.Now();
    };
    {
        // Rests until the node opens (or long after it should have).
        TRestingDrag rest(clock, kStep,
                          [&] { return hoverStart && (expandedAt || clock.Now() > hoverStart + 3 * kDelay); });
        const POINT start = a.At(kLabelX, RowY(1));
        DesktopMouseMove(start);
        DesktopMouseButton(TDesktopButton::Left, true, start);
        DesktopMouseMove(POINT{start.x + 20, start.y});
        // No release is queued here: the drag rests on b1 until the timer of rest sends one, so
        // rest must still be alive during RunUntilIdle.
        DesktopMouseMove(b.At(kLabelX, RowY(1)));
        RunUntilIdle();
    }
    // TearDown does not clear OnExpanded, and this handler refers to locals of the test.
    b.tree->OnExpanded = {};
    ASSERT_NE(expandedAt, 0u) << "never expanded";
    EXPECT_GE(expandedAt - hoverStart, kDelay) << "expanded before the delay";
    EXPECT_LE(expandedAt - hoverStart, kDelay + kStep);
    EXPECT_EQ(drops.size(), 1u) << "the button went up after the expansion";
}

TEST_F(TreeDragDropTest, TheViewScrollsNearTheEdges) {
    // With 32 rows of 18 the content is 576 pixels high against a view of 180, so there is room to
    // scroll. y 175 lies 5 pixels from the lower edge, and scrolling down makes OffsetY negative.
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
        // This handler would accept if it were asked, so the missing option is what stops the
        // drop.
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
    // The press falls on a node already selected and could start a drag, so both stay selected;
    // the release without a move then reduces the selection to row 1.
    DesktopMouseButton(TDesktopButton::Left, true, first);
    RunUntilIdle();
    EXPECT_EQ(a.tree->SelectedCount(), 2u) << "kept until the mouse is up";
    DesktopMouseButton(TDesktopButton::Left, false, first);
    RunUntilIdle();
    EXPECT_EQ(a.tree->SelectedCount(), 1u);
    EXPECT_TRUE(a.tree->Selected(a.Row(1)));

    selectBoth();
    clock.Advance(1000);
    // Ctrl on a selected node means deselect, and that too waits for the release.
    DesktopKey(VK_CONTROL, true);
    DesktopMouseButton(TDesktopButton::Left, true, second);
    RunUntilIdle();
    EXPECT_TRUE(a.tree->Selected(a.Row(2))) << "deselected only at mouse-up";
    DesktopMouseButton(TDesktopButton::Left, false, second);
    DesktopKey(VK_CONTROL, false);
    RunUntilIdle();
    EXPECT_FALSE(a.tree->Selected(a.Row(2)));

    selectBoth();
    // Refused so that no drop takes place. The press was on a selected node but became a drag, so
    // the release does not reduce the selection.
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
            // The picture is gone once the drag ends, so its rectangle is taken from inside the
            // drag-over call; shown stays empty if there is no picture.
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

// Over the empty part of the other tree the picture lies on white: each dragged
// row tints it with the selection colour, the rows between leave it white (the
// tree's own colour is transparent in the picture).
TEST_F(TreeDragDropTest, ThePictureShowsTheDraggedRowsOnly) {
    // In the second case row 2 lies between the dragged rows and must leave its band white; in the
    // first, rows 1 and 3 must.
    const struct {
        const char* name;
        int pressed;
        std::vector<int> selected;
    } cases[] = {
        {"one row", 2, {2}},
        {"two rows apart", 1, {1, 3}},
    };
    auto selection = a.tree->TreeOptions()->SelectionOptions();
    selection.Include(toMultiSelect);
    a.tree->TreeOptions()->SetSelectionOptions(selection);
    a.tree->SetDragImageKind(diComplete);
    a.tree->SetDragWidth(120);
    // Three rows of 18 give 54 pixels, so the picture splits into one band for each row of a.
    a.tree->SetDragHeight(3 * kRowHeight);
    // Dropped without effect: every drag starts from the same rows.
    b.tree->OnDragDrop = [](TBaseViewTree*, TObject*, IDataObject*, const TFormatArray&, TShiftState, TPoint, int&,
                            TDropMode) {};
    // Black, white and grey text edges have equal channels and do not count as tinted, which
    // leaves the selection colour.
    const auto isGrey = [](COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a.tree->DeselectAll();
        for (int row : c.selected) a.tree->SelectNode(a.Row(row));
        // Per row of the picture: pixels tinted and pixels other than white, read from the screen.
        int tinted[3] = {}, marked[3] = {};
        TRect sampled{};
        RECT bClient{};
        GetClientRect(b.tree->Handle(), &bClient);
        const POINT bTopLeft = b.At(0, 0), bBottomRight = b.At(bClient.right, bClient.bottom);
        b.tree->OnDragOver = [&](TBaseViewTree*, TObject*, TShiftState, TDragState, TPoint, TDropMode, int&,
                                 bool& accept) {
            accept = true;
            TVTDragImage* image = a.tree->OleDragImage();
            if (!image || !image->IsShown()) return;
            const TRect r = image->ImageRect();
            // A sample counts when the picture lies wholly inside b's client area; beyond its edge
            // the pixels underneath would not be b's white.
            if (r.Left < bTopLeft.x || r.Top < bTopLeft.y || r.Right > bBottomRight.x || r.Bottom > bBottomRight.y)
                return;
            sampled = r;
            const HDC screen = GetDC(nullptr);
            for (int row = 0; row < 3; ++row) {
                // Counting starts over at each sample, so the result is that of the last position
                // that fitted.
                tinted[row] = marked[row] = 0;
                for (int y = r.Top + row * kRowHeight; y < r.Top + (row + 1) * kRowHeight; ++y)
                    for (int x = r.Left; x < r.Right; ++x) {
                        const COLORREF pixel = GetPixel(screen, x, y);
                        tinted[row] += !isGrey(pixel);
                        marked[row] += pixel != RGB(255, 255, 255);
                    }
            }
            ReleaseDC(nullptr, screen);
        };
        // b keeps its two rows, which end at y 36, so a pointer at 110 is over the empty part.
        Drag(a, c.pressed, b, 100, 110);
        ASSERT_EQ(sampled.Height(), 3 * kRowHeight) << "the picture was never over the empty part of the tree";
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE(row);
            if (std::find(c.selected.begin(), c.selected.end(), row) != c.selected.end()) {
                EXPECT_GT(tinted[row - 1], 0);
            } else {
                EXPECT_EQ(marked[row - 1], 0);
            }
        }
    }
}

TEST(TreeDragManager, QueryContinueDragCancelsForEscapeOrBothButtonsAndDropsWithNone) {
    TBaseViewTree tree(nullptr);
    auto manager = MakeIntf<TVTDragManager>(&tree);
    // Escape cancels even with a button held, as do both buttons together. With one button down,
    // left or right, the drag goes on, and MK_SHIFT does not count as a button; with none down it
    // drops.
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
