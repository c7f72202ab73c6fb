// The painter's helpers: animation steps, line images, the first cell, the
// dotted lines and buttons, and the background picture.
#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "TreePaintFixture.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/win/gdi/Gdi.h"
#include "treeview/BaseViewTree.h"
#include "treeview/TreePaintState.h"

namespace {

// ---- ToggleStep ----

// Two areas side by side, 10 x 40 each; every row of the DIB has its own colour.
struct TToggleBench {
    TBaseViewTree tree{nullptr};
    TTreeDib dib{20, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    TToggleStepData data;
    TToggleBench() {
        // Row y gets the value y + 1, so the values run from 1 to 40. None equals the white of the
        // erasing brush, and each tells which row it came from after a scroll.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 20; ++x) dib.At(x, y) = uint32_t(y + 1);
        data.DC = dib.Dc();
        data.Brush = white;
        // Both areas lie in the same DIB and cover its full height, so the columns 0 and 10 can be
        // read separately after a step.
        data.R1 = TRect{0, 0, 10, 40};
        data.R2 = TRect{10, 0, 20, 40};
    }
    // The bench owns the brush; data.Brush is the same handle and must not be used after this.
    ~TToggleBench() { DeleteObject(ToGdiObject(white)); }
    // How far the area starting at column X moved up (its top row's colour tells).
    int MovedUp(int x) { return int(dib.At(x, 0)) - 1; }
};

// The last two fields are the pixels by which each area is expected to have moved up after one
// step.
struct TToggleCase {
    const char* name;
    TToggleAnimationMode mode1, mode2;
    double scale;
    int stepSize;
    int firstMoves, secondMoves;
};

TEST(TreeToggleStep, MovesTheAreasByTheStepAndTheScaledStep) {
    // In the third row the second area should move 0.5 * 3 = 1.5 pixels, which rounds to the even
    // 2. In the first row the scale of 0.5 is ignored, since with the first area still the second
    // one takes the whole step of 3.
    const TToggleCase cases[] = {
        {"first area still: the second moves the full step", tamNoScroll, tamScrollUp, 0.5, 3, 0, 3},
        {"scale 0: the second stays", tamScrollUp, tamScrollUp, 0.0, 3, 3, 0},
        {"scale 0.5, step 3: two pixels (half to even)", tamScrollUp, tamScrollUp, 0.5, 3, 3, 2},
        {"step size 0 draws nothing", tamScrollUp, tamScrollUp, 1.0, 0, 0, 0},
    };
    for (const TToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each case, because ToggleStep scrolls the pixels and carries a remainder
        // in the data from call to call.
        TToggleBench bench;
        bench.data.Mode1 = c.mode1;
        bench.data.Mode2 = c.mode2;
        bench.data.ScaleFactor = c.scale;
        // Step number 1, not 0, so that the erasing that belongs to the first step does not take
        // part here.
        EXPECT_TRUE(bench.tree.ToggleStep(1, c.stepSize, bench.data));
        // A move by 3 brings row 3 to the top, whose colour is 4, and 4 - 1 gives 3.
        EXPECT_EQ(bench.MovedUp(0), c.firstMoves);
        EXPECT_EQ(bench.MovedUp(10), c.secondMoves);
    }
}

TEST(TreeToggleStep, TheMissedFractionCarriesToTheNextStep) {
    TToggleBench bench;
    bench.data.Mode1 = tamScrollUp;
    bench.data.Mode2 = tamScrollUp;
    bench.data.ScaleFactor = 0.5;
    bench.tree.ToggleStep(1, 3, bench.data);
    // The exact move was 1.5 and 2 pixels were made, so 1.5 - 2 = -0.5 is kept. The next step
    // subtracts it from its own 1.5 and moves exactly 1.
    EXPECT_DOUBLE_EQ(bench.data.MissedSteps, -0.5);
    // The same data must be passed on from step to step; with fresh data each step would move 2
    // pixels and the second area would run ahead, 4 instead of 3.
    bench.tree.ToggleStep(2, 3, bench.data);
    EXPECT_EQ(bench.MovedUp(10), 3) << "2 pixels, then 1";
    EXPECT_DOUBLE_EQ(bench.data.MissedSteps, 0.0);
}

TEST(TreeToggleStep, OnlyTheFirstStepErasesTheUncoveredStrip) {
    for (int step : {0, 1}) {
        SCOPED_TRACE(step);
        TToggleBench bench;
        bench.data.Mode1 = tamScrollUp;
        bench.data.Mode2 = tamScrollDown;
        bench.data.ScaleFactor = 1;
        // With a scale of 1 both areas move 3 pixels, the first up and the second down, so each
        // uncovers a strip at the opposite end.
        bench.tree.ToggleStep(step, 3, bench.data);
        const bool erased = step == 0;
        // Up: rows 36..39 of the first area; down: rows 0..3 of the second.
        EXPECT_EQ(bench.dib.At(5, 36) == 0xFFFFFF, erased);
        EXPECT_EQ(bench.dib.At(5, 39) == 0xFFFFFF, erased);
        // The erased strip is one row taller than the step: 40 - 3 - 1 = 36 is its first row, so
        // row 35 must keep its picture. Likewise row 4 of the second area lies just outside its
        // strip of rows 0 to 3.
        EXPECT_NE(bench.dib.At(5, 35), 0xFFFFFFu);
        EXPECT_EQ(bench.dib.At(15, 0) == 0xFFFFFF, erased);
        EXPECT_EQ(bench.dib.At(15, 3) == 0xFFFFFF, erased);
        EXPECT_NE(bench.dib.At(15, 4), 0xFFFFFFu);
    }
}

// ---- ComputeLineImages ----

struct TLineCase {
    // The name of the node, looked up in the names of the test tree. The expected images run from
    // the outermost level to the node's own connection, which comes last.
    const char* node;
    TLineImage lines;
};

void ExpectLineImages(TNamedTree& t, const std::vector<TLineCase>& cases) {
    std::map<std::string, PViewNode> byName;
    // Turns the map from node to name around. A misspelt name in a case would insert a null node
    // here instead of failing the lookup, so the names must match exactly.
    for (const auto& [node, name] : t.names) byName[name] = node;
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.node);
        TLineImage lines;
        t.tree.ComputeLineImages(byName[c.node], lines);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TreeLineImages, NormalOrderWithRootLinesSkipsHiddenSiblings) {
    TNamedTree t; // B is hidden and C invisible: D follows A
    // A1a shows how to read a row: two ltTopDown for the lines of A and A1 that run on past it to
    // D and A2, then ltTopRight, as it is the last child of A1.
    ExpectLineImages(t, {{"A", {ltBottomRight}},
                         {"A1", {ltTopDown, ltTopDownRight}},
                         {"A1a", {ltTopDown, ltTopDown, ltTopRight}},
                         {"A2", {ltTopDown, ltTopRight}},
                         {"D", {ltTopRight}}});
    // With D gone, A is the only visible root: nothing joins it from above or below, so it keeps
    // just a stub to the right, and below A the outermost level becomes empty.
    t.tree.SetNodeVisibility(t.D, false);
    ExpectLineImages(t, {{"A", {ltRight}}, {"A1", {ltNone, ltTopDownRight}}});
}

TEST(TreeLineImages, NormalOrderWithoutRootLines) {
    TNamedTree t;
    t.SetPaintOption(toShowRoot, false);
    // Without root lines the outermost level is dropped, so each row has one image fewer than in
    // normal order. A itself has none left.
    ExpectLineImages(t, {{"A", {}}, {"A1", {ltTopDownRight}}, {"A1a", {ltTopDown, ltTopRight}}, {"A2", {ltTopRight}}});
}

TEST(TreeLineImages, ChildrenAboveOrder) {
    TNamedTree t;
    t.SetPaintOption(toChildrenAbove, true);
    // Here the children stand above their parent, so the corners turn round: the first child A1
    // opens its line with ltBottomRight, and A2, nearer to A, is passed by it. The level of A is
    // empty for its children, because no line comes from above the first root.
    ExpectLineImages(t, {{"A", {ltBottomRight}},
                         {"A1", {ltNone, ltBottomRight}},
                         {"A2", {ltNone, ltTopDownRight}},
                         {"A1a", {ltNone, ltNone, ltBottomRight}},
                         {"D", {ltTopRight}}});
    t.SetPaintOption(toShowRoot, false);
    ExpectLineImages(t, {{"A2", {ltTopDownRight}}, {"A1a", {ltNone, ltBottomRight}}});
}

TEST(TreeLineImages, WithoutTreeLinesEveryLevelIsEmptyAndSelectedAncestorsAreCounted) {
    TNamedTree t;
    t.SetPaintOption(toShowTreeLines, false);
    // Without toMultiSelect the three selections below could not stand side by side. The call
    // replaces the whole set of selection options, not just this one.
    t.tree.TreeOptions()->SetSelectionOptions({toMultiSelect});
    t.tree.SetNodeSelected(t.A, true);
    t.tree.SetNodeSelected(t.A1, true);
    t.tree.SetNodeSelected(t.A1a, true);
    TLineImage lines;
    EXPECT_EQ(t.tree.ComputeLineImages(t.A1a, lines), 2) << "the node itself is not its ancestor";
    // The images are still one per level, three for A1a, so the width of the indentation does not
    // change when the lines are switched off.
    EXPECT_EQ(lines, (TLineImage{ltNone, ltNone, ltNone}));
    EXPECT_EQ(t.tree.ComputeLineImages(t.D, lines), 0);
}

// Without columns there is no first column to move to: the column and position from before are
// reset, and the cell rectangle must pass through unchanged.
TEST(TreeCellLayout, StartAtFirstColumnWithoutColumnsKeepsTheCell) {
    TBaseViewTree tree(nullptr);
    TVTPaintInfo info;
    info.Column = 3;
    info.Position = 5;
    info.CellRect = TRect{1, 2, 30, 40};
    tree.StartAtFirstColumn(info);
    EXPECT_EQ(info.Column, kNoColumn);
    EXPECT_EQ(info.Position, 0);
    EXPECT_EQ(info.CellRect, (TRect{1, 2, 30, 40}));
}

TEST(TreeCellLayout, ImagesArePlacedFromTheReadingSideAndShiftedByTheIndent) {
    TBaseViewTree tree(nullptr);
    tree.SetIndent(10);
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(int(mode));
        TVTPaintInfo info;
        info.BidiMode = mode;
        info.ContentRect = TRect{0, 0, 100, 18};
        // The vertical middle for the images: a height of 16 centred on 9 gives a top of 9 - 8 =
        // 1.
        info.VAlign = 9;
        // The order of the two calls counts: each takes its place from what the one before left of
        // ContentRect. A 16 pixel image uses 18, so from the left the state image is at 0 and the
        // normal one at 18; from the right they are at 84 and 66.
        tree.PlaceCellImage(info, iiState, 16, 16);
        tree.PlaceCellImage(info, iiNormal, 16, 16);
        // Two levels of 10 pixels move everything by 20 away from the reading side: 0 and 18
        // become 20 and 38, while 84 and 66 become 64 and 46. The content loses 36 for the images
        // and 20 for the indent, 56 in all.
        tree.ShiftByIndent(info, 2);
        const bool ltr = mode == bdLeftToRight;
        EXPECT_EQ(info.ImageInfo[iiState].XPos, ltr ? 20 : 64);
        EXPECT_EQ(info.ImageInfo[iiNormal].XPos, ltr ? 38 : 46);
        EXPECT_EQ(info.ImageInfo[iiNormal].YPos, 1);
        EXPECT_EQ(info.ContentRect, ltr ? (TRect{56, 0, 100, 18}) : (TRect{0, 0, 44, 18}));
    }
}

