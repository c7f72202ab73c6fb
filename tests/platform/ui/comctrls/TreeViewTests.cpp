/*
 * Exercises a tree view inside a shown form: node order, selection, image choice, expansion,
 * colours and custom drawing. Each test starts from the same four nodes, built in SetUp and held
 * as pointers by the fixture. Input goes in as desktop clicks or component calls. Results are read
 * back from the component, from the native control through TVM_ messages, and from pixels of the
 * composed desktop. Several tests swap the native window for a new one, and the tree subclass here
 * carries its nodes' pages across that swap.
 */
#include "../ControlFixture.h"

#include "platform/ui/Font.h"
#include "platform/ui/comctrls/TreeView.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Composite.h"

#include <utility>
#include <vector>

namespace {

// A node of the settings-tree kind: a page number of its own.
class TTreeViewPageNode : public TTreeNode {
public:
    using TTreeNode::TTreeNode;
    int page = -1;
};

// A tree making page nodes, which keeps their pages itself around a new window, as a subclass
// holding node data outside the nodes would.
class TTreeViewPageTree : public TCustomTreeView {
public:
    using TCustomTreeView::TCustomTreeView;
    // One page per node, in GetFirstNode/GetNext order. It holds entries only between a recreating
    // DestroyWnd and the CreateWnd that follows.
    std::vector<int> savedPages;
    int restores = 0;

protected:
    // Every static_cast to TTreeViewPageNode in these tests relies on this factory making the
    // nodes.
    TTreeNode* CreateNode() override { return new TTreeViewPageNode(Items()); }
    void DestroyWnd() override {
        // The csRecreating state tells a window being replaced from one going away for good; in
        // the latter case no pages are saved. The walk comes before the base call, while the old
        // window is still there.
        if (ControlState().Contains(csRecreating))
            for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
                savedPages.push_back(static_cast<TTreeViewPageNode*>(node)->page);
        TCustomTreeView::DestroyWnd();
    }
    void CreateWnd() override {
        // The base class goes first, because the loop below stops at the first node without an
        // item in the new window.
        TCustomTreeView::CreateWnd();
        // With nothing saved, as for the first window, restores is not counted. One recreation of
        // a filled tree therefore adds exactly one.
        if (savedPages.empty()) return;
        ++restores;
        size_t i = 0;
        // Pages are matched to nodes by position alone, so the order must be the one DestroyWnd
        // walked. With pages {-1, -1, -1, 7}, the fourth node gets 7. The size check ends the loop
        // if there are more nodes than saved pages.
        for (TTreeNode* node = Items()->GetFirstNode(); node && node->ItemId() && i < savedPages.size();
             node = node->GetNext())
            static_cast<TTreeViewPageNode*>(node)->page = savedPages[i++];
        // DestroyWnd appends, so pages left here would shift the next restore and be handed to the
        // wrong nodes.
        savedPages.clear();
    }
};

// The position of a colour is its image index in the list: 0 red, 1 lime, 2 blue.
const TColor kTreeImageColors[] = {clRed, clLime, clBlue};

// Builds a form with a page tree of two open roots, each with one child, and offers helpers that
// turn a node into a click or a pixel.
class TreeViewFramework : public FormTest {
protected:
    void SetUp() override {
        form = ShownForm(TRect{100, 100, 500, 400});
        images = new TImageList(form, 16, 16);
        TBitmap strip;
        // Three 16 by 16 images side by side: image 1, for example, fills x from 16 up to 32. One
        // Add call then cuts the strip into three entries by the list's image width.
        strip.SetSize(48, 16);
        for (int i = 0; i < 3; ++i) {
            strip.Canvas()->Brush()->SetColor(kTreeImageColors[i]);
            strip.Canvas()->FillRect(TRect{i * 16, 0, i * 16 + 16, 16});
        }
        images->Add(&strip, nullptr);
        tree = new TTreeViewPageTree(form);
        tree->SetBounds(10, 10, 200, 200);
        tree->SetShowLines(false);
        tree->SetShowButtons(false);
        tree->SetImages(images);
        tree->SetParent(form);
        general = tree->Items()->Add(nullptr, u"常规");
        performance = tree->Items()->Add(nullptr, u"性能");
        // The children are added after both roots, so the order of creation (general, performance,
        // display, sound) differs from tree order (general, display, performance, sound).
        display = tree->Items()->AddChild(general, u"Display");
        sound = tree->Items()->AddChild(performance, u"Sound");
        // Both roots are opened so that display and sound have rows on the screen for DisplayRect
        // and the pixel checks.
        general->Expand(false);
        performance->Expand(false);
        PumpMessages();
    }
    void ClickNode(TTreeNode* node) {
        // A second on the test clock lies beyond the usual double-click time, so two clicks on the
        // same node count as two single clicks.
        clock_.Advance(1000);
        const TRect label = node->DisplayRect(true);
        POINT pt{label.Left + 4, label.Top + 4};
        ClientToScreen(tree->Handle(), &pt);
        DesktopClick(pt);
        RunUntilIdle();
    }
    // Takes client coordinates of the tree and composes just that one desktop pixel. The result is
    // still addressed by screen position, not from zero.
    COLORREF ScreenPixel(int x, int y) {
        POINT pt{x, y};
        ClientToScreen(tree->Handle(), &pt);
        const uint32_t argb = ComposeDesktop(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}).Pixel(pt.x, pt.y);
        // The composed pixel is ARGB while a COLORREF has red in its low byte, so the channels
        // change places: 0xFF204060 becomes 0x00604020.
        return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
    }
    // The colour at the middle of a node's image, left of its label.
    COLORREF ImagePixel(TTreeNode* node) {
        const TRect label = node->DisplayRect(true);
        return ScreenPixel(label.Left - 10, (label.Top + label.Bottom) / 2);
    }

