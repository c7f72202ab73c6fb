// The tree's window messages: the header in the frame (room, hit test, paint
// with the border), focus loss and WM_CANCELMODE ending every gesture, the
// delayed change timers, sizing, fonts, the clipboard commands, framework drag
// and drop, and the system tree-view protocol's item queries.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TreeInputFixture.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Drag.h"
#include "platform/ui/Menus.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/paint/Surface.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Exercises the tree by sending it real window messages, desktop input and focus changes, then
// reads back pixels, hit tests, tree states, timers and recorded callbacks. Nearly every test
// builds its own TInputTree and addresses nodes through Row(n), counted from 1, with rows 18
// pixels high. Painting and posted input are settled with RunUntilIdle before results are read,
// while SendMessage and Perform answer at once. Tests that depend on time create a TManualClock
// before the tree, so timers move only when the test advances it.
constexpr int kHeaderHeight = 20;

// The tree with three 60-pixel columns under a visible header 20 pixels high.
void ShowHeader(TInputTree& t) {
    TVTHeader* header = t.tree->Header();
    for (const char16_t* caption : {u"名称", u"大小", u"时长"}) header->Columns()->AddColumn(caption, 60);
    header->SetHeight(kHeaderHeight);
    // Options are sets: + adds members and - removes them, so whatever else the header had
    // switched on stays.
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
    RunUntilIdle();
}

// The colour the form's surface shows at a point of the tree's window (window coordinates), alpha left out.
uint32_t WindowPixel(TInputTree& t, int x, int y) {
    // Pending paints must land first, or the surface would still show the previous picture.
    RunUntilIdle();
    HWND top = GetAncestor(t.tree->Handle(), GA_ROOT);
    RECT frame, window;
    GetWindowRect(top, &frame);
    GetWindowRect(t.tree->Handle(), &window);
    // Both rectangles are in screen coordinates, so their difference is the tree's offset inside
    // the form's surface. With the form at (100, 100) and the tree at (108, 130), point (3, 5)
    // reads pixel (11, 35). The origin is the tree's outer corner, so border and header can be
    // reached with non-negative coordinates.
    return WindowSurface(top)->Pixel(window.left - frame.left + x, window.top - frame.top + y) & 0xFFFFFF;
}

// Takes the same path to a surface pixel and the same mask as WindowPixel, so the two results
// compare directly.
uint32_t Rgb(TColor color) { return PixelOf(ColorToRGB(color)) & 0xFFFFFF; }

// Records where it would pop up.
class TContextPopupMenu : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    std::vector<TPoint> shownAt;
    // The base method is not called, so no real menu opens and the test goes on at once.
    void Popup(int x, int y) override { shownAt.push_back(TPoint{x, y}); }
};

// Counts the clipboard commands that reach the tree's operations.
class TClipboardCountingTree : public TViewStringTree {
public:
    using TViewStringTree::TViewStringTree;
    std::string calls;
    void CopyToClipboard() override { calls += "copy "; }
    void CutToClipboard() override { calls += "cut "; }
    // Reports success without touching the clipboard; only the arrival of the command matters
    // here.
    bool PasteFromClipboard() override {
        calls += "paste ";
        return true;
    }
};

} // namespace