// ---- Lines and buttons ----

// A parent with four children of odd height (17) under it: their vertical line at x 27 runs from
// row 1 (17) to the last child's middle (68 + 8), across rows of both parities.
constexpr int kLineTop = 17, kLineEnd = 76;
struct TLinedTree : TPaintedTree<TBaseViewTree> {
    // The base class is told to make no rows, so that every node is created after the height of 17
    // has been set. The odd height is essential: with even rows, a pattern that restarted in each
    // row would still join up and the test would prove nothing.
    TLinedTree() : TPaintedTree<TBaseViewTree>(0) {
        tree->SetDefaultNodeHeight(17);
        rows.push_back(tree->AddChildNode(nullptr));
        tree->Colors()->SetColor(TVTColors::TreeLineColor, clRed);
        // Creates the four children under the root, which the next line expands so that they are
        // painted.
        tree->ChangeChildCount(rows[0], 4);
        tree->ToggleExpanded(rows[0]);
    }
};

TEST(TreeLinePixels, DottedLinesOfConsecutiveRowsJoinIntoOneCheckerboard) {
    TLinedTree t;
    auto dib = t.Render();
    const uint32_t red = DibPixel(clRed), white = DibPixel(clWhite);
    // Compares each pixel with the one below it, across the borders between rows. Two equal
    // neighbours would show as a gap or a double dot where two rows meet.
    for (int y = kLineTop; y < kLineEnd; ++y) {
        SCOPED_TRACE(y);
        const uint32_t here = dib->At(27, y), below = dib->At(27, y + 1);
        ASSERT_TRUE(here == red || here == white);
        EXPECT_NE(here, below);
    }
    // The horizontal stubs continue the pattern: diagonal neighbours agree.
    EXPECT_EQ(dib->At(28, 25), dib->At(27, 24));
}

