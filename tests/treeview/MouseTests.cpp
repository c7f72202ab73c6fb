// Clicks, double clicks, the rubber band, check boxes, node-height dragging,
// hot tracking and right clicks, as the desktop delivers them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MouseFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "treeview/TreeGlobals.h"

namespace {

using TTree = TMouseTree<>;

// Records where it would pop up and for whom.
class TMenuDouble : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // One entry for each Popup call, in the coordinates the tree passes, which the tests compare
    // with screen positions.
    std::vector<TPoint> shownAt;
    // Read while Popup runs, so the tree has to set PopupComponent before it calls Popup, or a
    // wrong component is recorded here.
    std::vector<TComponent*> shownFor;
    // Does not call the base class, so no real menu opens and the click that raised it runs on to
    // its end.
    void Popup(int x, int y) override {
        shownAt.push_back(TPoint{x, y});
        shownFor.push_back(PopupComponent());
    }
};

// Adds to the options already set, so the tree's defaults stay in force beside the ones a test
// asks for.
void SetSelectionOptions(TTree& t, TVTSelectionOptions options) {
    t.tree->TreeOptions()->SetSelectionOptions(t.tree->TreeOptions()->SelectionOptions() + options);
}

void SetMiscOptions(TTree& t, TVTMiscOptions options) {
    t.tree->TreeOptions()->SetMiscOptions(t.tree->TreeOptions()->MiscOptions() + options);
}

} // namespace

TEST(MouseClicks, SelectWithTheModifierRules) {
    struct Step {
        int row;
        std::vector<UINT> keys;
    };
    // The clicks run in order on a fresh tree; `selected` is the text SelectedRows gives
    // afterwards, `focused` the row index that RowOf gives for the focused node.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string selected;
        int focused;
    };
    // The range cases depend on which click set the anchor. Shift leaves it alone: after 1,
    // Shift+4 and Shift+2 the range is again counted from 1 and gives "1 2". A Ctrl click moves
    // it: after 0 and Ctrl+4, Ctrl+Shift+2 adds 2 to 4 and keeps 0, hence "0 2 3 4". Focus follows
    // the last click even when that click takes the row out of the selection.
    const Case cases[] = {
        {"a click focuses and selects", {{2, {}}}, "2", 2},
        {"another click moves both", {{2, {}}, {4, {}}}, "4", 4},
        {"Ctrl adds", {{1, {}}, {3, {VK_CONTROL}}}, "1 3", 3},
        {"Ctrl flips a selected row off", {{1, {}}, {3, {VK_CONTROL}}, {1, {VK_CONTROL}}}, "3", 1},
        {"Shift selects from the anchor", {{1, {}}, {4, {VK_SHIFT}}}, "1 2 3 4", 4},
        {"Shift again replaces the range", {{1, {}}, {4, {VK_SHIFT}}, {2, {VK_SHIFT}}}, "1 2", 2},
        {"Ctrl+Shift adds the range", {{0, {}}, {4, {VK_CONTROL}}, {2, {VK_CONTROL, VK_SHIFT}}}, "0 2 3 4", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTree t;
        SetSelectionOptions(t, {toMultiSelect});
        // RowY is worked out anew for each step because it includes the scroll offset, which a
        // click could have changed.
        for (const Step& step : c.steps) t.Click(TTree::kLabelX, t.RowY(step.row), step.keys);
        EXPECT_EQ(t.SelectedRows(), c.selected);
        EXPECT_EQ(t.RowOf(t.tree->FocusedNode()), c.focused);
        EXPECT_TRUE(t.tree->Focused());
    }
}

TEST(MouseClicks, WhenADragMayStartAPressOnASelectedRowChangesTheSelectionOnlyOnRelease) {
    TTree t;
    SetSelectionOptions(t, {toMultiSelect});
    // Allowing a drag for every node is what makes a press on a selected row ambiguous: it may
    // begin a drag of the whole selection, so the tree has to wait for the release.
    t.tree->OnDragAllowed = [](TBaseViewTree*, PViewNode, TColumnIndex, bool& allowed) { allowed = true; };
    t.Click(TTree::kLabelX, t.RowY(1));
    t.Click(TTree::kLabelX, t.RowY(3), {VK_SHIFT});
    ASSERT_EQ(t.SelectedRows(), "1 2 3");

    // Press does not advance the clock as Click does. Without this the press would follow the
    // click on the same spot at once and could count as a double click.
    t.clock.Advance(1000);
    DesktopKey(VK_CONTROL, true);
    t.Press(TTree::kLabelX, t.RowY(3));
    EXPECT_EQ(t.SelectedRows(), "1 2 3"); // Ctrl flips on release
    t.Release(TTree::kLabelX, t.RowY(3));
    DesktopKey(VK_CONTROL, false);
    EXPECT_EQ(t.SelectedRows(), "1 2");

    t.clock.Advance(1000);
    // A plain press on one of several selected rows would leave only that row selected.
    // tsClearPending notes that this is still owed, and the release then carries it out.
    t.Press(TTree::kLabelX, t.RowY(2));
    EXPECT_EQ(t.SelectedRows(), "1 2"); // the clear waits
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsClearPending));
    t.Release(TTree::kLabelX, t.RowY(2));
    EXPECT_EQ(t.SelectedRows(), "2");
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsClearPending));
}

