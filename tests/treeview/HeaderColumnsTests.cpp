// Header columns: widths within their limits, the position array, fixed
// columns, the indexes the header keeps, and the header's own properties.

#include <gtest/gtest.h>

#include <map>

#include "TreePaintFixture.h"
#include "treeview/ViewTreeHeader.h"

// Adds nothing to its base. It exists so that a dynamic_cast can tell which class AddColumn
// created.
class THeaderTestColumn : public TViewTreeColumn {
    RTL_CLASS(THeaderTestColumn, TViewTreeColumn);

public:
    using TViewTreeColumn::TViewTreeColumn;
};
RTL_PUBLISHED_NONE(THeaderTestColumn);

namespace {

// A painted tree without rows whose columns are named A, B, C and so on, each 50 wide in a
// 200-pixel client. The header and column pointers are taken from the base's tree, which exists
// before these members are initialised.
struct THeaderTree : TPaintedTree<> {
    TVTHeader* header = tree->Header();
    TViewTreeColumns* columns = header->Columns();

    explicit THeaderTree(int columnCount = 3) : TPaintedTree<>(0) {
        for (int i = 0; i < columnCount; ++i) columns->AddColumn(String(std::u16string(1, char16_t(u'A' + i))), 50);
    }
    // Options are changed on a copy and handed back through SetOptions, so the column sees the
    // change as one assignment and its other options survive.
    void SetColumnOption(int column, TVTColumnOption option, bool on) {
        TVTColumnOptions options = (*columns)[column]->Options();
        if (on) options.Include(option);
        else options.Exclude(option);
        (*columns)[column]->SetOptions(options);
    }
};

} // namespace

// The limits are set before the width, so the width setter does the clamping. A width of 0 is
// legal when the minimum is 0.
TEST(HeaderColumns, WidthStaysWithinTheColumnsLimits) {
    struct Case {
        int minWidth, maxWidth, width, expected;
    };
    for (const Case& c : {Case{10, 10000, 5, 10}, Case{10, 100, 150, 100}, Case{0, 10000, 0, 0}, Case{20, 30, 25, 25}}) {
        THeaderTree t(1);
        TViewTreeColumn* column = (*t.columns)[0];
        column->SetMinWidth(c.minWidth);
        column->SetMaxWidth(c.maxWidth);
        column->SetWidth(c.width);
        EXPECT_EQ(column->Width(), c.expected) << c.minWidth << ".." << c.maxWidth << " set " << c.width;
    }
}

TEST(HeaderColumns, FixedColumnsFollowTheFixedAreaPercentages) {
    THeaderTree t(2);
    // The percentages yield pixel limits from the client width: 50 % of 200 is 100 and 20 % is 40.
    // A width of 150 is therefore cut to 100 and one of 15 raised to 40, but only while the column
    // is fixed.
    t.SetColumnOption(0, coFixed, true);
    // A 200-pixel client: at most 50 % and at least 20 % of it for the fixed area.
    t.header->FixedAreaConstraints()->SetConstraint(TVTFixedAreaConstraints::kMaxWidthPercent, 50);
    t.header->FixedAreaConstraints()->SetConstraint(TVTFixedAreaConstraints::kMinWidthPercent, 20);
    (*t.columns)[0]->SetWidth(150);
    EXPECT_EQ((*t.columns)[0]->Width(), 100);
    (*t.columns)[0]->SetWidth(15);
    EXPECT_EQ((*t.columns)[0]->Width(), 40);
    // A scrolling column knows only its own limits.
    (*t.columns)[1]->SetWidth(150);
    EXPECT_EQ((*t.columns)[1]->Width(), 150);
}

// The width of column 0 is whatever the client has left: 200 - 50 = 150. Setting 80 by hand is
// overruled at once, and widening the other column to 70 shrinks this one to 200 - 70 = 130.
TEST(HeaderColumns, TheAutoSizeColumnKeepsTheRoomTheOthersLeave) {
    THeaderTree t(2);
    t.header->SetAutoSizeIndex(0);
    t.header->SetOptions(t.header->Options() + TVTHeaderOptions{hoAutoResize});
    EXPECT_EQ((*t.columns)[0]->Width(), 150); // 200 − 50
    (*t.columns)[0]->SetWidth(80);
    EXPECT_EQ((*t.columns)[0]->Width(), 150);
    EXPECT_EQ((*t.columns)[0]->LastWidth(), 150);
    (*t.columns)[1]->SetWidth(70);
    EXPECT_EQ((*t.columns)[0]->Width(), 130);
}

