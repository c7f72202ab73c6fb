// The tree's answer to the hint manager (CM_HINTSHOW, CM_HINTSHOWPAUSE): in
// tooltip mode only a cut-off text gets a hint, and none comes during a gesture
// of the tree or of its header.

#include <gtest/gtest.h>

#include <functional>

#include "TreeInputFixture.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Hints.h"
#include "platform/win/Constants.h"
#include "treeview/ViewTreeHeader.h"

// Each case puts a new tree into one state, sends CM_HINTSHOW at a client point and reads the
// answer: zero offers the hint, another value declines it. tsHint has to agree with that answer,
// so a declined hint leaves no mark in the tree's states.
TEST(TreeHints, ATooltipShowsOnlyACutOffTextAndNeverDuringAGesture) {
    struct Case {
        const char* name;
        std::function<void(TInputTree&)> arrange;
        TPoint cursor;
        bool shown;
    };
    const auto none = [](TInputTree&) {};
    const Case cases[] = {
        {"the cut-off text of row 2", none, {40, 27}, true},
        {"row 1's whole text", none, {30, 9}, false},
        {"beside the text", none, {10, 27}, false},
        {"while the mouse is captured", [](TInputTree& t) { SetCapture(t.tree->Handle()); }, {40, 27}, false},
        {"while scrolling", [](TInputTree& t) { t.tree->ChangeTreeState({tsScrolling}, {}); }, {40, 27}, false},
        {"while a framework drag is over the tree",
         [](TInputTree& t) { t.tree->ChangeTreeState({tsVCLDragging}, {}); }, {40, 27}, false},
        {"with hints off", [](TInputTree& t) { t.tree->SetShowHint(false); }, {40, 27}, false},
        {"while the header waits for a column drag, the capture let go",
         [](TInputTree& t) {
             TVTHeader* header = t.tree->Header();
             header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible, hoDrag});
             // The header lies above the client area, hence the negative y. A non-client press
             // carries screen coordinates, packed into two 16-bit halves.
             const TPoint press = t.tree->ClientToScreen(TPoint{10, -8});
             t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, LPARAM(MAKELONG(uint16_t(press.X), uint16_t(press.Y))));
             // With the capture still held this would repeat the captured-mouse case; now the
             // header's pending drag alone must hold the hint back.
             ReleaseCapture();
             ASSERT_TRUE(header->States().Contains(hsDragPending));
         },
         {40, 27},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreKnownDesktop();
        TInputTree t(3);
        // At 60 pixels the column cuts off the long text of row 2 but has room for row 1's single
        // letter.
        t.tree->Header()->Columns()->AddColumn(u"名称", 60);
        t.texts[t.Row(1)] = u"a";
        t.texts[t.Row(2)] = u"a text cut off";
        for (int row : {1, 2}) t.tree->ReinitializeNode(t.Row(row), false); // the widths measured anew
        t.tree->SetShowHint(true);
        t.tree->SetHintMode(hmTooltip);
        c.arrange(t);
        THintInfo info;
        info.CursorPos = c.cursor;
        EXPECT_EQ(t.tree->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0, c.shown);
        EXPECT_EQ(t.tree->TreeStates().Contains(tsHint), c.shown);
        if (!c.shown) continue;
        const TRect text = t.tree->DisplayRect(t.Row(2), 0, true, true, true);
        EXPECT_EQ(info.HintStr, String(u"a text cut off"));
        EXPECT_EQ(info.CursorRect, text);
        EXPECT_EQ(info.HintPos, t.tree->ClientToScreen(text.TopLeft()));
        // Inside the same area the hint is not asked for again.
        EXPECT_EQ(t.tree->Perform(CM_HINTSHOW, 0, LPARAM(&info)), 1);
        // Starting from a value other than zero shows that the tree wrote its answer through the
        // pointer.
        int pause = 500;
        t.tree->Perform(CM_HINTSHOWPAUSE, 0, LPARAM(&pause));
        EXPECT_EQ(pause, 0);
    }
}

// The hint's area comes from the row the pointer is over, found through the
// position cache in a long tree and from the subtree heights in a short one,
// far down a scrolled view.
TEST(TreeHints, TheHintAreaIsTheCellOfTheRowUnderThePointerInAScrolledTree) {
    struct Case {
        const char* name;
        int rowCount;
        TVTHintMode mode;
    };
    // Twice the threshold turns the cache on. The 300 rows must not exceed kCacheThreshold, or the
    // last case would take the same lookup as the first.
    const Case cases[] = {
        {"tooltip, rows found through the position cache", int(TBaseViewTree::kCacheThreshold) * 2, hmTooltip},
        {"hint below the cell, rows found through the position cache", int(TBaseViewTree::kCacheThreshold) * 2,
         hmHint},
        {"tooltip, rows found without a position cache", 300, hmTooltip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreKnownDesktop();
        TInputTree t(c.rowCount);
        t.tree->Header()->Columns()->AddColumn(u"名称", 60);
        t.tree->ValidatePositionCacheNow();
        const int rowHeight = int(t.tree->DefaultNodeHeight());
        // With 300 rows of 18 pixels, for example, the offset is -(150 * 18) - 6 = -2706, which
        // hides the top 6 pixels of row 150.
        t.tree->ScrollToOffsetY(-(c.rowCount / 2) * rowHeight - rowHeight / 3); // the top row cut through
        EXPECT_EQ(t.tree->TreeStates().Contains(tsUseCache), c.rowCount > int(TBaseViewTree::kCacheThreshold));
        const TPoint cursor{40, 4 * rowHeight};
        // In the same example y = 72 is 2778 in the tree. That falls in row 154, which starts at
        // 2772, so its cell runs from 66 to 84 in the client.
        PViewNode node = t.tree->NodeAt(cursor.X, cursor.Y);
        ASSERT_NE(node, nullptr);
        t.texts[node] = u"a text cut off";
        t.tree->ReinitializeNode(node, false);
        t.tree->SetShowHint(true);
        t.tree->SetHintMode(c.mode);
        THintInfo info;
        info.CursorPos = cursor;
        ASSERT_EQ(t.tree->Perform(CM_HINTSHOW, 0, LPARAM(&info)), 0);
        if (c.mode == hmTooltip) {
            EXPECT_EQ(info.CursorRect, t.tree->DisplayRect(node, 0, true, true, true));
        } else {
            const TRect cell = t.tree->DisplayRect(node, 0, false);
            // Outside tooltip mode the area is the whole cell, not just the text: the column's
            // full 60 pixels by the height of the row.
            EXPECT_EQ(info.CursorRect, (TRect{0, cell.Top, 60, cell.Bottom}));
        }
        // These two compare the area with the pointer itself, so they catch a wrong row even when
        // the hint and the expected rectangle agree on it. The top edge belongs to the area, the
        // bottom edge does not.
        EXPECT_LE(info.CursorRect.Top, cursor.Y);
        EXPECT_GT(info.CursorRect.Bottom, cursor.Y);
    }
}
