// Rows painted per header column: grid lines, column colours above and below
// the rows, selection in the focused column, clipping, shortened and spanned
// texts, fixed columns that do not scroll, right-to-left columns in the window
// paint, and the focused column that selecting moves to the main column.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "TreePaintFixture.h"
#include "platform/win/paint/Surface.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// Three columns of 60 pixels in a tree 200 wide; each cell shows its column's text
// (row 0 of the main column starts at x 26, the others at the column's left + 8).
struct TColumnRows : TPaintedTree<> {
    TViewTreeColumns* columns = tree->Header()->Columns();
    String texts[3] = {u"Node", u"Node", u"Node"};
    TColumnRows() {
        for (int i = 0; i < 3; ++i) columns->AddColumn(u"列", 60);
        tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
        tree->Colors()->SetColor(TVTColors::GridLineColor, clRed);
        tree->Colors()->SetColor(TVTColors::FocusedSelectionColor, clNavy);
        tree->OnGetText = [this](TBaseViewTree*, PViewNode, TColumnIndex column, TVSTTextType, String& text) {
            text = texts[column];
        };
    }
    void SetHeaderOption(TVTHeaderOption option) {
        tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{option});
    }
    void SetAutoOption(TVTAutoOption option) {
        tree->TreeOptions()->SetAutoOptions(tree->TreeOptions()->AutoOptions() + TVTAutoOptions{option});
    }
};

struct TProbe {
    int x, y;
    TColor color;
    bool equal = true; // false: anything but Color
};

struct TColumnPaintCase {
    const char* name;
    std::function<void(TColumnRows&)> setUp;
    std::vector<TProbe> probes;
};

void CheckProbes(const std::vector<TColumnPaintCase>& cases) {
    for (const TColumnPaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnRows t;
        c.setUp(t);
        auto dib = t.Render();
        for (const TProbe& p : c.probes) {
            if (p.equal) EXPECT_EQ(dib->At(p.x, p.y), DibPixel(p.color)) << p.x << ", " << p.y;
            else EXPECT_NE(dib->At(p.x, p.y), DibPixel(p.color)) << p.x << ", " << p.y;
        }
    }
}

TEST(ColumnRowPainting, GridLinesAndColumnColoursInRowsAndBelowThem) {
    // Rows end at y 54; y 9 is in row 0 right of its texts, y 80 below the rows.
    const auto gridAndYellow = [](TColumnRows& t) {
        t.SetPaintOption(toShowVertGridLines, true);
        t.SetPaintOption(toFullVertGridLines, true);
        t.columns->Items(1)->SetColor(clYellow);
    };
    CheckProbes({
        {"vertical grid lines at each column's last pixel, full height, column 1 yellow",
         gridAndYellow,
         {{59, 9, clRed}, {119, 9, clRed}, {179, 9, clRed}, {59, 80, clRed}, {179, 80, clRed},
          {110, 9, clYellow}, {110, 80, clYellow}, {58, 9, clWhite}, {50, 80, clWhite}, {190, 9, clWhite},
          {190, 80, clWhite}}},
        {"no line right of the last column with hoAutoResize",
         [&](TColumnRows& t) {
             gridAndYellow(t);
             t.tree->Header()->SetAutoSizeIndex(2);
             t.SetHeaderOption(hoAutoResize);
         },
         {{119, 9, clRed}, {119, 80, clRed}, {199, 9, clWhite}, {199, 80, clWhite}}},
        {"grid lines in the rows only without toFullVertGridLines",
         [&](TColumnRows& t) {
             gridAndYellow(t);
             t.SetPaintOption(toFullVertGridLines, false);
         },
         {{59, 9, clRed}, {59, 80, clWhite}, {119, 80, clYellow}}},
        {"a full-row selection covers the column colour",
         [&](TColumnRows& t) {
             gridAndYellow(t);
             t.SetSelectionOption(toFullRowSelect, true);
             t.SetPaintOption(toPopupMode, true);
             t.tree->SetNodeSelected(t.rows[0], true);
         },
         {{110, 9, clNavy}, {110, 27, clYellow}}},
    });
}