    TForm* form = nullptr;
    TImageList* images = nullptr;
    TTreeViewPageTree* tree = nullptr;
    TTreeNode *general = nullptr, *performance = nullptr, *display = nullptr, *sound = nullptr;
};

// Checks that walking by index gives depth-first order, with a child straight after its parent,
// and that the sibling and parent links agree with it.
TEST_F(TreeViewFramework, NodesAreTheTreesOwnClassInTreeOrder) {
    ASSERT_EQ(tree->Items()->Count(), 4);
    const TTreeNode* expected[] = {general, display, performance, sound};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tree->Items()->Item(i), expected[i]);
        EXPECT_EQ(expected[i]->AbsoluteIndex(), i);
        EXPECT_NE(dynamic_cast<const TTreeViewPageNode*>(expected[i]), nullptr);
    }
    EXPECT_EQ(display->Parent(), general);
    EXPECT_EQ(display->Level(), 1);
    EXPECT_EQ(performance->Index(), 1);
    EXPECT_EQ(general->getNextSibling(), performance);
    EXPECT_EQ(performance->getPrevSibling(), general);
    TTreeNode* first = tree->Items()->AddChildFirst(general, u"Fonts");
    EXPECT_EQ(general->getFirstChild(), first);
    EXPECT_EQ(tree->Items()->Insert(performance, u"Between")->getNextSibling(), performance);
    // Four nodes from SetUp plus "Fonts" and "Between". The count comes from the native control,
    // so the insertions must have reached the window too.
    EXPECT_EQ(SendMessageW(tree->Handle(), TVM_GETCOUNT, 0, 0), 6);
}

TEST_F(TreeViewFramework, AClickAsksOnChangingAndARefusalKeepsTheSelection) {
    std::vector<String> events;
    bool allow = true;
    tree->OnChanging = [&](TObject* sender, TTreeNode* node, bool& allowChange) {
        EXPECT_EQ(sender, tree);
        events.push_back(u"changing " + node->Text());
        // The handler reads the captured flag at each call, so the test can switch from refusing
        // to allowing without a new handler.
        allowChange = allow;
    };
    tree->OnChange = [&](TObject*, TTreeNode* node) { events.push_back(u"change " + node->Text()); };
    tree->SetSelected(general);
    // Whatever the selection made in code raised is dropped; the lists below hold what the clicks
    // caused.
    events.clear();

    allow = false;
    ClickNode(performance);
    // A refused change ends after the question: no "change" event follows and the old selection
    // stays.
    EXPECT_EQ(events, (std::vector<String>{u"changing 性能"}));
    EXPECT_EQ(tree->Selected(), general);

    allow = true;
    events.clear();
    ClickNode(performance);
    EXPECT_EQ(events, (std::vector<String>{u"changing 性能", u"change 性能"}));
    EXPECT_EQ(tree->Selected(), performance);
    EXPECT_TRUE(performance->Selected());
    // The control's own caret item must be the node's item, so that component and window agree on
    // the selection.
    const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree->Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    EXPECT_EQ(caret, performance->ItemId());
}

