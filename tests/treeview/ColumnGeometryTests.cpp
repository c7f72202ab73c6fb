// The tree's geometry with header columns: a cell's rectangle follows its
// column and the horizontal offset (fixed columns stay), right-to-left columns
// stand at the client's right edge, and a column is brought into view centred
// or at the nearer edge.

#include <gtest/gtest.h>

#include "TreePaintFixture.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Four columns of 80 pixels, the first fixed, in a tree 200 pixels wide.
struct TColumnTree : TPaintedTree<> {
    TViewTreeColumns* columns = tree->Header()->Columns();
    TColumnTree() {
        for (int i = 0; i < 4; ++i) columns->AddColumn(u"列", 80);
        (*columns)[0]->SetOptions((*columns)[0]->Options() + TVTColumnOptions{coFixed});
        tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    }
};

} // namespace

TEST(ColumnGeometry, ACellsRectangleFollowsItsColumnAndTheOffset) {
    TColumnTree t;
    ASSERT_EQ(t.tree->RangeX(), 320);
    EXPECT_EQ(t.tree->DisplayRect(t.rows[1], 1, false), (TRect{80, 18, 159, 36}));
    t.tree->ScrollToOffsetX(-60);
    EXPECT_EQ(t.tree->DisplayRect(t.rows[1], 1, false), (TRect{20, 18, 99, 36}));
    EXPECT_EQ(t.tree->DisplayRect(t.rows[1], 0, false), (TRect{0, 18, 79, 36})); // fixed: does not scroll
    // Without a column the row spans the range.
    EXPECT_EQ(t.tree->DisplayRect(t.rows[1], kNoColumn, false), (TRect{-60, 18, 260, 36}));
}

TEST(ColumnGeometry, RightToLeftColumnsNarrowerThanTheClientStandAtItsRightEdge) {
    // Columns of 40, 50 and 60 pixels in the 200-pixel client: right to left they move by
    // the 50 pixels left free, the first cell reaching over them as the header paints it.
    struct Case {
        const char* name;
        TBiDiMode mode;
        int lastWidth;
        int column1Left;
        TColumnIndex at[4]; // the columns at x 10, 60, 95 and 145
    };
    const Case cases[] = {
        {"right to left", bdRightToLeft, 60, 90, {0, 0, 1, 2}},
        {"left to right", bdLeftToRight, 60, 40, {0, 1, 2, 2}},
        {"right to left, columns as wide as the client", bdRightToLeft, 110, 40, {0, 1, 2, 2}},
        {"right to left, x 145 right of the columns", bdRightToLeft, 30, 120, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPaintedTree<> t;
        t.tree->SetBiDiMode(c.mode);
        TViewTreeColumns* columns = t.tree->Header()->Columns();
        for (int width : {40, 50, c.lastWidth}) columns->AddColumn(u"列", width);
        t.tree->Header()->SetOptions(t.tree->Header()->Options() + TVTHeaderOptions{hoVisible});
        int left = 0, right = 0;
        columns->ColumnBounds(1, left, right);
        EXPECT_EQ(left, c.column1Left);
        EXPECT_EQ(right, c.column1Left + 50);
        EXPECT_EQ(t.tree->DisplayRect(t.rows[1], 1, false), (TRect{c.column1Left, 18, c.column1Left + 49, 36}));
        const int xs[4] = {10, 60, 95, 145};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(columns->ColumnFromPoint(TPoint{xs[i], 5}), c.at[i]) << xs[i];
    }
}

TEST(ColumnGeometry, BringColumnIntoViewCentredOrToTheNearerEdge) {
    struct Case {
        const char* name;
        int startOffset; // effective offset before
        TColumnIndex column;
        bool center;
        int effectiveAfter;
    };
    const Case cases[] = {
        {"right edge beyond the client", 0, 2, false, 40},
        {"left edge under the fixed column", 40, 1, false, 0},
        {"already shown", 0, 1, false, 0},
        {"centred right of the fixed columns", 0, 2, true, 60},
        {"centred, clamped to the range", 0, 3, true, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnTree t;
        t.tree->ScrollToOffsetX(-c.startOffset);
        EXPECT_TRUE(t.tree->BringColumnIntoView(c.column, c.center));
        EXPECT_EQ(t.tree->EffectiveOffsetX(), c.effectiveAfter);
    }
    TColumnTree t;
    EXPECT_FALSE(t.tree->BringColumnIntoView(7, false));
    TPaintedTree<> plain;
    EXPECT_FALSE(plain.tree->BringColumnIntoView(0, false));
}

TEST(ColumnGeometry, BringingTheFocusedNodeIntoViewBringsItsColumnToo) {
    TColumnTree t;
    t.tree->FocusCell(t.rows[0], 3);
    t.tree->ScrollToOffsetX(0);
    EXPECT_TRUE(t.tree->BringIntoView(t.rows[0], false, true));
    EXPECT_EQ(t.tree->EffectiveOffsetX(), 120);
}