TEST(ColumnRowPainting, SelectionShowsInTheFocusedColumn) {
    // Row 0: x 23 lies in the main column's selection before its text, x 65 in column 1's
    // (x 83 when column 1 is the main column and indented).
    const auto select = [](TColumnRows& t) {
        t.SetPaintOption(toPopupMode, true);
        t.tree->SetNodeSelected(t.rows[0], true);
    };
    CheckProbes({
        {"selecting focuses the main column", select, {{23, 9, clNavy}, {65, 9, clWhite}}},
        {"the main column is 1, indented",
         [&](TColumnRows& t) {
             t.tree->Header()->SetMainColumn(1);
             select(t);
         },
         {{45, 9, clWhite}, {83, 9, clNavy}}},
        {"extended focus moved to column 2",
         [&](TColumnRows& t) {
             t.SetSelectionOption(toExtendedFocus, true);
             select(t);
             t.tree->FocusColumn(2);
         },
         {{23, 9, clWhite}, {125, 9, clNavy}}},
        {"full row", [&](TColumnRows& t) {
             t.SetSelectionOption(toFullRowSelect, true);
             select(t);
         },
         {{23, 9, clNavy}, {65, 9, clNavy}, {170, 9, clNavy}}},
    });
}

TEST(ColumnRowPainting, EachCellIsClippedToItsColumn) {
    TColumnRows t;
    t.tree->OnAfterCellPaint = [](TBaseViewTree*, TCanvas* canvas, PViewNode, TColumnIndex column, TRect cell) {
        if (column != 0) return;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(TRect{cell.Left, cell.Top, cell.Right + 30, cell.Bottom});
    };
    auto dib = t.Render();
    EXPECT_EQ(dib->At(55, 9), DibPixel(clRed));
    EXPECT_EQ(dib->At(62, 9), DibPixel(clWhite));
}