TEST_F(TreeViewFramework, ImageEventsChooseTheImagesDrawn) {
    // The handlers set the index on the node they are given. General has a child and gets 0 (red),
    // display has none and gets 1 (lime). Sound would also get 1, but as the selected node it
    // shows image 2 (blue).
    tree->OnGetImageIndex = [](TObject*, TTreeNode* node) { node->SetImageIndex(node->HasChildren() ? 0 : 1); };
    tree->OnGetSelectedIndex = [](TObject*, TTreeNode* node) { node->SetSelectedIndex(2); };
    tree->SetSelected(sound);
    tree->Invalidate();
    PumpMessages();
    EXPECT_EQ(ImagePixel(general), ColorToRGB(clRed));
    EXPECT_EQ(ImagePixel(display), ColorToRGB(clLime));
    EXPECT_EQ(ImagePixel(sound), ColorToRGB(clBlue)) << "the selected node shows its selected image";
}

TEST_F(TreeViewFramework, NodesDataAndSelectionSurviveANewWindow) {
    int value = 42;
    sound->SetData(&value);
    static_cast<TTreeViewPageNode*>(sound)->page = 7;
    // One root closed and the other left open, so that both expansion states have to be carried
    // over. The selected node sits under the open one.
    performance->Collapse(false);
    tree->SetSelected(display);
    const HWND before = tree->Handle();
    tree->SetRowSelect(true); // a new style: a new window
    ASSERT_NE(tree->Handle(), before);
    EXPECT_EQ(tree->restores, 1);
    EXPECT_EQ(SendMessageW(tree->Handle(), TVM_GETCOUNT, 0, 0), 4);
    // The same node object as before, so pointers held by callers stay good across the new window.
    EXPECT_EQ(tree->Items()->Item(3), sound);
    EXPECT_EQ(sound->Data(), &value);
    EXPECT_EQ(static_cast<TTreeViewPageNode*>(sound)->page, 7);
    EXPECT_EQ(tree->Selected(), display);
    EXPECT_TRUE(general->Expanded());
    EXPECT_FALSE(performance->Expanded());
    // Asks the new window for its caret and compares it with the node's current item, which must
    // belong to that window.
    const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree->Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    EXPECT_EQ(caret, display->ItemId());
    EXPECT_EQ(tree->GetNodeAt(display->DisplayRect(true).Left + 2, display->DisplayRect(true).Top + 2), display);
}

TEST_F(TreeViewFramework, ExpansionEventsMayRefuseAndDeletionIsAnnounced) {
    std::vector<String> events;
    bool allow = false;
    tree->OnCollapsing = [&](TObject*, TTreeNode* node, bool& a) {
        events.push_back(u"collapsing " + node->Text());
        // Collapsing is answered from the flag. The expanding handler leaves its bool untouched,
        // so the expansion goes ahead with the value passed in.
        a = allow;
    };
    tree->OnCollapsed = [&](TObject*, TTreeNode* node) { events.push_back(u"collapsed " + node->Text()); };
    tree->OnExpanding = [&](TObject*, TTreeNode* node, bool&) { events.push_back(u"expanding " + node->Text()); };
    tree->OnExpanded = [&](TObject*, TTreeNode* node) { events.push_back(u"expanded " + node->Text()); };
    tree->OnDeletion = [&](TObject*, TTreeNode* node) { events.push_back(u"deleted " + node->Text()); };
    general->Collapse(false);
    EXPECT_TRUE(general->Expanded());
    allow = true;
    general->SetExpanded(false);
    general->Expand(false);
    EXPECT_TRUE(general->Expanded());
    general->Delete();
    // The refused collapse gives one event, the allowed one two, and the expansion two more.
    // Deleting the root then announces its child before the root itself.
    EXPECT_EQ(events, (std::vector<String>{u"collapsing 常规", u"collapsing 常规", u"collapsed 常规", u"expanding 常规",
                                           u"expanded 常规", u"deleted Display", u"deleted 常规"}));
    EXPECT_EQ(tree->Items()->Count(), 2);
    EXPECT_EQ(tree->Items()->GetFirstNode(), performance);
}