TEST(MouseClicks, TheRubberBandSelectsTheRowsItCrossesAndWithCtrlFlipsThem) {
    struct Case {
        const char* name;
        UINT key;
        std::string selected;
    };
    // Row 2 is selected before the band is drawn over rows 1 to 3. The plain band replaces the
    // selection and gives "1 2 3"; with Ctrl each crossed row flips, so 2 goes off and 1 and 3
    // come on. A key of 0 means none is held.
    const Case cases[] = {{"plain", 0, "1 2 3"}, {"with Ctrl", VK_CONTROL, "1 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTree t;
        SetSelectionOptions(t, {toMultiSelect});
        t.Click(TTree::kLabelX, t.RowY(2));
        if (c.key) DesktopKey(c.key, true);
        t.Press(150, t.RowY(1)); // right of the text: empty space
        // The top-level text runs from 26 to 58, so going from x 150 to 30 pulls the band across
        // the labels, and from the middle of row 1 to the middle of row 3 it touches three rows.
        t.Move(30, t.RowY(3));
        EXPECT_TRUE(t.tree->TreeStates().Contains(tsDrawSelecting));
        // The selection already follows the band while the button is down; the release below only
        // ends the state and must not flip the rows once more.
        EXPECT_EQ(t.SelectedRows(), c.selected);
        t.Release(30, t.RowY(3));
        if (c.key) DesktopKey(c.key, false);
        RunUntilIdle();
        EXPECT_FALSE(t.tree->TreeStates().Contains(tsDrawSelecting));
        EXPECT_EQ(t.SelectedRows(), c.selected);
    }
}

TEST(MouseClicks, ADoubleClickTogglesAndRunsOnDblClickAndAPressOnTheButtonToggles) {
    TTree t;
    // Without a child the row would have nothing to expand and no button to press.
    t.tree->AddChildNode(t.rows[0]);
    int doubleClicks = 0;
    t.tree->OnDblClick = [&](TObject*) { ++doubleClicks; };
    t.DoubleClick(TTree::kLabelX, t.RowY(0));
    EXPECT_TRUE(t.tree->Expanded(t.rows[0]));
    EXPECT_EQ(doubleClicks, 1);
    // Each Click first moves the clock on by a second, so the two button presses stay single
    // clicks and the double click count remains 1.
    t.Click(12, t.RowY(0)); // the button
    EXPECT_FALSE(t.tree->Expanded(t.rows[0]));
    t.Click(12, t.RowY(0));
    EXPECT_TRUE(t.tree->Expanded(t.rows[0]));
    EXPECT_EQ(doubleClicks, 1);
}

TEST(MouseClicks, ACheckBoxAppliesOnReleaseOverTheSameNodeAndFallsBackElsewhere) {
    TTree t;
    SetMiscOptions(t, {toCheckSupport});
    t.tree->SetCheckType(t.rows[1], ctCheckBox);
    int checked = 0;
    t.tree->OnChecked = [&](TBaseViewTree*, PViewNode) { ++checked; };
    constexpr int kCheckX = 25;
    // The press only shows the pressed look of the old state; the new state and OnChecked wait for
    // the release, which may be a few pixels off as long as it is over the same node.
    t.Press(kCheckX, t.RowY(1));
    EXPECT_EQ(t.rows[1]->checkState, csUncheckedPressed);
    t.Release(kCheckX + 3, t.RowY(1));
    EXPECT_EQ(t.rows[1]->checkState, csCheckedNormal);
    EXPECT_EQ(checked, 1);

    t.clock.Advance(1000);
    t.Press(kCheckX, t.RowY(1));
    EXPECT_EQ(t.rows[1]->checkState, csCheckedPressed);
    // Released over row 3, the press on row 1 is dropped: the box returns to the checked state it
    // had before, and OnChecked is not raised a second time.
    t.Move(kCheckX, t.RowY(3));
    t.Release(kCheckX, t.RowY(3));
    EXPECT_EQ(t.rows[1]->checkState, csCheckedNormal);
    EXPECT_EQ(checked, 1);
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsMouseCheckPending));
}

