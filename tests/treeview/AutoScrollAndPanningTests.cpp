// Scrolling by itself: the rubber band at the bottom edge, and panning with
// the middle button.

#include <gtest/gtest.h>

#include "MouseFixture.h"

namespace {

using TTree = TMouseTree<>;

// Moves the mouse over a tree in a view 100 pixels high with rows of 18 pixels, lets time pass in
// exact steps, and checks the scroll offset after each one. The first two tests hold a selection
// band in the bottom edge zone, the other two start panning with the middle button. Cursors are
// compared by handle, which works because LoadCursorW gives the same shared handle for the same
// resource.
HCURSOR ProjectCursor(const char16_t* name) { return LoadCursorW(GetModuleHandleW(nullptr), name); }

} // namespace

TEST(AutoScroll, ARubberBandAtTheBottomEdgeScrollsAfterTheDelayGrowsAndStopsAtTheEnd) {
    TTree t(40); // 720 pixels of rows: the offset ends at −620
    auto& tree = *t.tree;
    tree.TreeOptions()->SetAutoOptions(tree.TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoScroll});
    tree.TreeOptions()->SetSelectionOptions(tree.TreeOptions()->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
    tree.SetAutoScrollDelay(100);
    tree.SetAutoScrollInterval(10);
    t.Press(150, t.RowY(1));
    t.Move(30, 95); // starts the band
    ASSERT_TRUE(tree.TreeStates().Contains(tsDrawSelecting));
    t.Move(31, 95); // in the bottom zone, one row high
    // At y 95 the pointer is in row 5, which covers pixels 90 to 107.
    EXPECT_EQ(t.SelectedRows(), "1 2 3 4 5");
    // One millisecond short of the delay, so the next one must start the scrolling.
    t.Elapse(99);
    EXPECT_EQ(tree.OffsetY(), 0);
    t.Elapse(1);
    EXPECT_EQ(tree.OffsetY(), -20); // one vertical increment
    EXPECT_TRUE(tree.TreeStates().Contains(tsScrolling));
    // The pointer rests, but the content has moved 20 pixels: 95 + 20 = 115 lies in row 6, so the
    // band grows by one row.
    EXPECT_EQ(t.SelectedRows(), "1 2 3 4 5 6");
    t.Elapse(10);
    EXPECT_EQ(tree.OffsetY(), -40);
    // From −40 to −620 takes 29 steps of 20 pixels; the remaining steps must not carry the offset
    // past the end.
    for (int i = 0; i < 40; ++i) t.Elapse(10);
    EXPECT_EQ(tree.OffsetY(), -620);
    EXPECT_FALSE(tree.TreeStates().Contains(tsScrolling));
    EXPECT_FALSE(tree.TreeStates().Contains(tsScrollPending));
    EXPECT_TRUE(tree.Selected(t.rows[39]));
    t.Release(30, 95);
}

TEST(AutoScroll, LeavingTheEdgeZoneBeforeTheDelayScrollsNothing) {
    TTree t(40);
    auto& tree = *t.tree;
    tree.TreeOptions()->SetAutoOptions(tree.TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoScroll});
    tree.TreeOptions()->SetSelectionOptions(tree.TreeOptions()->SelectionOptions() + TVTSelectionOptions{toMultiSelect});
    tree.SetAutoScrollDelay(100);
    t.Press(150, t.RowY(1));
    t.Move(30, 95);
    t.Move(31, 95);
    t.Elapse(50);
    // This is above the zone, which starts at 82 (100 less one row of 18). The following 200 ms
    // exceed the whole delay, so a start that was still pending would show.
    t.Move(30, 60);
    t.Elapse(200);
    EXPECT_EQ(tree.OffsetY(), 0);
    t.Release(30, 60);
}

TEST(WheelPanning, AMiddleClickPansUntilTheNextClick) {
    TTree t(40);
    auto& tree = *t.tree;
    // The click includes the release, so panning goes on with no button held.
    t.Click(100, 50, {}, TDesktopButton::Middle);
    const HWND panning = tree.PanningWindow();
    ASSERT_NE(panning, nullptr);
    EXPECT_TRUE(IsWindowVisible(panning));
    EXPECT_TRUE(tree.TreeStates().Contains(tsWheelScrolling));
    // The picture is a disc: its middle is the panning window, its corner shows the tree.
    EXPECT_EQ(WindowFromPoint(t.At(100, 50)), panning);
    EXPECT_EQ(WindowFromPoint(t.At(100 - 15, 50 - 15)), tree.Handle());
    EXPECT_EQ(GetCursor(), ProjectCursor(u"VT_MOVENS"));

    t.Move(100, 80); // 30 pixels down
    EXPECT_EQ(GetCursor(), ProjectCursor(u"VT_MOVES"));
    t.Elapse(20);
    EXPECT_EQ(tree.OffsetY(), -22); // the distance less the resting zone of 8
    t.Elapse(20);
    EXPECT_EQ(tree.OffsetY(), -44);
    t.Move(100, 30);
    EXPECT_EQ(GetCursor(), ProjectCursor(u"VT_MOVEN"));
    t.Elapse(20);
    // The pointer is now 20 pixels above the starting point: 20 less 8 gives 12 pixels back, from
    // −44 to −32.
    EXPECT_EQ(tree.OffsetY(), -32);

    t.Press(100, 30);
    t.Release(100, 30);
    EXPECT_EQ(tree.PanningWindow(), nullptr);
    EXPECT_FALSE(IsWindow(panning));
    EXPECT_FALSE(tree.TreeStates().Contains(tsWheelScrolling));
    // Time for five more steps, none of which may happen once panning has ended.
    t.Elapse(100);
    EXPECT_EQ(tree.OffsetY(), -32);
}

TEST(WheelPanning, ATreeThatFitsOrWithoutTheOptionDoesNotPan) {
    for (bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "fits" : "option off");
        // Three rows take 54 of the 100 pixels, so there is nothing to scroll; the 40 rows could
        // scroll, and only the missing option prevents panning.
        TTree t(fits ? 3 : 40);
        if (!fits)
            t.tree->TreeOptions()->SetMiscOptions(t.tree->TreeOptions()->MiscOptions() - TVTMiscOptions{toWheelPanning});
        t.Click(100, 50, {}, TDesktopButton::Middle);
        EXPECT_EQ(t.tree->PanningWindow(), nullptr);
        EXPECT_FALSE(t.tree->TreeStates().Contains(tsWheelScrolling));
    }
}