TEST(TreeLinePixels, SolidAndOwnerPatterns) {
    TLinedTree t;
    t.tree->SetLineStyle(lsSolid);
    auto solid = t.Render();
    for (int y = kLineTop; y <= kLineEnd; ++y) EXPECT_EQ(solid->At(27, y), DibPixel(clRed)) << y;

    // Whole rows on and off: the line shows on even tree rows only.
    static const uint16_t stripes[8] = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF};
    // The handler gives out a pointer, not a copy, and the bits are read later during the paint.
    // The array is static so that it is still valid then and so that the lambda can use it without
    // a capture.
    t.tree->OnGetLineStyle = [](TBaseViewTree*, void*& bits) { bits = const_cast<uint16_t*>(stripes); };
    t.tree->SetLineStyle(lsCustomStyle);
    t.tree->SetColor(clWhite); // the setters do not rebuild: the next paint does when an input changed
    t.tree->Colors()->SetColor(TVTColors::TreeLineColor, clMaroon);
    auto custom = t.Render();
    // The pattern is tied to the tree's rows, not to the start of the line: 0x00 rows take the
    // line colour and 0xFF rows the tree's. The line starts at 17, an odd row, so its first pixel
    // is white.
    for (int y = kLineTop; y <= kLineEnd; ++y) EXPECT_EQ(custom->At(27, y), y % 2 == 0 ? DibPixel(clMaroon) : DibPixel(clWhite)) << y;
}

