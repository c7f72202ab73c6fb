// The wheel and the scroll bars: how far a notch, a line, a page and the
// thumb move the rows, and which way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MouseFixture.h"
#include "platform/win/paint/Composite.h"

namespace {

using TTree = TMouseTree<>;

// The system's wheel setting while it lives.
class TWheelLines {
public:
    // The setting holds for the whole Windows session, not just this process, so the destructor
    // puts back 3, the Windows default. The final 0 neither saves the change to the user's profile
    // nor broadcasts it.
    explicit TWheelLines(UINT lines) { SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0); }
    ~TWheelLines() { SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0); }
};

// Eight columns of 50 pixels: 400 wide in a client of 200.
void AddWideColumns(TTree& t) {
    for (int i = 0; i < 8; ++i) t.tree->Header()->Columns()->AddColumn(u"C", 50);
}

// The colour the desktop shows at a client point of the tree (0xRRGGBB).
uint32_t ShownColour(TTree& t, int x, int y) {
    const POINT p = t.At(x, y);
    // A one-pixel rectangle is composed from screen coordinates, and the mask drops the top byte
    // so that colours compare as plain RGB.
    return ComposeDesktop(RECT{p.x, p.y, p.x + 1, p.y + 1}).Pixel(p.x, p.y) & 0xFFFFFF;
}

} // namespace

TEST(MouseWheel, ANotchScrollsLinesAPageOrSideways) {
    struct Case {
        const char* name;
        int rows;
        bool columns;
        UINT lines;
        std::vector<UINT> keys;
        int offsetX, offsetY;
    };
    // Three lines are 3 * 18 = 54 pixels, and a page is the client height of 100. Sideways, each
    // line counts as an average column: 3 * 50 = 150, with the client width of 200 as a page.
    // Three rows take 54 pixels and fit the client, so the wheel turns to the horizontal direction
    // even without Shift.
    const Case cases[] = {
        {"three lines of 18 pixels", 20, false, 3, {}, 0, -54},
        {"one line", 20, false, 1, {}, 0, -18},
        {"page scrolling", 20, false, UINT(-1), {}, 0, -100},
        {"Ctrl: a page", 20, false, 3, {VK_CONTROL}, 0, -100},
        {"Shift: sideways by three average columns", 20, true, 3, {VK_SHIFT}, -150, 0},
        {"nothing to scroll vertically: sideways", 3, true, 3, {}, -150, 0},
        {"sideways a page", 3, true, UINT(-1), {}, -200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWheelLines lines(c.lines);
        TTree t(c.rows);
        if (c.columns) AddWideColumns(t);
        // The columns were added after the tree was built, so the scroll ranges are brought up to
        // date before the wheel turns.
        t.tree->SyncScrollBars(false);
        for (UINT key : c.keys) DesktopKey(key, true);
        t.Wheel(-WHEEL_DELTA);
        for (UINT key : c.keys) DesktopKey(key, false);
        RunUntilIdle();
        EXPECT_EQ(t.tree->OffsetX(), c.offsetX);
        EXPECT_EQ(t.tree->OffsetY(), c.offsetY);
    }
}

TEST(MouseWheel, AnOnMouseWheelThatHandlesTheWheelStopsTheTree) {
    TTree t;
    int seen = 0;
    // The handler sees the unchanged delta, and setting handled leaves the offset at 0 where the
    // notch down would otherwise have scrolled.
    t.tree->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        seen += delta;
        handled = true;
    };
    t.Wheel(-WHEEL_DELTA);
    EXPECT_EQ(seen, -WHEEL_DELTA);
    EXPECT_EQ(t.tree->OffsetY(), 0);
    t.Wheel(WHEEL_DELTA);
    EXPECT_EQ(t.tree->OffsetY(), 0);
}

TEST(ScrollBars, LinesPagesAndEndsMoveTheRowsAndTheBar) {
    struct Case {
        const char* name;
        int startY;
        WORD code;
        int offsetY;
    };
    // Twenty rows of 18 in a client of 100: the offset runs from 0 to −260.
    const Case cases[] = {
        {"line down", 0, SB_LINEDOWN, -20}, {"line up", -100, SB_LINEUP, -80},
        {"page down", 0, SB_PAGEDOWN, -100}, {"page up", -200, SB_PAGEUP, -100},
        {"top", -200, SB_TOP, 0},           {"bottom", 0, SB_BOTTOM, -260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTree t;
        t.tree->ScrollToOffsetY(c.startY);
        EXPECT_EQ(t.tree->Perform(WM_VSCROLL, c.code, 0), 0);
        EXPECT_EQ(t.tree->OffsetY(), c.offsetY);
        // What another control scrolling the tree reads back.
        EXPECT_TRUE(GetWindowLongW(t.tree->Handle(), GWL_STYLE) & WS_VSCROLL);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        GetScrollInfo(t.tree->Handle(), SB_VERT, &info);
        // The bar counts upwards from 0 while the offset runs downwards, so the two differ in
        // sign.
        EXPECT_EQ(info.nPos, -c.offsetY);
    }
}

TEST(ScrollBars, ThumbTrackingFollowsTheTrackPositionAndTheEndRepaints) {
    TTree t;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = 100;
    // The message below carries no position in its high word, so an offset of -100 can come only
    // from the position stored in the bar.
    SetScrollInfo(t.tree->Handle(), SB_VERT, &info, FALSE);
    t.tree->Perform(WM_VSCROLL, SB_THUMBTRACK, 0);
    EXPECT_EQ(t.tree->OffsetY(), -100);
    EXPECT_TRUE(t.tree->TreeStates().Contains(tsThumbTracking));
    RunUntilIdle();
    RECT dirty{};
    // Nothing may be waiting to be painted here; otherwise the dirty rectangle found after
    // SB_ENDSCROLL would prove nothing.
    ASSERT_FALSE(GetUpdateRect(t.tree->Handle(), &dirty, FALSE));
    t.tree->Perform(WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsThumbTracking));
    EXPECT_TRUE(GetUpdateRect(t.tree->Handle(), &dirty, FALSE));
}

