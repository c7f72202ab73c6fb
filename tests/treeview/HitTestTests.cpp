// What HitTest finds under a point: the parts of a row left to right for each
// alignment, the indentation rules, columns, spanning and the splitters.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TreePaintFixture.h"
#include "platform/ui/graphics/ImageList.h"
#include "treeview/ViewTreeHitInfo.h"

namespace {

// Names come out in the order the enum declares them, separated by single spaces, and the expected
// strings must keep that order. A position declared after hpLowerSplitter would not be listed; an
// empty set gives an empty string.
std::string PositionNames(THitPositions positions) {
    std::string result;
    for (int i = 0; i <= int(hpLowerSplitter); ++i) {
        if (!positions.Contains(THitPosition(i))) continue;
        if (!result.empty()) result += ' ';
        result += EnumName(THitPosition(i)).ToUtf8();
    }
    return result;
}

// Three top-level rows reading "Node" (label 22 .. 62 with the root shown); the first has a collapsed child.
struct THitTree : TPaintedTree<> {
    PViewNode child;
    std::unique_ptr<TImageList> images = std::make_unique<TImageList>(nullptr);
    THitTree() {
        // The child gives row 0 its expand button. It starts collapsed, so the rows below keep
        // their places until a case expands row 0.
        child = tree->AddChildNode(rows[0]);
        images->SetWidth(16);
        images->SetHeight(16);
    }
    void AddColumns() {
        // The columns cover 0 to 60 and 60 to 120, so x = 70 is in the second and x = 150 is past
        // both.
        for (int i = 0; i < 2; ++i) tree->Header()->Columns()->AddColumn(u"C", 60);
    }
    void SetMiscOption(TVTMiscOption option) {
        // The option is added to those already set, so the tree keeps its other defaults.
        tree->TreeOptions()->SetMiscOptions(tree->TreeOptions()->MiscOptions() + TVTMiscOptions{option});
    }
};

} // namespace