TEST(TreeFrame, TheHeaderTakesItsHeightFromTheClientAreaAndAnswersAsBorder) {
    TInputTree t;
    ShowHeader(t);
    EXPECT_EQ(t.tree->ClientHeight(), TInputTree::kClientHeight - kHeaderHeight);
    // Takes client coordinates. The header lies above the client origin, so its points have a
    // negative y; WM_NCHITTEST itself expects screen coordinates.
    const auto hitAt = [&](int x, int y) {
        const TPoint p = t.tree->ClientToScreen(TPoint{x, y});
        return SendMessageW(t.tree->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
    };
    EXPECT_EQ(hitAt(10, -kHeaderHeight / 2), HTBORDER);
    EXPECT_EQ(hitAt(10, 5), HTCLIENT);

    // A real click on the header comes as a non-client press and reaches the header.
    std::vector<TPoint> headerPresses;
    t.tree->OnHeaderMouseDown = [&](TVTHeader*, TMouseButton, TShiftState, int x, int y) {
        headerPresses.push_back(TPoint{x, y});
    };
    // Client y -10 is 10 pixels below the header's top edge, because the header starts 20 pixels
    // above the client area. The handler must therefore report (70, 10): x unchanged, y counted
    // from the header's own top.
    const TPoint p = t.tree->ClientToScreen(TPoint{70, -kHeaderHeight / 2});
    DesktopClick(POINT{p.X, p.Y});
    RunUntilIdle();
    EXPECT_EQ(headerPresses, (std::vector<TPoint>{TPoint{70, kHeaderHeight / 2}}));

    TVTHeader* header = t.tree->Header();
    // Hiding the header must give its 20 pixels back, so the top client row answers as client
    // again.
    header->SetOptions(header->Options() - TVTHeaderOptions{hoVisible});
    RunUntilIdle();
    EXPECT_EQ(t.tree->ClientHeight(), TInputTree::kClientHeight);
    EXPECT_EQ(hitAt(10, 0), HTCLIENT);
}

TEST(TreeFrame, NonClientPaintDrawsTheHeaderAndTheBorderInBorderColor) {
    TInputTree t(3); // no scroll bar
    t.tree->SetBorderWidth(3);
    t.tree->Colors()->SetColor(TVTColors::BorderColor, clRed);
    t.tree->Header()->SetBackground(clLime);
    ShowHeader(t);
    // RDW_FRAME has an effect only together with RDW_INVALIDATE, and RDW_UPDATENOW paints before
    // the call returns.
    RedrawWindow(t.tree->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const int width = t.tree->Width();
    // The border is 3 pixels wide, so offsets 0 and 2 are its outermost and innermost pixels. The
    // points touch all four sides, which catches a border drawn too thin or covered by the header.
    for (TPoint ring : {TPoint{0, 0}, TPoint{2, 30}, TPoint{width - 1, 30}, TPoint{width / 2, 2},
                        TPoint{width / 2, t.tree->Height() - 1}})
        EXPECT_EQ(WindowPixel(t, ring.X, ring.Y), Rgb(clRed)) << ring.X << ", " << ring.Y;
    // Right of the three columns the header shows its background, between border and rows.
    EXPECT_EQ(WindowPixel(t, 3 + 185, 3 + kHeaderHeight / 2), Rgb(clLime));
    // x 30 is the middle of the first column. It only has to differ from the white of the rows, so
    // the look of a column caption is left open.
    EXPECT_NE(WindowPixel(t, 3 + 30, 3 + kHeaderHeight / 2), Rgb(clWhite));
    EXPECT_EQ(WindowPixel(t, 3 + 185, 3 + kHeaderHeight + 5), Rgb(clWhite));
    // A result of 1 tells the system that the background is dealt with, so it does not fill the
    // window before the tree paints.
    EXPECT_EQ(SendMessageW(t.tree->Handle(), WM_ERASEBKGND, 0, 0), 1);
}

// The header spans the frame's inner width: over a vertical scroll bar too,
// where no one else paints.
TEST(TreeFrame, TheHeaderReachesOverTheVerticalScrollBar) {
    TInputTree t(30);
    t.tree->Header()->SetBackground(clLime);
    ShowHeader(t);
    // Without the bar the points below would lie outside the window, so the test stops here if it
    // is absent.
    ASSERT_TRUE(GetWindowLongW(t.tree->Handle(), GWL_STYLE) & WS_VSCROLL);
    RedrawWindow(t.tree->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // The client width ends where the bar begins; half a bar width further is the middle of the
    // bar.
    const int aboveBar = t.tree->ClientWidth() + GetSystemMetrics(SM_CXVSCROLL) / 2;
    EXPECT_EQ(WindowPixel(t, aboveBar, kHeaderHeight / 2), Rgb(clLime));
    EXPECT_NE(WindowPixel(t, aboveBar, kHeaderHeight + 5), Rgb(clLime)); // the bar itself
}

TEST(TreeFrame, PrintingDrawsTheHeaderAndPaintingRemembersItsArea) {
    TInputTree t(3);
    t.tree->Header()->SetBackground(clLime);
    ShowHeader(t);
    TTreeDib dib(t.tree->Width(), t.tree->Height());
    // Zero marks pixels nobody painted, which is how the check below the header can tell that the
    // rows were left out.
    dib.Fill(0);
    // PRF_NONCLIENT alone asks for the frame. The header counts as part of it, the rows belong to
    // the client area.
    t.tree->Perform(WM_PRINT, WPARAM(dib.Dc()), PRF_NONCLIENT);
    EXPECT_EQ(dib.At(185, kHeaderHeight / 2), DibPixel(clLime));
    EXPECT_EQ(dib.At(185, kHeaderHeight + 5), 0u); // the rows are not asked for

    const RECT area{10, 20, 50, 60};
    // UpdateWindow sends WM_PAINT directly, so the remembered rectangle can be read without
    // running the message loop.
    InvalidateRect(t.tree->Handle(), &area, FALSE);
    UpdateWindow(t.tree->Handle());
    EXPECT_EQ(t.tree->LastUpdateRect(), (TRect{10, 20, 50, 60}));
}

TEST(WindowFocus, FocusLossCancelModeAndContextMenuEndTheGesturesUnderWay) {
    struct Case {
        const char* name;
        std::function<void(TInputTree&)> interrupt;
        // States that must be gone after the interruption. A state that a case leaves out, such as
        // tsClearPending on focus loss, is simply not checked.
        TViewTreeStates cleared;
        // True where the interruption must also end the incremental search, release the pressed
        // check box and stop the timers.
        bool endsSearch;
    };
    const TViewTreeStates pending{tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending};
    const Case cases[] = {
        {"focus loss", [](TInputTree& t) { SetFocus(t.form->Handle()); },
         TViewTreeStates{tsEditPending, tsOLEDragPending, tsVCLDragPending, tsIncrementalSearching,
                         tsIncrementalSearchPending, tsKeyCheckPending},
         true},
        {"WM_CANCELMODE", [](TInputTree& t) { SendMessageW(t.tree->Handle(), WM_CANCELMODE, 0, 0); },
         pending + TViewTreeStates{tsIncrementalSearching, tsKeyCheckPending}, true},
        {"WM_CONTEXTMENU", [](TInputTree& t) {
             SendMessageW(t.tree->Handle(), WM_CONTEXTMENU, WPARAM(t.tree->Handle()), MAKELPARAM(-1, -1));
         }, pending, false},
    };
    // Time stands still throughout, so the search timer and the 1000 ms timers cannot run out by
    // themselves and hide a missing KillTimer.
    TManualClock clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case presses the space key without releasing it, so the desktop is reset before the
        // next tree is built.
        RestoreKnownDesktop();
        TInputTree t;
        t.tree->SetIncrementalSearch(isAll);
        t.SetPaintOption(toShowButtons, true);
        t.SetOption(toCheckSupport, true);
        t.tree->SetCheckType(t.Row(2), ctCheckBox);
        TInputTree::Type('R', u"r"); // a search runs: "row 1" focused
        // The search left the focus on row 1. The space key acts on the focused node, so the focus
        // moves to the row that has the check box.
        t.tree->SetFocusedNode(t.Row(2));
        DesktopKey(VK_SPACE, true, u" "); // a check box pressed
        RunUntilIdle();
        // The pending states are set directly, because no single gesture would bring all four
        // about at once.
        t.tree->ChangeTreeState(pending, {});
        t.tree->StartTreeTimer(kEditTimer, 1000);
        t.tree->StartTreeTimer(kScrollTimer, 1000);
        c.interrupt(t);
        // The product of two sets is their intersection; empty means that not one of the listed
        // states survived.
        EXPECT_TRUE((t.tree->TreeStates() * c.cleared).IsEmpty());
        if (!c.endsSearch) continue;
        EXPECT_TRUE(t.tree->SearchBuffer().IsEmpty());
        EXPECT_EQ(t.tree->LastSearchHit(), nullptr);
        // The press never saw its key release, so the box must fall back to unchecked and not stay
        // pressed or become checked.
        EXPECT_EQ(t.Row(2)->checkState, csUncheckedNormal);
        // KillTimer returns FALSE when the window has no such timer, so a false result shows that
        // the tree had already stopped it.
        for (UINT_PTR timer : {kEditTimer, kScrollTimer, kSearchTimer})
            EXPECT_FALSE(KillTimer(t.tree->Handle(), timer)) << "timer " << timer;
    }
}

TEST(WindowFocus, WMContextMenuShowsThePopupMenuUnlessTheTreeShowedOne) {
    TInputTree t(3);
    TContextPopupMenu menu(t.form.get());
    t.tree->SetPopupMenu(&menu);
    const TPoint at = t.tree->ClientToScreen(TPoint{20, 30});
    SendMessageW(t.tree->Handle(), WM_CONTEXTMENU, WPARAM(t.tree->Handle()), MAKELPARAM(at.X, at.Y));
    EXPECT_EQ(menu.shownAt, std::vector<TPoint>{at});
    // This state stands for a menu the tree has shown itself. The same message must then add no
    // second entry.
    t.tree->ChangeTreeState({tsPopupMenuShown}, {});
    SendMessageW(t.tree->Handle(), WM_CONTEXTMENU, WPARAM(t.tree->Handle()), MAKELPARAM(at.X, at.Y));
    EXPECT_EQ(menu.shownAt.size(), 1u);
}

TEST(WindowFocus, FocusChangesRepaintTheTreeOrOnlyTheGhostedFocusedRow) {
    struct Case {
        const char* name;
        // ghosted switches toGhostedIfUnfocused; selected says whether row 3 is selected besides
        // being focused.
        bool ghosted, selected;
        // True when the tree takes the focus, false when it loses it to the form.
        bool setFocus;
        TRect expected; // the area left to repaint
    };
    // Thirty rows: the vertical bar takes its width from the client area.
    const int width = TPaintedTree<>::kWidth - GetSystemMetrics(SM_CXVSCROLL);
    const TRect client{0, 0, width, TInputTree::kClientHeight};
    // Row 3 has two rows of 18 pixels above it, so it spans 36 to 54.
    const TRect row3{0, 36, width, 54};
    const Case cases[] = {
        {"losing the focus repaints everything", false, true, false, client},
        {"losing it ghosted without a selection repaints the focused row", true, false, false, row3},
        {"losing it ghosted with a selection repaints everything", true, true, false, client},
        {"taking the focus repaints everything", false, false, true, client},
        {"taking it ghosted without a selection repaints nothing", true, false, true, TRect{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreKnownDesktop();
        TInputTree t;
        t.SetPaintOption(toGhostedIfUnfocused, c.ghosted);
        t.tree->SetFocusedNode(t.Row(3));
        if (!c.selected) t.tree->EmptySelection();
        else t.tree->SetNodeSelected(t.Row(3), true);
        // The tree can only take the focus if something else holds it first.
        if (c.setFocus) SetFocus(t.form->Handle());
        RunUntilIdle();
        // Clears what the preparation left to repaint, so the update region afterwards comes from
        // the focus change alone.
        ValidateRect(t.tree->Handle(), nullptr);
        if (c.setFocus) t.tree->SetFocus();
        else SetFocus(t.form->Handle());
        RECT r{};
        // Read before the message loop runs again, since painting would empty the region. With
        // nothing to repaint the rectangle is all zeros, which equals TRect{}.
        GetUpdateRect(t.tree->Handle(), &r, FALSE);
        EXPECT_EQ((TRect{r.left, r.top, r.right, r.bottom}), c.expected);
    }
}

TEST(TreeTimers, AChangeDelayDefersChangeAndStructureChangeByItsTimers) {
    TManualClock clock;
    std::string events;
    TInputTree t(3);
    t.tree->SetChangeDelay(50);
    t.tree->OnChange = [&](TBaseViewTree*, PViewNode) { events += "change "; };
    t.tree->OnStructureChange = [&](TBaseViewTree*, PViewNode, TChangeReason) { events += "structure "; };
    t.tree->SetNodeSelected(t.Row(1), true);
    // Neither call may fire its handler directly; both only start their delay of 50 ms.
    t.tree->NotifyStructureChange(t.Row(2), crChildAdded);
    clock.Advance(49);
    RunUntilIdle();
    EXPECT_EQ(events, "");
    // Brings the total to 50 ms, one step past the check at 49. Both timers are due together, and
    // the change is reported before the structure change, once each.
    clock.Advance(1);
    RunUntilIdle();
    EXPECT_EQ(events, "change structure ");
}

TEST(TreeTimers, TheEditTimerEndsAPendingEditWhileEditingIsNotPossible) {
    TManualClock clock;
    TInputTree t(3);
    // State and timer are set by hand, as a click on a focused node would be too indirect here.
    t.tree->ChangeTreeState({tsEditPending}, {});
    t.tree->StartTreeTimer(kEditTimer, t.tree->EditDelay());
    clock.Advance(t.tree->EditDelay());
    RunUntilIdle();
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsEditPending));
    // The timer must be stopped as well, or it would keep firing every delay.
    EXPECT_FALSE(KillTimer(t.tree->Handle(), kEditTimer));
}

TEST(TreeWindowMessages, SizingSpreadsTheSpringsAndSyncsTheScrollBars) {
    TInputTree t;
    TVTHeader* header = t.tree->Header();
    for (int i = 0; i < 2; ++i) {
        TViewTreeColumn* column = header->Columns()->AddColumn(u"列", 80);
        column->SetOptions(column->Options() + TVTColumnOptions{coAutoSpring});
    }
    // The spring has to be switched on both in the header and in each column that is to take part.
    header->SetOptions(header->Options() + TVTHeaderOptions{hoAutoSpring});
    t.tree->SetClientWidth(190); // the width the springs grow from
    RunUntilIdle();
    // Growing from 190 to 220 leaves 30 pixels for two springs, 15 each, so the columns go from 80
    // to 95.
    t.tree->SetClientWidth(220);
    RunUntilIdle();
    EXPECT_EQ(header->Columns()->Items(0)->Width(), 95);
    EXPECT_EQ(header->Columns()->Items(1)->Width(), 95);
    EXPECT_TRUE(GetWindowLongW(t.tree->Handle(), GWL_STYLE) & WS_VSCROLL);
    // Thirty rows of 18 pixels need exactly 540, so at this height everything fits and the
    // vertical bar must go.
    t.tree->SetClientHeight(30 * 18);
    RunUntilIdle();
    EXPECT_FALSE(GetWindowLongW(t.tree->Handle(), GWL_STYLE) & WS_VSCROLL);
}

TEST(TreeWindowMessages, AFontChangeReachesAHeaderWithParentFont) {
    TInputTree t(1);
    t.tree->Header()->SetParentFont(true);
    t.tree->Font()->SetHeight(-21);
    EXPECT_EQ(t.tree->Header()->Font()->Height(), -21);
    // From here the header keeps the last height it took over, -21, whatever the tree's font does.
    t.tree->Header()->SetParentFont(false);
    t.tree->Font()->SetHeight(-12);
    EXPECT_EQ(t.tree->Header()->Font()->Height(), -21);
}

TEST(TreeWindowMessages, ClipboardCommandsCallTheTreesOperations) {
    TForm form(nullptr);
    auto* tree = new TClipboardCountingTree(&form);
    tree->SetParent(&form);
    // SendMessage returns after the command is handled, so the recorded order is the order of
    // sending.
    for (UINT command : {WM_COPY, WM_CUT, WM_PASTE}) SendMessageW(tree->Handle(), command, 0, 0);
    EXPECT_EQ(tree->calls, "copy cut paste ");
}

TEST(TreeWindowMessages, AccessibilityIsNotAnsweredWithoutAFactory) {
    TInputTree t(3);
    // A result of 0 tells the caller that the window offers no accessible object of its own.
    EXPECT_EQ(SendMessageW(t.tree->Handle(), WM_GETOBJECT, 0, LPARAM(-4)), 0);
}

// Node pointers themselves serve as item handles, so the answer can be compared with nodes
// directly; 0 comes back as nullptr.
PViewNode NextItem(TInputTree& t, UINT code, PViewNode reference = nullptr) {
    return reinterpret_cast<PViewNode>(
        SendMessageW(t.tree->Handle(), TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(reference)));
}

TEST(TreeItemQueries, NextItemWalksTheTreeAsTheSystemTreeViewDoes) {
    TInputTree t(3);
    PViewNode child = t.AddChild(t.Row(2), u"child");
    // Expanding puts the child between rows 2 and 3 in the visible order: row 1, row 2, child, row
    // 3. The visible codes follow this order, while next and previous stay among siblings.
    t.tree->SetExpanded(t.Row(2), true);
    t.tree->SetFocusedNode(child);
    const struct {
        UINT code;
        PViewNode reference, expected;
    } cases[] = {
        {TVGN_ROOT, nullptr, t.Row(1)},
        {TVGN_NEXT, t.Row(1), t.Row(2)},
        {TVGN_NEXT, t.Row(3), nullptr},
        {TVGN_PREVIOUS, t.Row(2), t.Row(1)},
        {TVGN_PARENT, child, t.Row(2)},
        {TVGN_PARENT, t.Row(1), nullptr}, // a top-level node has none
        {TVGN_CHILD, t.Row(2), child},
        {TVGN_CHILD, t.Row(1), nullptr},
        {TVGN_FIRSTVISIBLE, nullptr, t.Row(1)},
        {TVGN_NEXTVISIBLE, t.Row(2), child},
        {TVGN_PREVIOUSVISIBLE, t.Row(3), child},
        {TVGN_LASTVISIBLE, nullptr, t.Row(3)},
        {TVGN_CARET, nullptr, child},
        {TVGN_DROPHILITE, nullptr, nullptr},
        {TVGN_NEXT, nullptr, nullptr}, // a code that needs a reference answers 0 without one
        {TVGN_CHILD, nullptr, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(NextItem(t, c.code, c.reference), c.expected) << c.code;
}

TEST(TreeItemQueries, AnItemQueryAnswersCountsStatesImagesAndTextCutToTheBuffer) {
    TInputTree t(3);
    t.texts[t.Row(1)] = u"Converting";
    t.AddChild(t.Row(1), u"a");
    t.AddChild(t.Row(1), u"b");
    t.tree->SetExpanded(t.Row(1), true);
    t.tree->SetFocusedNode(t.Row(1));
    t.tree->SetNodeSelected(t.Row(1), true);
    t.tree->OnGetImageIndex = [](TBaseViewTree*, PViewNode, TVTImageKind kind, TColumnIndex, bool&, int& index) {
        // A different index for each kind shows which image the tree asked for; any other kind
        // gets -1, no image.
        index = kind == ikNormal ? 4 : kind == ikSelected ? 5 : kind == ikState ? 2 : -1;
    };
    // Filled with x so that a missing terminator would show up in the comparison.
    char16_t text[4] = {u'x', u'x', u'x', u'x'};
    TVITEMW item;
    item.mask = TVIF_HANDLE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(t.Row(1));
    item.pszText = text;
    // The size includes the terminator, so of "Converting" only three characters fit: "Con".
    item.cchTextMax = 4;
    ASSERT_EQ(SendMessageW(t.tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), 1);
    // The actual number of children is answered, not just a yes or no.
    EXPECT_EQ(item.cChildren, 2);
    EXPECT_EQ(item.iImage, 4);
    EXPECT_EQ(item.iSelectedImage, 5);
    EXPECT_EQ(item.stateMask, 0xFF2Fu);
    // Bits 12 to 15 hold the state image counted from 1, as 0 there means none. Index 2 from the
    // handler therefore becomes 3.
    EXPECT_EQ(item.state, TVIS_FOCUSED | TVIS_SELECTED | TVIS_EXPANDED | (3u << 12));
    EXPECT_EQ(String(text), u"Con");

    // hItem still holds row 1, but without TVIF_HANDLE in the mask it does not count.
    item.mask = TVIF_TEXT; // without a handle nothing is answered
    EXPECT_EQ(SendMessageW(t.tree->Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(SendMessageW(t.tree->Handle(), TVM_GETITEMW, 0, 0), 0);
}

TEST(TreeItemQueries, AnItemRectIsAnsweredForAVisibleNodeOnly) {
    TInputTree t(3);
    PViewNode hidden = t.AddChild(t.Row(1), u"hidden");
    t.tree->SetNodeVisibility(hidden, false);
    RECT buffer;
    const auto rectOf = [&](PViewNode node, bool textOnly) {
        // The protocol passes the item handle in the first bytes of the same RECT that receives
        // the answer, so it must be written again before each query.
        std::memcpy(&buffer, &node, sizeof node);
        return SendMessageW(t.tree->Handle(), TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&buffer));
    };
    ASSERT_EQ(rectOf(t.Row(2), false), 1);
    const TRect row = t.tree->DisplayRect(t.Row(2), kNoColumn, false);
    EXPECT_EQ((TRect{buffer.left, buffer.top, buffer.right, buffer.bottom}), row);
    ASSERT_EQ(rectOf(t.Row(2), true), 1);
    EXPECT_EQ((TRect{buffer.left, buffer.top, buffer.right, buffer.bottom}), t.tree->DisplayRect(t.Row(2), kNoColumn, true));
    EXPECT_EQ(rectOf(hidden, false), 0);
}

TEST(TreeWindowMessages, FrameworkDragReachesDragOverAndDragDrop) {
    TInputTree t(5);
    t.tree->SetDragType(dtVCL);
    TPanel panel(t.form.get());
    // Wraps the panel; the handlers must be given the panel itself, not this drag object.
    TDragControlObject source(&panel);
    std::string events;
    t.tree->OnDragOver = [&](TBaseViewTree*, TObject* from, TShiftState, TDragState state, TPoint pt, TDropMode,
                             int&, bool& accept) {
        events += from == &panel ? "" : "(other source) ";
        events += state == dsDragEnter ? "enter " : state == dsDragMove ? "move " : "leave ";
        events += std::to_string(pt.Y) + " ";
        // Without acceptance the tree would refuse the drag, and dmDragEnter could not answer 1.
        accept = true;
    };
    PViewNode dropped = nullptr;
    t.tree->OnDragDrop = [&](TBaseViewTree* tree, TObject* from, IDataObject* data, const TFormatArray&, TShiftState,
                             TPoint pt, int&, TDropMode) {
        // A framework drag carries no OLE data object, so data must be null.
        events += from == &panel && !data ? "drop " : "(bad drop) ";
        dropped = tree->NodeAt(pt.X, pt.Y);
    };
    const auto send = [&](TDragMessage message, int y) {
        // The record holds screen coordinates, while the handlers report client ones. While the
        // target is still being looked for there is none to name.
        TDragRec rec{t.tree->ClientToScreen(TPoint{30, y}), &source, message == dmFindTarget ? nullptr : t.tree};
        return t.tree->Perform(CM_DRAG, WPARAM(message), LPARAM(&rec));
    };
    // A drag the tree itself started waits for the framework to find it as the target.
    t.tree->ChangeTreeState({tsVCLDragPending, tsClearPending}, {});
    // The tree names itself as the target by returning its own pointer, and this is the step that
    // turns the pending drag into a running one.
    EXPECT_EQ(send(dmFindTarget, 5), LRESULT(t.tree));
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsVCLDragging));
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsVCLDragPending));
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsClearPending));
    EXPECT_EQ(send(dmDragEnter, 5), 1);
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsVCLDragging));
    // y 40 lies between 36 and 54, so row 3 becomes the drop target.
    send(dmDragMove, 40);
    EXPECT_EQ(t.tree->DropTargetNode(), t.Row(3));
    send(dmDragLeave, 40);
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsVCLDragging));
    EXPECT_EQ(t.tree->DropTargetNode(), nullptr);
    // The drop comes after the leave has already cleared the drop target, so the node is found
    // from the drop's own point.
    send(dmDragDrop, 40);
    EXPECT_EQ(events, "enter 5 move 40 leave 40 drop ");
    EXPECT_EQ(dropped, t.Row(3));
    EXPECT_EQ(t.tree->DropTargetNode(), nullptr);
}