TEST(MouseClicks, ARowsBottomEdgeInAFixedColumnDragsItsHeight) {
    TTree t;
    SetMiscOptions(t, {toNodeHeightResize});
    TViewTreeColumns* columns = t.tree->Header()->Columns();
    columns->AddColumn(u"Fixed", 100);
    columns->AddColumn(u"Free", 100);
    // Column 0 covers x 0 to 99 and is fixed, column 1 covers 100 to 199 and is not; the presses
    // at 40 and 140 thus differ only in the kind of column they hit.
    columns->Items(0)->SetOptions(columns->Items(0)->Options() + TVTColumnOptions{coFixed});
    // Row 1 spans y 18 to 35, so 34 lies just inside its bottom edge.
    int bottomEdge = 2 * TTree::kRowHeight - 2;
    t.Press(140, bottomEdge); // the free column: no dragging
    t.Move(140, bottomEdge + 20);
    t.Release(140, bottomEdge + 20);
    EXPECT_EQ(t.tree->NodeHeight(t.rows[1]), 18u);

    t.clock.Advance(1000);
    // The press alone only makes the tracking pending; the height changes with the first move.
    t.Press(40, bottomEdge);
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsNodeHeightTrackPending));
    // The new height is the pointer's y less the row's top: 54 - 18 = 36. The next move to y 5
    // would give -13, and the height stops at 1.
    t.Move(40, bottomEdge + 20);
    EXPECT_EQ(t.tree->NodeHeight(t.rows[1]), 36u); // from the row's top at 18
    t.Move(40, 5);
    EXPECT_EQ(t.tree->NodeHeight(t.rows[1]), 1u);
    t.Release(40, 5);
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsNodeHeightTracking));
}

TEST(MouseHotTracking, TheHotNodeFollowsTheLabelsAndClearsWhenThePointerLeaves) {
    TTree t;
    t.SetPaintOption(toHotTrack, true);
    // Pairs of old and new row; RowOf turns the null node, nothing hot, into -1.
    std::vector<std::pair<int, int>> changes;
    t.tree->OnHotChange = [&](TBaseViewTree*, PViewNode oldNode, PViewNode newNode) {
        changes.emplace_back(t.RowOf(oldNode), t.RowOf(newNode));
    };
    // Handles the messages after each move, so that the tree sees every position before the next
    // one is set.
    auto moveTo = [&](int x, int y) {
        DesktopMouseMove(t.At(x, y));
        Application().ProcessMessages();
    };
    moveTo(TTree::kLabelX, t.RowY(1));
    moveTo(TTree::kLabelX + 5, t.RowY(1));
    moveTo(TTree::kLabelX, t.RowY(2));
    moveTo(150, t.RowY(2)); // beside the text
    moveTo(TTree::kLabelX, t.RowY(3));
    EXPECT_EQ(t.tree->HotNode(), t.rows[3]);
    moveTo(250, t.RowY(3)); // on the form beside the tree
    // Six moves give five changes, because the second one stays within the label of row 1. Leaving
    // a label sideways gives a pair ending in -1, and so does leaving the tree.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 1}, {1, 2}, {2, -1}, {-1, 3}, {3, -1}}));
    EXPECT_EQ(t.tree->HotNode(), nullptr);
}