TEST(HitTest, FindsThePartOfTheRowUnderThePoint) {
    struct Case {
        const char* name;
        std::function<void(THitTree&)> setUp;
        int x, y;
        const char* positions;
        int row; // −1: no node, 3: the first row's child
        TColumnIndex column;
    };
    auto none = [](THitTree&) {};
    auto rightAligned = [](THitTree& t) { t.tree->SetAlignment(TAlignment::taRightJustify); };
    auto centred = [](THitTree& t) { t.tree->SetAlignment(TAlignment::taCenter); };
    // A check box needs both the tree-wide option and a type on the node, and row 1 alone gets the
    // type.
    auto checkBox = [](THitTree& t) {
        t.SetMiscOption(toCheckSupport);
        t.tree->SetCheckType(t.rows[1], ctCheckBox);
    };
    auto bothImages = [](THitTree& t) {
        t.tree->SetImages(t.images.get());
        t.tree->SetStateImages(t.images.get());
        // The handler answers for the normal and the state image; for other kinds the index stays
        // as it was passed in, so no further image is requested here.
        t.tree->OnGetImageIndex = [](TBaseViewTree*, PViewNode, TVTImageKind kind, TColumnIndex, bool&, int& index) {
            if (kind == ikNormal || kind == ikState) index = 0;
        };
    };
    auto noRoot = [](THitTree& t) { t.SetPaintOption(toShowRoot, false); };
    auto expanded = [](THitTree& t) { t.tree->ToggleExpanded(t.rows[0]); };
    // Expanding row 0 puts its child at y 18 to 35, where row 1 was. x = 30 is still indentation
    // for the child by default, but with the fixed indent its label has already begun there.
    auto fixedIndent = [](THitTree& t) {
        t.tree->ToggleExpanded(t.rows[0]);
        t.SetPaintOption(toFixedIndent, true);
    };
    auto columns = [](THitTree& t) { t.AddColumns(); };
    auto spanning = [](THitTree& t) {
        t.AddColumns();
        t.tree->TreeOptions()->SetAutoOptions(t.tree->TreeOptions()->AutoOptions() + TVTAutoOptions{toAutoSpanColumns});
        // An empty text in column 1 lets column 0 spread over it, so a hit at x = 70 reports
        // column 0. Column 0 keeps its own text.
        t.tree->OnGetText = [](TBaseViewTree*, PViewNode, TColumnIndex column, TVSTTextType, String& text) {
            if (column == 1) text = String();
        };
    };
    auto reportMode = [](THitTree& t) {
        t.AddColumns();
        t.SetMiscOption(toReportMode);
    };
    auto heightResize = [](THitTree& t) { t.SetMiscOption(toNodeHeightResize); };
    // Rows are 18 pixels high: y = 9 is the middle of row 0 and y = 27 the middle of row 1. The
    // plain label spans x 22 to 62, and a check box or images push it to the right, which is why
    // the same x can name different parts from case to case.
    const Case cases[] = {
        {"above the client", none, 10, -1, "hpAbove", -1, kNoColumn},
        {"left of the client", none, -1, 5, "hpToLeft", -1, kNoColumn},
        {"below the last row", none, 10, 80, "hpNowhere", -1, kNoColumn},
        {"indentation of a leaf", none, 5, 27, "hpOnItem hpOnItemIndent", 1, kNoColumn},
        {"button step of a parent", none, 3, 9, "hpOnItem hpOnItemButton", 0, kNoColumn},
        {"on the button bitmap", none, 12, 9, "hpOnItem hpOnItemButton hpOnItemButtonExact", 0, kNoColumn},
        {"margin", none, 19, 27, "hpOnItem", 1, kNoColumn},
        {"check box", checkBox, 25, 27, "hpOnItem hpOnItemCheckbox", 1, kNoColumn},
        {"label after the check box", checkBox, 45, 27, "hpOnItem hpOnItemLabel", 1, kNoColumn},
        {"state image", bothImages, 30, 27, "hpOnItem hpOnStateIcon", 1, kNoColumn},
        {"normal image", bothImages, 45, 27, "hpOnItem hpOnNormalIcon", 1, kNoColumn},
        {"label after the images", bothImages, 60, 27, "hpOnItem hpOnItemLabel", 1, kNoColumn},
        {"left-aligned label", none, 40, 27, "hpOnItem hpOnItemLabel", 1, kNoColumn},
        {"right of a left-aligned label", none, 100, 27, "hpOnItem hpOnItemRight", 1, kNoColumn},
        {"left of a right-aligned label", rightAligned, 100, 27, "hpOnItem hpOnItemLeft", 1, kNoColumn},
        {"right-aligned label", rightAligned, 170, 27, "hpOnItem hpOnItemLabel", 1, kNoColumn},
        {"left of a centred label", centred, 60, 27, "hpOnItem hpOnItemLeft", 1, kNoColumn},
        {"centred label", centred, 100, 27, "hpOnItem hpOnItemLabel", 1, kNoColumn},
        {"right of a centred label", centred, 150, 27, "hpOnItem hpOnItemRight", 1, kNoColumn},
        {"no root indentation", noRoot, 10, 27, "hpOnItem hpOnItemLabel", 1, kNoColumn},
        {"a child's indentation", expanded, 30, 27, "hpOnItem hpOnItemIndent", 3, kNoColumn},
        {"a child's label with a fixed indent", fixedIndent, 30, 27, "hpOnItem hpOnItemLabel", 3, kNoColumn},
        {"label in the second column", columns, 70, 27, "hpOnItem hpOnItemLabel", 1, 1},
        {"no column under the point", columns, 150, 27, "hpNowhere", 1, kInvalidColumn},
        {"an empty cell spanned by the main column", spanning, 70, 27, "hpOnItem hpOnItemRight", 1, 0},
        {"report mode outside the main column", reportMode, 70, 27, "hpOnItem", 1, 1},
        {"top edge of a row", heightResize, 40, 18, "hpOnItem hpOnItemLabel hpUpperSplitter", 1, kNoColumn},
        {"bottom edge of a row", heightResize, 40, 34, "hpOnItem hpOnItemLabel hpLowerSplitter", 1, kNoColumn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own tree, because the set-up changes options, columns and handlers
        // that would carry over.
        THitTree t;
        c.setUp(t);
        TTreeHitInfo hit;
        t.tree->HitTest(c.x, c.y, hit);
        EXPECT_EQ(PositionNames(hit.hitPositions), c.positions);
        // The three top-level rows use the indexes 0 to 2, which leaves 3 free to stand for the
        // child. A negative row expects no node.
        EXPECT_EQ(hit.hitNode, c.row < 0 ? nullptr : c.row == 3 ? t.child : t.rows[c.row]);
        EXPECT_EQ(hit.hitColumn, c.column);
    }
}

TEST(HitTest, ARelativePointFollowsTheScrollOffsetsButFixedColumnsStay) {
    THitTree t;
    t.tree->Header()->Columns()->AddColumn(u"Fixed", 60);
    t.tree->Header()->Columns()->AddColumn(u"Wide", 400);
    t.tree->Header()->Columns()->Items(0)->SetOptions(t.tree->Header()->Columns()->Items(0)->Options() +
                                                      TVTColumnOptions{coFixed});
    // With these there are 13 rows, 234 pixels in all, next to 460 pixels of columns, which gives
    // the tree something to scroll both ways.
    for (int i = 0; i < 10; ++i) t.rows.push_back(t.tree->AddChildNode(nullptr));
    // The new rows have to be in the scroll ranges before the offsets are set.
    t.tree->SyncScrollBars(false);
    t.tree->SetScrollOffsets({-100, -36}, {});
    TTreeHitInfo hit;
    // The scroll offset is added back to the client point: 5 + 36 = 41, which is inside row 2 (36
    // to 53).
    t.tree->HitTest(70, 5, hit);
    EXPECT_EQ(hit.hitNode, t.rows[2]);
    EXPECT_EQ(hit.hitColumn, 1); // 170 in the tree
    // A fixed column does not move with the others. Had the offset been added here too, x would be
    // 130 and the hit would land in column 1.
    t.tree->HitTest(30, 5, hit);
    EXPECT_EQ(hit.hitColumn, 0);
    // With false the point is taken as a place in the tree, with no offset added. y = -31 is
    // therefore above row 0, although adding 36 would have put it at 5, inside that row.
    t.tree->HitTest(70, 5 - 36, hit, false);
    EXPECT_EQ(hit.hitNode, nullptr); // above the tree
    EXPECT_EQ(PositionNames(hit.hitPositions), "hpAbove");
}