TEST(StringTreeColumns, ANarrowColumnShortensItsTextAndRightAlignedTextStaysRight) {
    // Column 1 is 63 wide: its text space is x 68 .. 119, room for "abc..." (48 pixels).
    struct Case {
        const char* name;
        TAlignment alignment;
        const char16_t* text;
        bool inkAtRightEnd; // the last box ends at 119: ink at x 117
        int boxes;
    };
    const Case cases[] = {
        {"left", TAlignment::taLeftJustify, u"abcdefgh", false, 6},
        {"right", TAlignment::taRightJustify, u"abcdefgh", true, 6},
        {"centred text shortened starts at the left", TAlignment::taCenter, u"abcdefgh", false, 6},
        {"right, fitting", TAlignment::taRightJustify, u"ab", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnRows t;
        t.columns->Items(1)->SetWidth(63);
        t.columns->Items(1)->SetAlignment(c.alignment);
        t.texts[1] = c.text;
        auto dib = t.Render();
        EXPECT_EQ(InkIn(*dib, 60, 0, 123, 18), c.boxes * 6 * 14);
        EXPECT_EQ(dib->At(117, 9) == 0, c.inkAtRightEnd);
    }
}

TEST(StringTreeColumns, AutoSpanColumnsLetsATextReachOverEmptyCells) {
    // Column 0's text of 10 characters needs 80 pixels from x 26: alone it shows "...".
    struct Case {
        const char* name;
        bool span;
        const char16_t* column1;
        bool fixedColumn0;
        int boxes; // in columns 0 and 1
    };
    const Case cases[] = {
        {"spanning over an empty cell", true, u"", false, 10},
        {"without toAutoSpanColumns: \"...\"", false, u"", false, 3},
        {"a cell with text stops the span", true, u"x", false, 3 + 1},
        {"a fixed cell does not reach into scrolling ones", true, u"", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnRows t;
        if (c.span) t.SetAutoOption(toAutoSpanColumns);
        if (c.fixedColumn0) t.columns->Items(0)->SetOptions(t.columns->Items(0)->Options() + TVTColumnOptions{coFixed});
        t.texts[0] = u"abcdefghij";
        t.texts[1] = c.column1;
        auto dib = t.Render();
        EXPECT_EQ(InkIn(*dib, 0, 0, 120, 18), c.boxes * 6 * 14);
    }
}

TEST(ColumnWindowPaint, FixedColumnsDoNotScroll) {
    TColumnRows t;
    t.columns->Items(0)->SetOptions(t.columns->Items(0)->Options() + TVTColumnOptions{coFixed});
    for (int i = 0; i < 3; ++i) t.columns->Items(i)->SetWidth(100);
    t.texts[0] = u"A";
    t.texts[1] = u"BBBBBBBBBB";
    t.texts[2] = u"";
    t.form->Show();
    t.tree->ScrollToOffsetX(-56);
    ASSERT_EQ(t.tree->EffectiveOffsetX(), 56);
    TTreeDib dib(t.kWidth, t.kHeight);
    t.tree->Perform(WM_PRINTCLIENT, WPARAM(dib.Dc()), PRF_CLIENT);
    // The fixed column shows its one box at x 26. Column 1 (100 .. 200, scrolled to 44 .. 144)
    // starts its text at x 52 under the fixed column: its boxes 6 .. 9 show right of it.
    EXPECT_EQ(InkIn(dib, 0, 0, 100, 18), 6 * 14);
    EXPECT_EQ(InkIn(dib, 100, 0, 200, 18), 4 * 6 * 14);
}

// The tree's client area as the window paint left it on its form's surface.
std::unique_ptr<TTreeDib> ClientOnSurface(TWinControl* control, int width, int height) {
    const HWND top = GetAncestor(control->Handle(), GA_ROOT);
    RECT window;
    GetWindowRect(top, &window);
    const TPoint origin = control->ClientToScreen({0, 0});
    const TSurface* surface = WindowSurface(top);
    auto dib = std::make_unique<TTreeDib>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib->At(x, y) = surface->Pixel(origin.X - window.left + x, origin.Y - window.top + y) & 0xFFFFFF;
    return dib;
}

// One past the rightmost black pixel between Left and Right in row 0's band; Left without any.
int InkRightEnd(TTreeDib& dib, int left, int right) {
    int end = left;
    for (int y = 0; y < 18; ++y)
        for (int x = left; x < right; ++x)
            if ((dib.At(x, y) & 0xFFFFFF) == 0) end = std::max(end, x + 1);
    return end;
}

TEST(ColumnWindowPaint, RightToLeftColumnsStandAtTheRightEdgeWithTheirTextMirrored) {
    // Columns of 40, 50 and 60 pixels leave 50 of the 200-pixel client free; right to left
    // they stand at 50 .. 90, 90 .. 140 and 140 .. 200, where the header draws their cells.
    TColumnRows t;
    t.texts[0] = u"A";
    t.texts[1] = u"BB";
    t.texts[2] = u"CCC";
    for (PViewNode row : t.rows) t.tree->InvalidateRow(row); // the main column measured "Node"
    t.tree->SetBiDiMode(bdRightToLeft);
    const int widths[3] = {40, 50, 60};
    const TColor colors[3] = {clYellow, clAqua, clLime};
    for (int i = 0; i < 3; ++i) {
        TViewTreeColumn* column = t.columns->Items(i);
        column->SetBiDiMode(bdRightToLeft);
        column->SetWidth(widths[i]);
        column->SetColor(colors[i]);
    }
    t.form->Show();
    InvalidateRect(t.tree->Handle(), nullptr, FALSE);
    UpdateWindow(t.tree->Handle());
    auto dib = ClientOnSurface(t.tree, t.kWidth, t.kHeight);

    // Below the rows (y 80) each column's strip in its colour, the free space in the tree's.
    const std::pair<int, TColor> strips[] = {{0, clWhite},   {49, clWhite},  {50, clYellow}, {89, clYellow},
                                             {90, clAqua},   {139, clAqua},  {140, clLime},  {199, clLime}};
    for (const auto& [x, color] : strips) EXPECT_EQ(dib->At(x, 80), DibPixel(color)) << x;
    // Row 0: left-aligned text is mirrored to the right, a margin and a text margin (8)
    // inside its cell, the main column's also an indent (18) further: boxes end at 64, 132
    // and 192 (their ink one pixel before).
    EXPECT_EQ(InkIn(*dib, 0, 0, 50, 18), 0);
    EXPECT_EQ(InkIn(*dib, 50, 0, 90, 18), 1 * 6 * 14);
    EXPECT_EQ(InkIn(*dib, 90, 0, 140, 18), 2 * 6 * 14);
    EXPECT_EQ(InkIn(*dib, 140, 0, 200, 18), 3 * 6 * 14);
    EXPECT_EQ(InkRightEnd(*dib, 50, 90), 63);
    EXPECT_EQ(InkRightEnd(*dib, 90, 140), 131);
    EXPECT_EQ(InkRightEnd(*dib, 140, 200), 191);

    // The header's XP buttons over the same columns: splitters at 88 and 138 (the first
    // button reaches over the free space), each caption at its right end inside the
    // 2-pixel inset and the margin of 4, in a rectangle 2 wider than the text: ink ends
    // at 81, 131 and 191.
    TVTHeader* header = t.tree->Header();
    header->Font()->SetName(kTestFaceName);
    header->Font()->SetHeight(-16);
    header->Font()->SetColor(clBlack);
    header->SetHeight(18);
    header->SetStyle(hsXPStyle);
    for (int i = 0; i < 3; ++i) t.columns->Items(i)->SetText(u"H");
    TTreeDib headerDib(t.kWidth, 18);
    t.columns->DrawHeader(headerDib.Dc(), TRect{0, 0, t.kWidth, 18}, 0);
    const uint32_t splitter = 199 << 16 | 197 << 8 | 178, face = 235 << 16 | 234 << 8 | 219;
    for (int x : {88, 138}) EXPECT_EQ(headerDib.At(x, 9) & 0xFFFFFF, splitter) << x;
    EXPECT_EQ(headerDib.At(48, 9) & 0xFFFFFF, face);
    EXPECT_EQ(InkRightEnd(headerDib, 0, 90), 81);
    EXPECT_EQ(InkRightEnd(headerDib, 90, 140), 131);
    EXPECT_EQ(InkRightEnd(headerDib, 140, 200), 191);
}

TEST(FocusedColumn, SelectingOrFocusingMovesAMissingFocusedColumnToTheMainColumn) {
    struct Case {
        const char* name;
        std::function<void(TColumnRows&)> act;
        TColumnIndex focused;
    };
    const Case cases[] = {
        {"selecting: the main column", [](auto& t) { t.tree->SetNodeSelected(t.rows[0], true); }, 0},
        {"selecting: a main column without coAllowFocus gives the first that allows it", [](auto& t) {
             t.SetSelectionOption(toExtendedFocus, true);
             t.tree->Header()->SetMainColumn(1);
             for (int i : {0, 1})
                 t.columns->Items(i)->SetOptions(t.columns->Items(i)->Options() - TVTColumnOptions{coAllowFocus});
             t.tree->SetNodeSelected(t.rows[0], true);
         }, 2},
        {"selecting keeps a visible focused column", [](auto& t) {
             t.SetSelectionOption(toExtendedFocus, true);
             t.tree->FocusColumn(2);
             t.tree->SetNodeSelected(t.rows[0], true);
         }, 2},
        {"focusing a node", [](auto& t) {
             t.SetSelectionOption(toExtendedFocus, true);
             t.tree->Header()->SetMainColumn(2);
             t.tree->SetFocusedNode(t.rows[1]);
         }, 2},
        {"clearing toExtendedFocus", [](auto& t) {
             t.SetSelectionOption(toExtendedFocus, true);
             t.tree->FocusColumn(2);
             t.SetSelectionOption(toExtendedFocus, false);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TColumnRows t;
        c.act(t);
        EXPECT_EQ(t.tree->FocusedColumn(), c.focused);
    }
}

} // namespace