// A tree that fills each dotted line on its own as it comes, in the colours of
// the canvas font and the tree, the way a descendant overriding the line calls
// would: the row's collected lines must give the same pixels.
class TLineByLineTree : public TBaseViewTree {
public:
    using TBaseViewTree::TBaseViewTree;

protected:
    // The ends may come in either order and both belong to the line, while a RECT leaves out its
    // right and bottom edges. Hence the min and max and the + 1.
    void DottedLineH(TCanvas* canvas, int left, int right, int top) override {
        Fill(canvas, RECT{std::min(left, right), top, std::max(left, right) + 1, top + 1});
    }
    void DottedLineV(TCanvas* canvas, int left, int top, int bottom) override {
        Fill(canvas, RECT{left, std::min(top, bottom), left + 1, std::max(top, bottom) + 1});
    }

private:
    void Fill(TCanvas* canvas, const RECT& r) {
        const HDC dc = canvas->Handle();
        // A monochrome pattern brush has no colours of its own: it takes the text and background
        // colours that the DC has when the rectangle is filled, so both are set before each fill.
        SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
        SetBkColor(dc, ColorToRGB(Color()));
        // Uses the brush of the tree's own paint state, so the comparison is about where the lines
        // go, not about a second pattern.
        FillRect(dc, &r, PaintState().lineBrush.Get());
    }
};