// Deleting column 1 moves column 2 down to index 1, so a sort column of 2 becomes 1 and one of 0
// stays. If the sort column itself goes, the result is -1, for none. The remaining second column
// moves left to 50.
TEST(HeaderColumns, DeletingAColumnRenumbersPositionsAndTheHeadersIndexes) {
    struct Case {
        TColumnIndex sortColumn, expectedSort;
    };
    for (const Case& c : {Case{2, 1}, Case{1, -1}, Case{0, 0}}) {
        THeaderTree t;
        t.header->SetSortColumn(c.sortColumn);
        t.columns->Delete(1);
        EXPECT_EQ(t.columns->PositionToIndex(), (std::vector<TColumnIndex>{0, 1}));
        EXPECT_EQ(t.header->SortColumn(), c.expectedSort) << "sorted by " << c.sortColumn;
        EXPECT_EQ((*t.columns)[1]->Left(), 50);
    }
}

// The main column falls back to index 0 as long as a column remains, and becomes -1 when the last
// one goes.
TEST(HeaderColumns, DeletingTheMainColumnMakesTheFirstRemainingOneMain) {
    THeaderTree t(2);
    t.header->SetMainColumn(1);
    t.columns->Delete(1);
    EXPECT_EQ(t.header->MainColumn(), 0);
    t.columns->Delete(0);
    EXPECT_EQ(t.header->MainColumn(), -1);
}

// PositionToIndex maps a display position to a collection index. Moving A from index 0 to 2 makes
// B 0 and C 1, while the display order stays A, B, C, so the array reads 2, 0, 1.
TEST(HeaderColumns, MovingACollectionIndexKeepsTheDisplayOrder) {
    THeaderTree t;
    TViewTreeColumn* first = (*t.columns)[0];
    first->SetIndex(2);
    EXPECT_EQ(t.columns->PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1}));
    EXPECT_EQ(first->Position(), 0u);
    EXPECT_EQ(t.columns->ColumnFromPosition(0), 2);
}

TEST(HeaderColumns, AColumnTakesTheFixedStateOfItsNewNeighbour) {
    THeaderTree t(4);
    t.SetColumnOption(0, coFixed, true);
    (*t.columns)[2]->SetPosition(0); // left of the fixed column 0
    EXPECT_TRUE((*t.columns)[2]->Fixed());
    EXPECT_EQ(t.columns->PositionToIndex(), (std::vector<TColumnIndex>{2, 0, 1, 3}));
    (*t.columns)[2]->SetPosition(3); // among scrolling columns again
    EXPECT_FALSE((*t.columns)[2]->Options().Contains(coFixed));
    EXPECT_EQ(t.columns->PositionToIndex(), (std::vector<TColumnIndex>{0, 1, 3, 2}));
    // The column is now last, after three others of 50 pixels each.
    EXPECT_EQ((*t.columns)[2]->Left(), 150);
}

TEST(HeaderColumns, ClearColumnsResetsTheHeadersIndexes) {
    THeaderTree t;
    // Both indexes are given real values first, so that -1 afterwards proves a reset.
    t.header->SetMainColumn(2);
    t.header->SetSortColumn(1);
    t.columns->ClearColumns();
    EXPECT_EQ(t.header->MainColumn(), -1);
    EXPECT_EQ(t.header->AutoSizeIndex(), -1);
    EXPECT_EQ(t.header->SortColumn(), -1);
    EXPECT_TRUE(t.columns->PositionToIndex().empty());
}

// The first column added becomes the main column without being told to, and its width makes up the
// tree's whole horizontal range. DisplayName is built from the index and not from the caption.
TEST(HeaderColumns, AddColumnWithCaptionAndWidth) {
    THeaderTree t(0);
    TViewTreeColumn* column = t.columns->AddColumn(u"文件", 150);
    EXPECT_EQ(column->Text(), String(u"文件"));
    EXPECT_EQ(column->Width(), 150);
    EXPECT_EQ(column->DisplayName(), String(u"Column 0"));
    EXPECT_EQ(t.header->MainColumn(), 0);
    EXPECT_EQ(t.tree->RangeX(), 150);
}

TEST(HeaderColumns, ADescendantsColumnClassIsWhatAddColumnCreates) {
    struct TOwnTree : TViewStringTree {
        using TViewStringTree::TViewStringTree;
        TClass ColumnClass() const override { return THeaderTestColumn::StaticClass(); }
    };
    // The class hook is asked when the header is made, after construction.
    TOwnTree tree(nullptr);
    EXPECT_NE(dynamic_cast<THeaderTestColumn*>(tree.Header()->Columns()->AddColumn()), nullptr);
}