// The cursor a move over the rows shows: the split cursor on a fixed column's
// row edge with toNodeHeightResize, HotCursor over a hot label, else the
// tree's own; OnGetCursor has the last word.
TEST(MouseCursor, TheSplitOrHotCursorOrWhatTheApplicationChooses) {
    struct Case {
        const char* name;
        bool hotTrack, heightResize;
        int x, y;
        TCursor chosen; // by OnGetCursor; crNone: not asked to change
        TCursor shown;
    };
    constexpr int kLabel = TTree::kLabelX, kRow = TTree::kRowHeight + TTree::kRowHeight / 2;
    constexpr int kBottomEdge = 2 * TTree::kRowHeight - 2;
    // The last case has hot tracking on as well, so it also shows that the split cursor wins over
    // the hot one.
    const Case cases[] = {
        {"a hot label", true, false, kLabel, kRow, crNone, crHandPoint},
        {"beside the label, nothing hot", true, false, 150, kRow, crNone, crDefault},
        {"a label without hot tracking", false, false, kLabel, kRow, crNone, crDefault},
        {"a hot label, changed by the application", true, false, kLabel, kRow, crIBeam, crIBeam},
        {"a row's bottom edge in a fixed column", true, true, kLabel, kBottomEdge, crNone, crVertSplit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTree t;
        t.SetPaintOption(toHotTrack, c.hotTrack);
        if (c.heightResize) {
            SetMiscOptions(t, {toNodeHeightResize});
            TViewTreeColumns* columns = t.tree->Header()->Columns();
            columns->AddColumn(u"Fixed", 100);
            columns->Items(0)->SetOptions(columns->Items(0)->Options() + TVTColumnOptions{coFixed});
        }
        t.tree->SetHotCursor(crHandPoint);
        if (c.chosen != crNone) t.tree->OnGetCursor = [&](TBaseViewTree*, TCursor& cursor) { cursor = c.chosen; };
        // Parks the pointer beside the text of row 5, so that each case starts with nothing hot.
        t.Move(150, 90);
        // Clears the cursor left by the parking move; otherwise the check could pass without the
        // tree having set one.
        SetCursor(nullptr);
        // The cursor is asked for before the move is taken: the second move
        // finds the node the first one made hot.
        t.Move(c.x, c.y);
        t.Move(c.x + 1, c.y);
        EXPECT_EQ(GetCursor(), Screen().Cursors(c.shown));
    }
}

TEST(MouseContextMenus, ARightClickRaisesOnContextPopupThenShowsThePopupMenu) {
    // In the second round the menu is assigned only inside OnContextPopup, so the tree must look
    // up its menu after raising the event, not before.
    for (bool assignedByHandler : {false, true}) {
        SCOPED_TRACE(assignedByHandler ? "assigned by the handler" : "assigned before");
        TTree t;
        TMenuDouble menu(nullptr);
        if (!assignedByHandler) t.tree->SetPopupMenu(&menu);
        std::vector<TPoint> asked;
        t.tree->OnContextPopup = [&](TObject*, TPoint p, bool&) {
            asked.push_back(p);
            if (assignedByHandler) t.tree->SetPopupMenu(&menu);
        };
        t.Click(TTree::kLabelX, t.RowY(1), {}, TDesktopButton::Right);
        // The event gets client coordinates, while the menu below is shown at the same point in
        // screen coordinates.
        EXPECT_EQ(asked, (std::vector<TPoint>{{TTree::kLabelX, t.RowY(1)}}));
        EXPECT_EQ(menu.shownAt, (std::vector<TPoint>{t.tree->ClientToScreen({TTree::kLabelX, t.RowY(1)})}));
        EXPECT_EQ(menu.shownFor, (std::vector<TComponent*>{t.tree}));
        // The menu is declared after the tree's fixture and so destroyed before it; taking it off
        // here leaves the tree no pointer to a dead menu.
        t.tree->SetPopupMenu(nullptr);
    }
}

TEST(MouseContextMenus, WithoutAPopupMenuTheNodeAndItsAncestorsAreAskedBelowTheRoot) {
    struct Case {
        const char* name;
        int stopAt;    // the depth at which AskParent becomes false (−1: never)
        int menuAt;    // the depth that gives a menu (−1: none)
        // Depths in the order asked, from the clicked node upwards: 2 is the grandchild, 0 the
        // top-level row. A menu found at depth 1 ends the walk, so 0 is missing there.
        std::vector<int> asked;
        bool shown;
    };
    const Case cases[] = {
        {"every ancestor", -1, -1, {2, 1, 0}, false},
        {"the parent gives one", -1, 1, {2, 1}, true},
        {"the handler stops the walk", 2, -1, {2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTree t(1);
        PViewNode child = t.tree->AddChildNode(t.rows[0]);
        PViewNode grandChild = t.tree->AddChildNode(child);
        t.tree->ExpandAll();
        const std::vector<PViewNode> chain{t.rows[0], child, grandChild};
        TMenuDouble menu(nullptr);
        std::vector<int> asked;
        t.tree->OnGetPopupMenu = [&](TBaseViewTree*, PViewNode node, TColumnIndex, TPoint, bool& askParent,
                                     TPopupMenu*& result) {
            // A node outside the chain, such as the hidden root, would come out as 3 and fail the
            // comparison.
            const int depth = int(std::find(chain.begin(), chain.end(), node) - chain.begin());
            asked.push_back(depth);
            if (depth == c.stopAt) askParent = false;
            if (depth == c.menuAt) result = &menu;
        };
        // The expanded grandchild is row 2, and two levels down its label lies further right than
        // kLabelX.
        t.Click(80, t.RowY(2), {}, TDesktopButton::Right);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(menu.shownAt.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(t.tree->TreeStates().Contains(tsPopupMenuShown), c.shown);
    }
}