template <class Tree>
struct TLineCaseTree : TPaintedTree<Tree> {
    TLineCaseTree(TVTLineMode mode, TBiDiMode bidi, bool childrenAbove, bool showRoot) : TPaintedTree<Tree>(0) {
        // Needed because the base class depends on the template parameter: its member tree is not
        // found without this->.
        Tree* tree = this->tree;
        tree->SetDefaultNodeHeight(17);
        tree->SetLineMode(mode);
        tree->SetBiDiMode(bidi);
        auto options = tree->TreeOptions()->PaintOptions();
        if (childrenAbove) options.Include(toChildrenAbove);
        if (!showRoot) options.Exclude(toShowRoot);
        tree->TreeOptions()->SetPaintOptions(options);
        tree->Colors()->SetColor(TVTColors::TreeLineColor, clRed);
        tree->Colors()->SetColor(TVTColors::GridLineColor, clBlue);
        // Two roots with two children each, the first of which has a child of its own. That is 8
        // rows of 17 pixels, 136 in all, of which the 100 pixel high picture shows five whole ones
        // and part of the sixth.
        for (int root = 0; root < 2; ++root) {
            PViewNode parent = tree->AddChildNode(nullptr);
            tree->ChangeChildCount(parent, 2);
            tree->ToggleExpanded(parent);
            PViewNode child = tree->FirstChildNode(parent);
            tree->ChangeChildCount(child, 1);
            tree->ToggleExpanded(child);
        }
    }
};

TEST(TreeLinePixels, ARowsCollectedLinesMatchLinesFilledOneByOne) {
    struct TCase {
        const char* name;
        TVTLineMode mode;
        TBiDiMode bidi;
        bool childrenAbove = false, showRoot = true;
    };
    const TCase cases[] = {
        {"left to right", lmNormal, bdLeftToRight},
        {"right to left", lmNormal, bdRightToLeft},
        {"without root lines", lmNormal, bdLeftToRight, false, false},
        {"children above", lmNormal, bdLeftToRight, true},
        {"bands", lmBands, bdLeftToRight},
        {"bands, right to left", lmBands, bdRightToLeft},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two trees built alike that differ only in how the dotted lines are filled, so any
        // difference between the pictures comes from collecting the lines.
        TLineCaseTree<TBaseViewTree> collected(c.mode, c.bidi, c.childrenAbove, c.showRoot);
        TLineCaseTree<TLineByLineTree> oneByOne(c.mode, c.bidi, c.childrenAbove, c.showRoot);
        auto expected = oneByOne.Render(), painted = collected.Render();
        // Bands are drawn in the grid line colour, the normal lines in the tree line colour.
        const uint32_t ink = DibPixel(c.mode == lmBands ? clBlue : clRed);
        int inked = 0;
        for (int y = 0; y < TLineCaseTree<TBaseViewTree>::kHeight; ++y)
            for (int x = 0; x < TLineCaseTree<TBaseViewTree>::kWidth; ++x) {
                inked += expected->At(x, y) == ink;
                ASSERT_EQ(painted->At(x, y), expected->At(x, y)) << x << "," << y;
            }
        // Guards against a false pass: two pictures without any line would also be equal.
        EXPECT_GT(inked, 20);
    }
}

struct TButtonCase {
    const char* name;
    TVTButtonStyle style;
    TVTButtonFillMode fill;
    bool expanded;
    // Pixels as (x, y, colour); 0xFF00FF is transparent.
    std::vector<std::tuple<int, int, uint32_t>> probes;
};