TEST_F(TreeViewFramework, ColorAndFontColorAreTheWindowsColoursAndLastIntoANewWindow) {
    const auto windowColours = [&] {
        return std::pair{COLORREF(SendMessageW(tree->Handle(), TVM_GETBKCOLOR, 0, 0)),
                         COLORREF(SendMessageW(tree->Handle(), TVM_GETTEXTCOLOR, 0, 0))};
    };
    // The control answers -1 for a colour that was not set and follows the system.
    const COLORREF system = COLORREF(-1);
    EXPECT_EQ(windowColours(), std::pair(system, system)) << "clWindow and clWindowText follow the system";
    // Plain RGB values arrive unchanged and named system colours arrive resolved, while clWindow
    // and clWindowText turn back into the -1 of a control without its own colours.
    struct {
        const char* name;
        TColor color, font;
        COLORREF back, text;
    } const cases[] = {
        {"own colours", TColor(0x204060), TColor(0x10E0F0), 0x204060, 0x10E0F0},
        {"system colours by name", clBtnFace, clHighlight, ColorToRGB(clBtnFace), ColorToRGB(clHighlight)},
        {"back to the window's", clWindow, clWindowText, system, system},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree->SetColor(c.color);
        tree->Font()->SetColor(c.font);
        EXPECT_EQ(windowColours(), std::pair(c.back, c.text));
        tree->RecreateWnd();
        // Makes sure the new window exists before its colours are asked for.
        tree->HandleNeeded();
        EXPECT_EQ(windowColours(), std::pair(c.back, c.text)) << "a new window";
    }
    tree->SetColor(TColor(0x204060));
    PumpMessages();
    const TRect label = general->DisplayRect(false);
    // The full row rectangle is used, so a point 3 pixels from its right edge shows background,
    // clear of the short label.
    EXPECT_EQ(ScreenPixel(label.Right - 3, label.Top + 2), COLORREF(0x204060)) << "painted";
}

TEST_F(TreeViewFramework, AdvancedCustomDrawIsAskedBeforeAndAfterEachPaintAndMaySkipIt) {
    struct TCall {
        TCustomDrawStage stage;
        bool dcGiven;
    };
    std::vector<TCall> calls;
    bool defaultDraw = true;
    const COLORREF own = RGB(10, 200, 30);
    tree->OnAdvancedCustomDraw = [&](TCustomTreeView* sender, const TRect& rect, TCustomDrawStage stage, bool& draw) {
        EXPECT_EQ(sender, tree);
        calls.push_back({stage, sender->CustomDrawDC() != nullptr});
        // The after-paint call is just recorded. Filling there would cover what the tree had
        // drawn.
        if (stage != cdPrePaint) return;
        const HBRUSH brush = CreateSolidBrush(own);
        const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
        FillRect(sender->CustomDrawDC(), &r, brush);
        DeleteObject(ToGdiObject(brush));
        // False tells the tree to leave out its own painting, so the fill above stays on the
        // screen.
        draw = defaultDraw;
    };
    struct {
        const char* name;
        bool defaultDraw;
        // When the event takes over the painting, no after-paint call follows.
        std::vector<TCustomDrawStage> stages;
    } const cases[] = {
        {"drawn by the tree", true, {cdPrePaint, cdPostPaint}},
        {"left to the event", false, {cdPrePaint}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaultDraw = c.defaultDraw;
        calls.clear();
        tree->Invalidate();
        PumpMessages();
        std::vector<TCustomDrawStage> stages;
        for (const TCall& call : calls) {
            stages.push_back(call.stage);
            EXPECT_TRUE(call.dcGiven);
        }
        EXPECT_EQ(stages, c.stages);
        const TRect label = general->DisplayRect(false);
        // The tree's own background covers the fill when it draws, so the handler's colour shows
        // exactly when default drawing was turned off.
        EXPECT_EQ(ScreenPixel(label.Right - 3, label.Top + 2) == own, !c.defaultDraw);
    }
    EXPECT_EQ(tree->CustomDrawDC(), nullptr) << "only inside the event";
}

} // namespace