// The stored list is indexed by column and the expected one by position, so they are inverses:
// stored 2, 0, 1 puts column 1 first, column 2 second and column 0 last. In the case 1, 1, 0,
// column 2 takes position 0, column 0 gets the contested position 1, and column 1 is left with 2.
TEST(HeaderColumns, PositionsStoredWhileLoadingAreMadeAPermutation) {
    struct Case {
        std::vector<TColumnPosition> stored;
        std::vector<TColumnIndex> expected;
    };
    const Case cases[] = {
        {{2, 0, 1}, {1, 2, 0}},
        {{0, 7, 1}, {0, 2, 1}},   // out of range: clamped to the last position
        {{1, 1, 0}, {2, 0, 1}},   // claimed twice: rebuilt in collection order
        {{5, 5, 5}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        THeaderTree t(0);
        // Between BeginLoading and EndLoading a position may be set before the columns it refers
        // to exist. The values are checked and turned into an order when loading ends.
        t.form->BeginLoading();
        for (TColumnPosition position : c.stored) t.columns->AddColumn()->SetPosition(position);
        t.form->EndLoading();
        EXPECT_EQ(t.columns->PositionToIndex(), c.expected);
        // Checks the opposite direction too: the column listed at position p must itself report p.
        for (int p = 0; p < 3; ++p) EXPECT_EQ((*t.columns)[c.expected[std::size_t(p)]]->Position(), TColumnPosition(p));
    }
}

// With a window the height is held between the limits, here a minimum of 10 and later a maximum of
// 30. Without one, 5 is stored as given and the header is marked with hsNeedScaling.
TEST(HeaderProperties, HeightStaysWithinItsLimitsOnceTheWindowExists) {
    THeaderTree t;
    t.header->SetHeight(5);
    EXPECT_EQ(t.header->Height(), 10);
    t.header->SetMaxHeight(30);
    t.header->SetHeight(40);
    EXPECT_EQ(t.header->Height(), 30);

    TViewStringTree windowless(nullptr);
    windowless.Header()->SetHeight(5);
    EXPECT_EQ(windowless.Header()->Height(), 5);
    EXPECT_TRUE(windowless.Header()->States().Contains(hsNeedScaling));
}

// The height follows a new default only while it equals the old one. Once set to 30 against a
// default of 24, it stays at 30 when the default changes to 20.
TEST(HeaderProperties, DefaultHeightCarriesAnEqualHeightAlong) {
    THeaderTree t;
    t.header->SetDefaultHeight(24);
    EXPECT_EQ(t.header->Height(), 24);
    t.header->SetHeight(30);
    t.header->SetDefaultHeight(20);
    EXPECT_EQ(t.header->Height(), 30);
    EXPECT_EQ(t.header->DefaultHeight(), 20);
}

// Three columns make 2 the highest index. Below zero the two differ: the sort column may be -1,
// for none, while the main column goes to 0 because it has to be a real column.
TEST(HeaderProperties, SortAndMainColumnAreClamped) {
    struct Case {
        TColumnIndex value, sort, main;
    };
    for (const Case& c : {Case{10, 2, 2}, Case{-5, -1, 0}, Case{1, 1, 1}}) {
        THeaderTree t;
        t.header->SetSortColumn(c.value);
        t.header->SetMainColumn(c.value);
        EXPECT_EQ(t.header->SortColumn(), c.sort) << c.value;
        EXPECT_EQ(t.header->MainColumn(), c.main) << c.value;
    }
}

// The nodes are numbered in the order they are added, so the first one has the lowest value and
// must end up last when sorted in descending order. No sort is called for directly: with
// toAutoSort set, changing the direction has to trigger it.
TEST(HeaderProperties, SortDirectionSortsTheTreeWithAutoSort) {
    THeaderTree t;
    std::map<PViewNode, int> order;
    t.tree->OnCompareNodes = [&order](TBaseViewTree*, PViewNode a, PViewNode b, TColumnIndex, int& result) {
        result = order[a] - order[b];
    };
    for (int i = 0; i < 3; ++i) order[t.tree->AddChildNode(nullptr)] = i;
    PViewNode first = t.tree->FirstChildNode(nullptr);
    t.header->SetSortColumn(0);
    t.tree->TreeOptions()->SetAutoOptions(t.tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoSort});
    t.header->SetSortDirection(sdDescending);
    EXPECT_EQ(t.tree->LastChildNode(nullptr), first);
}

// Without extended focus the user cannot pick a column, so the focused column has to move along
// with the main one.
TEST(HeaderProperties, MainColumnMovesTheFocusedColumnWithoutExtendedFocus) {
    THeaderTree t;
    t.header->SetMainColumn(2);
    EXPECT_EQ(t.tree->FocusedColumn(), 2);
    EXPECT_EQ(t.tree->MainColumn(), 2);
}