TEST(TreeButtonPixels, PlusAndMinusForEachFillModeAndTheTriangles) {
    // The key is the value of a pixel that stays transparent; the frame is the tree line colour
    // set below, and the bars are the black of the font.
    constexpr uint32_t key = 0xFF00FF, frame = 0xFF0000, bar = 0x000000;
    const uint32_t tree = DibPixel(clYellow), window = DibPixel(clWindow);
    // The probes use the 9 x 9 size with its centre at (4, 4). A plus has ink above and below the
    // centre, at (4, 2) or (4, 6); a minus shows the fill there. The triangles leave their
    // surroundings transparent even with fmTreeColor.
    const TButtonCase cases[] = {
        {"tree colour plus", bsRectangle, fmTreeColor, false, {{0, 0, frame}, {8, 8, frame}, {1, 1, tree}, {4, 4, bar}, {4, 2, bar}, {2, 4, bar}}},
        {"tree colour minus", bsRectangle, fmTreeColor, true, {{1, 1, tree}, {2, 4, bar}, {6, 4, bar}, {4, 2, tree}, {4, 6, tree}}},
        {"window colour plus", bsRectangle, fmWindowColor, false, {{1, 1, window}, {4, 6, bar}, {0, 4, frame}}},
        {"transparent minus", bsRectangle, fmTransparent, true, {{1, 1, key}, {4, 2, key}, {2, 4, bar}, {8, 0, frame}}},
        {"shaded plus", bsRectangle, fmShaded, false, {{0, 0, key}, {4, 2, 0x1F3A68}, {4, 4, 0x1F3A68}, {1, 0, 0x7A90AC}}},
        {"shaded minus", bsRectangle, fmShaded, true, {{8, 8, key}, {2, 4, 0x1F3A68}, {4, 2, 0xF3F3F9}}},
        {"triangle pointing down", bsTriangle, fmTreeColor, true, {{0, 2, bar}, {8, 2, bar}, {4, 6, bar}, {0, 3, key}, {4, 7, key}, {4, 1, key}}},
        {"triangle pointing right", bsTriangle, fmTreeColor, false, {{2, 0, bar}, {2, 8, bar}, {6, 4, bar}, {3, 0, key}, {7, 4, key}, {6, 3, key}}},
    };
    TBaseViewTree treeView(nullptr);
    treeView.SetColor(clYellow);
    treeView.Font()->SetColor(clBlack);
    treeView.Colors()->SetColor(TVTColors::TreeLineColor, clRed);
    for (const TButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        treeView.SetButtonStyle(c.style);
        treeView.SetButtonFillMode(c.fill);
        // Has to follow the setters of style and fill mode, so that the bitmaps read below are
        // made with the values of this case.
        treeView.BuildButtonBitmaps(true, false);
        // The same probes must hold for the hot bitmaps, so hovering changes nothing with these
        // settings.
        for (bool hot : {false, true}) {
            BITMAP bm{};
            ASSERT_TRUE(GetObjectW(ToGdiObject(treeView.ButtonBitmap(c.expanded, hot)), sizeof bm, &bm));
            // Checked before the pixels are read, because the index y * 9 + x below relies on a
            // width of 9 with 32 bits for each pixel.
            ASSERT_EQ(bm.bmWidth, 9);
            ASSERT_EQ(bm.bmHeight, 9);
            const auto* bits = static_cast<const uint32_t*>(bm.bmBits);
            for (const auto& [x, y, colour] : c.probes)
                EXPECT_EQ(bits[y * 9 + x] & 0xFFFFFF, colour) << "(" << x << ", " << y << ") hot " << hot;
        }
    }
}

// ---- Background ----

// A picture of W x H where pixel (x, y) has the colour x + 16 y + 1.
void FillNumberedPicture(TBaseViewTree& tree, int w, int h) {
    TBitmap* bitmap = tree.Background()->Bitmap();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(w, h);
    // The number goes into the red part of the colour. It tells the pixels apart while the width
    // is at most 16 and the value stays within 255; the + 1 keeps pixel (0, 0) from being black.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->Canvas()->SetPixel(x, y, TColor(RGB(x + 16 * y + 1, 0, 0)));
}

// The expected DIB value for a pixel of the numbered picture: red lies in bits 16 to 23 there,
// hence the shift. Pixel (2, 1) is 2 + 16 + 1 = 19, stored as 0x130000.
uint32_t NumberedPixel(int x, int y) { return uint32_t(x + 16 * y + 1) << 16; }

TEST(TreeBackgroundPixels, TheStaticPictureIsCopiedOnlyWhereItMeetsR) {
    TBaseViewTree tree(nullptr);
    tree.SetColor(clWhite);
    FillNumberedPicture(tree, 4, 3);
    // Index 0 is the horizontal offset and index 1 the vertical one: the picture starts at (5, 2)
    // of the window.
    tree.SetBackgroundOffset(0, 5);
    tree.SetBackgroundOffset(1, 2);
    TTreeDib dib(12, 10);
    dib.Fill(0x123456);
    TCanvas canvas;
    canvas.SetHandle(dib.Dc());
    // R at (1, 1) in the canvas stands for (3, 1) of the window.
    tree.PaintStaticBackground(&canvas, TRect{1, 1, 11, 9}, TPoint{2, 0});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // R without its right and bottom edges. Outside it the fill value must survive, inside
            // it each pixel is either picture or tree colour.
            const bool inR = x >= 1 && x < 11 && y >= 1 && y < 9;
            // From canvas to picture: add the shift of 2 between canvas and window, then take off
            // the offset. Canvas (3, 2) gives 3 + 2 - 5 = 0 and 2 - 2 = 0, the picture's first
            // pixel.
            const int px = x + 2 - 5, py = y - 2;
            const bool inPicture = px >= 0 && px < 4 && py >= 0 && py < 3;
            EXPECT_EQ(dib.At(x, y), !inR ? 0x123456u : inPicture ? NumberedPixel(px, py) : 0xFFFFFFu);
        }
    canvas.SetHandle(nullptr);
}

