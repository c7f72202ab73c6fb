// What the tree marks for repainting or paints at once: a column's strip, a
// row redrawn before the call returns; and what its window frame takes from
// each side.

#include <gtest/gtest.h>

#include <optional>

#include "TreePaintFixture.h"
#include "platform/win/User.h"
#include "platform/win/desktop/Desktop.h"
#include "treeview/ViewTreeHeader.h"

namespace {

// A shown tree 200 x 100 with nothing left to paint; with columns, four of 80 pixels, the first fixed.
struct TShownTree : TPaintedTree<> {
    explicit TShownTree(bool columns = false) {
        if (columns) {
            TViewTreeColumns* list = tree->Header()->Columns();
            for (int i = 0; i < 4; ++i) list->AddColumn(u"列", 80);
            (*list)[0]->SetOptions((*list)[0]->Options() + TVTColumnOptions{coFixed});
            tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
            tree->SetClientHeight(kHeight); // below the header
        }
        form->Show();
        RunUntilIdle();
        Validate();
    }
    void Validate() { ValidateRect(tree->Handle(), nullptr); }
    // The client area waiting to be painted; nothing when all is painted.
    std::optional<TRect> Pending() const {
        RECT r{};
        if (!GetUpdateRect(tree->Handle(), &r, FALSE)) return std::nullopt;
        return TRect{r.left, r.top, r.right, r.bottom};
    }
};

} // namespace

TEST(TreeRepaint, AColumnStripIsTheColumnOverTheWholeClientHeight) {
    const struct {
        const char* name;
        int offsetX;
        TColumnIndex column;
        std::optional<TRect> pending;
    } cases[] = {
        {"a column", 0, 1, TRect{80, 0, 160, 100}},
        {"a scrolled column", -60, 2, TRect{100, 0, 180, 100}},
        {"a fixed column stays", -60, 0, TRect{0, 0, 80, 100}},
        {"no column", 0, kNoColumn, std::nullopt},
        {"past the last column", 0, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TShownTree t(true);
        t.tree->ScrollToOffsetX(c.offsetX);
        t.Validate();
        t.tree->InvalidateColumnStrip(c.column);
        EXPECT_EQ(t.Pending(), c.pending);
    }
}

TEST(TreeRepaint, NoColumnStripIsMarkedInsideAnUpdate) {
    TShownTree t(true);
    t.tree->BeginTreeUpdate();
    t.tree->InvalidateColumnStrip(1);
    EXPECT_EQ(t.Pending(), std::nullopt);
    t.tree->EndTreeUpdate();
}

TEST(TreeRepaint, RedrawRowPaintsTheRowBeforeItReturns) {
    TShownTree t;
    std::vector<PViewNode> painted;
    t.tree->OnBeforeItemPaint = [&](TBaseViewTree*, TCanvas*, PViewNode node, TRect, bool&) {
        painted.push_back(node);
    };
    t.tree->RedrawRow(t.rows[1]);
    EXPECT_EQ(painted, std::vector<PViewNode>{t.rows[1]});
    EXPECT_EQ(t.tree->LastUpdateRect(), (TRect{0, 18, 200, 36}));
    EXPECT_EQ(t.Pending(), std::nullopt);

    // A row under a collapsed parent is no row of the view: nothing is painted.
    painted.clear();
    PViewNode child = t.tree->AddChildNode(t.rows[0]);
    t.Validate();
    t.tree->RedrawRow(child);
    EXPECT_TRUE(painted.empty());
}

TEST(TreeFrame, BorderDimensionsShrinkByTheBorderTheSizingFrameAndTheClientEdge) {
    // The classic metrics: a dialog frame 3 pixels wide, a client edge 2.
    const struct {
        const char* name;
        LONG style, exStyle;
        TSize dimensions;
    } cases[] = {
        {"none", 0, 0, {0, 0}},
        {"a border", WS_BORDER, 0, {-1, -1}},
        {"a sizing frame", WS_THICKFRAME, 0, {-3, -3}},
        {"a client edge", 0, WS_EX_CLIENTEDGE, {-2, -2}},
        {"all three", WS_BORDER | WS_THICKFRAME, WS_EX_CLIENTEDGE, {-6, -6}},
    };
    TPaintedTree<> t;
    const LONG style = GetWindowLongW(t.tree->Handle(), GWL_STYLE) & ~(WS_BORDER | WS_THICKFRAME);
    const LONG exStyle = GetWindowLongW(t.tree->Handle(), GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE;
    for (const auto& c : cases) {
        SetWindowLongW(t.tree->Handle(), GWL_STYLE, style | c.style);
        SetWindowLongW(t.tree->Handle(), GWL_EXSTYLE, exStyle | c.exStyle);
        EXPECT_EQ(t.tree->BorderDimensions(), c.dimensions) << c.name;
    }
}