TEST(ScrollBars, HorizontalStepsMoveByTheIncrementAndAPageRightOfTheFixedColumns) {
    TTree t(3);
    AddWideColumns(t);
    TViewTreeColumns* columns = t.tree->Header()->Columns();
    columns->Items(0)->SetOptions(columns->Items(0)->Options() + TVTColumnOptions{coFixed});
    t.tree->SyncScrollBars(false);
    t.tree->Perform(WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(t.tree->OffsetX(), -20);
    // The fixed column takes 50 of the 200 pixels, so a page is 150 and -20 becomes -170.
    t.tree->Perform(WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(t.tree->OffsetX(), -170); // a page is the client less the fixed column
    t.tree->Perform(WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(t.tree->OffsetX(), 0);
    t.tree->Perform(WM_HSCROLL, SB_RIGHT, 0);
    // The columns are 400 wide in a client of 200, so the right end is -200.
    EXPECT_EQ(t.tree->OffsetX(), -200);
}

TEST(ScrollBars, ASidewaysStepMovesOnlyTheAreaRightOfTheFixedColumns) {
    TTree t(3);
    AddWideColumns(t);
    TViewTreeColumns* columns = t.tree->Header()->Columns();
    columns->Items(0)->SetOptions(columns->Items(0)->Options() + TVTColumnOptions{coFixed});
    columns->Items(0)->SetColor(clRed);
    columns->Items(1)->SetColor(clBlue);
    columns->Items(2)->SetColor(clLime);
    t.tree->SyncScrollBars(false);
    RunUntilIdle();
    // Three rows of 18 end at 54, so 70 is below them, where the column colours show without any
    // row content.
    constexpr int kBelowRows = 70;
    ASSERT_EQ(ShownColour(t, 45, kBelowRows), 0xFF0000u);
    ASSERT_EQ(ShownColour(t, 85, kBelowRows), 0x0000FFu);
    t.tree->Perform(WM_HSCROLL, SB_LINERIGHT, 0); // the pixels move before anything repaints
    // Had the whole client moved by 20, x = 45 would now show blue from x = 65.
    EXPECT_EQ(ShownColour(t, 45, kBelowRows), 0xFF0000u);
    // After 20 pixels, x = 85 shows what stood at 105, inside the third column, which starts at
    // 100.
    EXPECT_EQ(ShownColour(t, 85, kBelowRows), 0x00FF00u);
    RunUntilIdle();
    EXPECT_EQ(ShownColour(t, 45, kBelowRows), 0xFF0000u);
    EXPECT_EQ(ShownColour(t, 55, kBelowRows), 0x0000FFu); // column 1 now starts at 30 behind the fixed one
}

TEST(ScrollBars, DraggingTheThumbWithTheMouseScrollsTheRows) {
    TTree t;
    RECT window{};
    GetWindowRect(t.tree->Handle(), &window);
    // The grab point is 3 pixels inside the right edge and 3 below the upper arrow button, where
    // the thumb begins while the offset is 0.
    const POINT grab{window.right - 3, window.top + GetSystemMetrics(SM_CYVSCROLL) + 3};
    DesktopMouseButton(TDesktopButton::Left, true, grab);
    DesktopMouseMove(POINT{grab.x, grab.y + 30});
    DesktopMouseButton(TDesktopButton::Left, false, POINT{grab.x, grab.y + 30});
    RunUntilIdle();
    // 30 pixels of a 100-pixel bar over 360 pixels of rows.
    EXPECT_LT(t.tree->OffsetY(), -100);
    // By the plain proportion the drag is worth 30 * 360 / 100 = 108 pixels, and the arrow buttons
    // shorten the track, so the exact distance is left open. The bar and the tree must still agree
    // on it.
    EXPECT_EQ(GetScrollPos(t.tree->Handle(), SB_VERT), -t.tree->OffsetY());
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsThumbTracking));
}