TEST(TreeBackgroundPixels, AStaticTransparentPictureShowsTheColour) {
    TBaseViewTree tree(nullptr);
    tree.SetColor(clWhite);
    TBitmap* bitmap = tree.Background()->Bitmap();
    bitmap->SetSize(4, 4);
    bitmap->Canvas()->Brush()->SetColor(clLime);
    // The whole picture is lime first, then its right half turns blue, so columns 0 and 1 are
    // transparent and 2 and 3 are not.
    bitmap->Canvas()->FillRect(TRect{0, 0, 4, 4});
    bitmap->Canvas()->Brush()->SetColor(clBlue);
    bitmap->Canvas()->FillRect(TRect{2, 0, 4, 4});
    bitmap->SetTransparentColor(clLime);
    bitmap->SetTransparent(true);
    TTreeDib dib(6, 6);
    TCanvas canvas;
    canvas.SetHandle(dib.Dc());
    tree.PaintStaticBackground(&canvas, TRect{0, 0, 6, 6}, TPoint{0, 0});
    // The DIB is not filled beforehand, so this white can only come from the painting itself,
    // which lays the tree colour under the transparent pixels.
    EXPECT_EQ(dib.At(0, 0), 0xFFFFFFu) << "transparent";
    EXPECT_EQ(dib.At(3, 3), DibPixel(clBlue));
    EXPECT_EQ(dib.At(5, 5), 0xFFFFFFu) << "beyond the picture";
    canvas.SetHandle(nullptr);
}

TEST(TreeBackgroundPixels, TheTiledPictureCoversRExactlyWithNegativeOffsets) {
    TBaseViewTree tree(nullptr);
    FillNumberedPicture(tree, 3, 2);
    // Negative, like the position given below, so that the start of the tiling falls left of and
    // above R and the wrapping has to cope with values below zero.
    tree.SetBackgroundOffset(0, -1);
    TTreeDib dib(12, 10);
    dib.Fill(0x123456);
    TCanvas canvas;
    canvas.SetHandle(dib.Dc());
    tree.PaintTiledBackground(&canvas, TRect{1, 2, 10, 9}, TPoint{-7, -4});
    // The % of C++ keeps the sign of the dividend, so a second step is needed to get into 0 to n -
    // 1: -7 % 3 is -1, then (-1 + 3) % 3 = 2.
    auto wrap = [](int v, int n) { return (v % n + n) % n; };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const bool inR = x >= 1 && x < 10 && y >= 2 && y < 9;
            // For tiles the offset is added, while the static picture subtracts it. Canvas (1, 2)
            // gives 1 - 7 - 1 = -7, wrapped to 2, and 2 - 4 = -2, wrapped to 0, so it shows
            // picture pixel (2, 0).
            EXPECT_EQ(dib.At(x, y), inR ? NumberedPixel(wrap(x - 7 - 1, 3), wrap(y - 4, 2)) : 0x123456u);
        }
    canvas.SetHandle(nullptr);
}

TEST(TreeBackgroundPixels, AnEmptyPictureLeavesRInTheColour) {
    TBaseViewTree tree(nullptr);
    tree.SetColor(clYellow);
    // A picture object without any extent: there is no tile size to step by, so the tiling must
    // notice this before it computes with it.
    tree.Background()->Bitmap()->SetSize(0, 0);
    TTreeDib dib(8, 8);
    TCanvas canvas;
    canvas.SetHandle(dib.Dc());
    tree.PaintTiledBackground(&canvas, TRect{0, 0, 8, 8}, TPoint{-3, 5});
    // Paints over the same area, so the check below sees the result of both: neither painter may
    // leave a mark other than the tree colour.
    tree.PaintStaticBackground(&canvas, TRect{0, 0, 8, 8}, TPoint{-3, 5});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dib.At(x, y), DibPixel(clYellow));
    canvas.SetHandle(nullptr);
}

} // namespace
