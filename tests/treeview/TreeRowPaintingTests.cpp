// The row painter, probed on a rendered DIB: selection, focus, buttons,
// images, checks, drop marks, rubber band, erasing, the area below the rows,
// the paint events, and the window paint.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TreePaintFixture.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/User.h"
#include "treeview/TreeDrawing.h"

namespace {

// Both colours are fully saturated and far from white, so a probe can tell a focused selection, an
// unfocused one and an erased background apart by exact comparison.
constexpr TColor kFocusedColor = TColor(RGB(0, 0, 200));
constexpr TColor kUnfocusedColor = TColor(RGB(0, 160, 0));

// A tree of three rows "Node" whose selection colours are plain blue (focused) and green (unfocused).
struct TSelectionTree : TPaintedTree<> {
    // Each border gets the colour of its fill, so that probes on edge pixels such as (22, 9) or
    // (100, 0) expect the same colour as probes inside. Only row 0 is selected; row 1 stays plain
    // as the control.
    TSelectionTree() {
        TVTColors* colors = tree->Colors();
        colors->SetColor(TVTColors::FocusedSelectionColor, kFocusedColor);
        colors->SetColor(TVTColors::FocusedSelectionBorderColor, kFocusedColor);
        colors->SetColor(TVTColors::UnfocusedSelectionColor, kUnfocusedColor);
        colors->SetColor(TVTColors::UnfocusedSelectionBorderColor, kUnfocusedColor);
        tree->SetNodeSelected(rows[0], true);
    }
};

// One row of the selection table. setUp changes the options of a fresh tree before its single
// render; every probe must then match exactly.
struct TSelectionCase {
    const char* name;
    std::function<void(TSelectionTree&)> setUp;
    // Probes in row 0: (x, y, expected colour).
    std::vector<std::tuple<int, int, TColor>> probes;
};

TEST(TreeRowPainting, SelectionColoursAndShapes) {
    // The expected blend is produced by BlendRect itself on one white pixel, so the test does not
    // depend on how the blend rounds. The result is a raw DIB pixel and is later compared without
    // DibPixel. The factor 128 has to equal the tree's own SelectionBlendFactor, which this test
    // leaves unset.
    const uint32_t blended = [] {
        TTreeDib dib(1, 1);
        dib.At(0, 0) = 0xFFFFFF;
        BlendRect(nullptr, dib.Dc(), TRect{0, 0, 1, 1}, TPoint{}, bkColor, 128, int(ColorToRGB(kFocusedColor)));
        return dib.At(0, 0);
    }();
    // The form is not shown in these cases, so the tree has no focus and a selection comes out
    // green by default. Popup mode makes the same unfocused tree use the blue focused colour.
    const TSelectionCase cases[] = {
        {"full row, unfocused", [](auto& t) { t.SetSelectionOption(toFullRowSelect, true); },
         {{150, 9, kUnfocusedColor}, {2, 9, kUnfocusedColor}}},
        {"full row, popup mode", [](auto& t) {
             t.SetSelectionOption(toFullRowSelect, true);
             t.SetPaintOption(toPopupMode, true);
         }, {{150, 9, kFocusedColor}}},
        {"hide selection without focus", [](auto& t) {
             t.SetSelectionOption(toFullRowSelect, true);
             t.SetPaintOption(toHideSelection, true);
         }, {{150, 9, clWhite}}},
        {"always hide selection", [](auto& t) {
             t.SetSelectionOption(toFullRowSelect, true);
             t.SetPaintOption(toPopupMode, true);
             // Popup mode alone gives blue at this probe, as in the second case, so white here
             // shows that toAlwaysHideSelection wins over it.
             t.SetPaintOption(toAlwaysHideSelection, true);
         }, {{150, 9, clWhite}}},
        // Content starts at 22; the node is 4 + 32 + 4 wide: 22 .. 61.
        {"text only spans the node width", [](auto& t) { t.SetPaintOption(toPopupMode, true); },
         {{22, 9, kFocusedColor}, {24, 1, kFocusedColor}, {61, 9, kFocusedColor}, {62, 9, clWhite}, {150, 9, clWhite}}},
        {"curve radius rounds the corners", [](auto& t) {
             // In a row of 200 x 18, (0, 0) and (199, 17) are opposite corners and must be cut
             // away. (4, 4) already lies inside the curve, and (100, 0) shows that the straight
             // top edge is still filled.
             t.SetSelectionOption(toFullRowSelect, true);
             t.tree->SetSelectionCurveRadius(8);
         }, {{0, 0, clWhite}, {199, 17, clWhite}, {4, 4, kUnfocusedColor}, {100, 0, kUnfocusedColor}}},
    };
    for (const TSelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps the options of one case from leaking into the next.
        TSelectionTree t;
        c.setUp(t);
        auto dib = t.Render();
        for (const auto& [x, y, colour] : c.probes)
            EXPECT_EQ(dib->At(x, y), DibPixel(colour)) << "(" << x << ", " << y << ")";
        // Row 1 covers y 18 to 35, so y 27 is its middle. This catches a selection that is painted
        // beyond its own row.
        EXPECT_EQ(dib->At(150, 27), DibPixel(clWhite)) << "the unselected row";
    }
    TSelectionTree t;
    t.SetSelectionOption(toFullRowSelect, true);
    t.SetPaintOption(toPopupMode, true);
    // Row 0 is erased to white before the blue is blended over it, which is why the one-pixel
    // sample above starts from white as well.
    t.SetPaintOption(toUseBlendedSelection, true);
    EXPECT_EQ(t.Render()->At(150, 9), blended) << "blended at SelectionBlendFactor";
}

TEST(TreeRowPainting, AFocusedTreeDrawsTheFocusedColours) {
    TSelectionTree t;
    t.form->Show();
    t.tree->SetFocus();
    // Without real focus the tree would paint green and the colour checks below would fail for a
    // misleading reason, so the test stops here if the focus was not obtained.
    ASSERT_TRUE(t.tree->Focused());
    t.SetSelectionOption(toFullRowSelect, true);
    EXPECT_EQ(t.Render()->At(150, 9), DibPixel(kFocusedColor));
    // The same pair of options leaves the row white in the unfocused case of the table above; with
    // focus the selection has to survive it.
    t.SetPaintOption(toHideSelection, true);
    EXPECT_EQ(t.Render()->At(150, 9), DibPixel(kFocusedColor)) << "focused: hide selection does not apply";
}

TEST(TreeRowPainting, TheFocusRectangleFramesTheTextUnlessHidden) {
    TPaintedTree<> t;
    // Popup mode stands in for the focus that this unshown form lacks, so that the focus frame is
    // drawn at all.
    t.SetPaintOption(toPopupMode, true);
    t.tree->SetFocusedNode(t.rows[1]);
    // Given a colour, InkIn counts the pixels that have it, so 40 minus the white ones is the
    // number of marked pixels in a strip 40 wide and one high. A line with every second pixel set
    // gives about 20, and the bound of 10 leaves room for the dot pattern.
    auto framed = [&] {
        auto dib = t.Render();
        // The dotted frame on the row's top edge over the node width (22 .. 61).
        return 40 - InkIn(*dib, 22, 18, 62, 19, DibPixel(clWhite));
    };
    EXPECT_GT(framed(), 10);
    t.SetPaintOption(toHideFocusRect, true);
    // Zero also proves that nothing else, such as a selection fill, was colouring this strip in
    // the first render.
    EXPECT_EQ(framed(), 0);
}

TEST(TreeRowPainting, TheButtonFollowsTheNodeAlignment) {
    // With align 6, a row height of 18 and a button of 9, the centre is 6 from the top, or 18 - 6
    // = 12 when measured from the bottom; minus 9 / 2 = 4 this gives tops of 2 and 8.
    // Proportionally, 6 percent of 18 is about 1, which would put the top above the row, and the
    // frame is expected at 0 instead.
    const struct {
        TVTNodeAlignment alignment;
        int top;
    } cases[] = {{naFromTop, 2}, {naFromBottom, 8}, {naProportional, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.alignment));
        TPaintedTree<> t;
        // Tree lines share TreeLineColor with the button frame. With the lines off, a red pixel
        // can only belong to the button.
        t.SetPaintOption(toShowTreeLines, false);
        t.tree->Colors()->SetColor(TVTColors::TreeLineColor, clRed);
        // The row needs children, or it would have no button to look for.
        t.tree->ChangeChildCount(t.rows[0], 2);
        t.rows[0]->align = 6;
        t.tree->SetNodeAlignment(c.alignment);
        auto dib = t.Render();
        // The 9 x 9 frame's corner at x round((18 - 9) / 2) = 4.
        EXPECT_EQ(dib->At(4, c.top), DibPixel(clRed));
        EXPECT_EQ(dib->At(12, c.top + 8), DibPixel(clRed));
        // A frame at top 0 has no pixel above it inside the bitmap, so this probe is left out for
        // the proportional case.
        if (c.top > 0) { EXPECT_EQ(dib->At(4, c.top - 1), DibPixel(clWhite)); }
        EXPECT_EQ(dib->At(4, c.top + 9), DibPixel(clWhite));
    }
}

// 16 x 16 lists of solid images; image 2 of the normal list is a red 4 x 4 square at (12, 12), overlay 0.
struct TImageTree : TPaintedTree<> {
    // The lists belong to this fixture; the tree only gets plain pointers to them through
    // SetStateImages and SetImages.
    std::unique_ptr<TImageList> normal = std::make_unique<TImageList>(nullptr);
    std::unique_ptr<TImageList> state = std::make_unique<TImageList>(nullptr);
    TImageTree() {
        AddSolid(*state, clGreen);
        // The order of adding fixes the indices used by the handler below: 0 is blue, 1 is navy
        // and the corner square becomes 2.
        AddSolid(*normal, clBlue);
        AddSolid(*normal, clNavy);
        TBitmap corner;
        corner.SetSize(16, 16);
        // Fuchsia is the mask colour passed to AddMasked, so everything but the red square becomes
        // transparent. FillRect leaves out the right and bottom edges, so the square covers pixels
        // 12 to 15.
        corner.Canvas()->Brush()->SetColor(clFuchsia);
        corner.Canvas()->FillRect(TRect{0, 0, 16, 16});
        corner.Canvas()->Brush()->SetColor(clRed);
        corner.Canvas()->FillRect(TRect{12, 12, 16, 16});
        normal->AddMasked(&corner, clFuchsia);
        // Registers image 2 as overlay 0. The 0 that the handler returns for ikOverlay is
        // therefore an overlay number and leads to the red corner, not to the blue image 0.
        normal->Overlay(2, 0);
        tree->SetStateImages(state.get());
        tree->SetImages(normal.get());
        tree->OnGetImageIndex = [](TBaseViewTree*, PViewNode, TVTImageKind kind, TColumnIndex, bool&, int& index) {
            index = kind == ikState ? 0 : kind == ikOverlay ? 0 : kind == ikSelected ? 1 : 0;
        };
    }
    // The lists are members of the derived struct and are destroyed before the base with its tree.
    // Detaching them first keeps the tree from holding pointers to lists that are gone.
    ~TImageTree() {
        tree->SetImages(nullptr);
        tree->SetStateImages(nullptr);
    }
    static void AddSolid(TImageList& list, TColor color) {
        TBitmap bitmap;
        bitmap.SetSize(16, 16);
        bitmap.Canvas()->Brush()->SetColor(color);
        bitmap.Canvas()->FillRect(TRect{0, 0, 16, 16});
        list.AddMasked(&bitmap, clFuchsia);
    }
};

TEST(TreeRowPainting, StateNormalAndOverlayImagesInThatOrder) {
    TImageTree t;
    auto dib = t.Render();
    // Content at 22: state image 22 .. 37, normal 40 .. 55, rows 1 .. 16 (VAlign 9 - 8).
    EXPECT_EQ(dib->At(22, 1), DibPixel(clGreen));
    EXPECT_EQ(dib->At(37, 16), DibPixel(clGreen));
    // Columns 38 and 39 are the gap of 2 between the images: each image takes 18 pixels in all, so
    // the state image at 22 puts the normal one at 40.
    EXPECT_EQ(dib->At(38, 9), DibPixel(clWhite));
    EXPECT_EQ(dib->At(40, 1), DibPixel(clBlue));
    EXPECT_EQ(dib->At(55, 16), DibPixel(clRed)) << "the overlay over the normal image";
    // The overlay square starts at (40 + 12, 1 + 12) = (52, 13), so this pixel lies just outside
    // its corner and must still show the normal image.
    EXPECT_EQ(dib->At(51, 12), DibPixel(clBlue));
    EXPECT_EQ(InkIn(*dib, 56, 1, 62, 17), 0) << "the text moved past the images: 22 + 2 x 18 + 4";
    EXPECT_GT(InkIn(*dib, 62, 1, 100, 17), 0);
}

TEST(TreeRowPainting, ADisabledNodesImageIsGreyedWithItsOverlay) {
    TImageTree t;
    // Image 3: a 4 x 4 square at the top left, apart from the overlay's corner.
    TBitmap spot;
    spot.SetSize(16, 16);
    spot.Canvas()->Brush()->SetColor(clFuchsia);
    spot.Canvas()->FillRect(TRect{0, 0, 16, 16});
    spot.Canvas()->Brush()->SetColor(clNavy);
    spot.Canvas()->FillRect(TRect{0, 0, 4, 4});
    // The fixture already holds three images, so this one gets index 3. Its transparent middle
    // shows whether greying touches only the opaque pixels, which the solid images could not
    // reveal.
    t.normal->AddMasked(&spot, clFuchsia);
    t.tree->OnGetImageIndex = [](TBaseViewTree*, PViewNode, TVTImageKind kind, TColumnIndex, bool&, int& index) {
        index = kind == ikNormal ? 3 : 0;
    };
    t.tree->SetNodeDisabled(t.rows[0], true);
    auto dib = t.Render();
    // The normal image at 40 .. 55, rows 1 .. 16.
    EXPECT_EQ(dib->At(40, 1), DibPixel(clBtnShadow)) << "the image, greyed";
    // (48, 8) lies in the transparent part of both the spot and the overlay, so the row background
    // has to remain.
    EXPECT_EQ(dib->At(48, 8), DibPixel(clWhite));
    EXPECT_EQ(dib->At(55, 16), DibPixel(clBtnShadow)) << "the overlay, greyed with it";
    // Row 1 lies 18 lower, so its images span y 19 to 34 and this is the last pixel of its
    // overlay. It guards against the greying spilling over to the next node.
    EXPECT_EQ(dib->At(55, 34), DibPixel(clRed)) << "an enabled node's overlay in its colours";
}

TEST(TreeRowPainting, SelectedAndCutImagesAreBlended) {
    TImageTree t;
    t.tree->Colors()->SetColor(TVTColors::UnfocusedSelectionColor, clYellow);
    t.SetPaintOption(toGhostedIfUnfocused, true);
    t.tree->SetNodeSelected(t.rows[0], true);
    // The cut state is put on the node and on the tree by hand, so the test needs no clipboard
    // operation.
    t.rows[1]->states.Include(nsCutOrCopy);
    t.tree->ChangeTreeState({tsCutPending}, {});
    auto dib = t.Render();
    // The three probes sit at the same place in rows 0, 1 and 2, since 5 + 18 = 23 and 23 + 18 =
    // 41. x 44 is inside the normal image but left of the overlay corner, so only blending can
    // change the colour.
    const uint32_t selected = dib->At(44, 5), cut = dib->At(44, 23), plain = dib->At(44, 41);
    EXPECT_EQ(plain, DibPixel(clBlue));
    // The exact mix is not pinned here; the checks only ask that each image differs from its
    // unblended colour and that the selected and the cut row differ from each other.
    EXPECT_NE(selected, DibPixel(clNavy)) << "the selected image (index 1) is blended";
    EXPECT_NE(cut, DibPixel(clBlue));
    EXPECT_NE(cut, selected);

    t.SetSelectionOption(toFullRowSelect, true);
    // Exactly navy means that image index 1 is still chosen for the selected node and only the
    // blending is gone.
    EXPECT_EQ(t.Render()->At(44, 5), DibPixel(clNavy)) << "full-row selection leaves the image alone";
}

TEST(TreeRowPainting, CheckImageIndexTable) {
    TPaintedTree<> t(1);
    PViewNode node = t.rows[0];
    // Each group of four images runs enabled, hot, pressed, disabled. An unchecked box starts at
    // 9, giving 9, 10, 11 and 12; a checked box starts at 13, radio buttons at 1 and 5, and a
    // button at 21 whether checked or not. Mixed states use 17 to 20 for every type. A pressed
    // state ignores hot, so its last two columns are equal.
    const TCheckType types[] = {ctCheckBox, ctTriStateCheckBox, ctRadioButton, ctButton};
    const TCheckState states[] = {csUncheckedNormal, csUncheckedPressed, csCheckedNormal,
                                  csCheckedPressed,  csMixedNormal,      csMixedPressed};
    // Per type and state: disabled, enabled, hot.
    const int expected[4][6][3] = {
        {{12, 9, 10}, {12, 11, 11}, {16, 13, 14}, {16, 15, 15}, {20, 17, 18}, {20, 19, 19}},
        {{12, 9, 10}, {12, 11, 11}, {16, 13, 14}, {16, 15, 15}, {20, 17, 18}, {20, 19, 19}},
        {{4, 1, 2}, {4, 3, 3}, {8, 5, 6}, {8, 7, 7}, {20, 17, 18}, {20, 19, 19}},
        {{24, 21, 22}, {24, 23, 23}, {24, 21, 22}, {24, 23, 23}, {20, 17, 18}, {20, 19, 19}},
    };
    // A node without a check type has no image, which is reported as -1 rather than as index 0.
    node->checkType = ctNone;
    EXPECT_EQ(t.tree->CheckImageIndex(node), -1);
    for (int type = 0; type < 4; ++type)
        for (int state = 0; state < 6; ++state) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(state));
            node->checkType = types[type];
            node->checkState = states[state];
            t.tree->SetNodeDisabled(node, true);
            // The node is made hot while disabled, so the first column proves that disabled takes
            // precedence and is not just the value of a cold node.
            t.tree->SetHotNode(node);
            EXPECT_EQ(t.tree->CheckImageIndex(node), expected[type][state][0]) << "disabled ignores hot";
            t.tree->SetNodeDisabled(node, false);
            // Hot has to be cleared before the second column is read, or that check would see the
            // hot image.
            t.tree->SetHotNode(nullptr);
            EXPECT_EQ(t.tree->CheckImageIndex(node), expected[type][state][1]);
            t.tree->SetHotNode(node);
            EXPECT_EQ(t.tree->CheckImageIndex(node), expected[type][state][2]);
            t.tree->SetHotNode(nullptr);
        }
}

TEST(TreeRowPainting, DropMarksAboveAndBelow) {
    TPaintedTree<> t;
    t.tree->Colors()->SetColor(TVTColors::DropMarkColor, clRed);
    // The marks lie inside the target row, which spans y 18 to 35: one pixel in from its top at
    // 19, or from its bottom at 34. x 100 is right of the text, and each render also checks that
    // the opposite edge stays white.
    t.tree->SetDropTarget(t.rows[1], dmAbove);
    auto above = t.Render();
    EXPECT_EQ(above->At(100, 19), DibPixel(clRed));
    EXPECT_EQ(above->At(100, 34), DibPixel(clWhite));
    t.tree->SetDropTarget(t.rows[1], dmBelow);
    auto below = t.Render();
    EXPECT_EQ(below->At(100, 34), DibPixel(clRed));
    EXPECT_EQ(below->At(100, 19), DibPixel(clWhite));
    t.tree->SetDropTarget(t.rows[1], dmOnNode);
    EXPECT_EQ(t.Render()->At(100, 19), DibPixel(clWhite)) << "no mark on the node";
}

TEST(TreeRowPainting, DottedAndBlendedRubberBand) {
    TPaintedTree<> t;
    // The painter draws the band only in this state, which a mouse drag would normally set; here
    // it is set directly.
    t.tree->ChangeTreeState({tsDrawSelecting}, {});
    t.tree->SetDrawSelectionRect(TRect{150, 60, 110, 5}); // drawn from its far corner
    auto dotted = t.Render();
    // The frame crosses rows 0 .. 3 and the area below them (54 ..).
    int marks = 0;
    for (int y = 5; y < 60; ++y) marks += dotted->At(110, y) != DibPixel(clWhite);
    // The left edge runs over 55 lines, so dots on every second pixel give about 27. The bound of
    // 20 is loose on purpose, and the probe after it shows that a dotted band has no fill.
    EXPECT_GT(marks, 20);
    EXPECT_EQ(dotted->At(130, 30), DibPixel(clWhite));

    t.tree->SetDrawSelectionMode(smBlendedRectangle);
    t.tree->Colors()->SetColor(TVTColors::SelectionRectangleBlendColor, clBlue);
    t.tree->Colors()->SetColor(TVTColors::SelectionRectangleBorderColor, clRed);
    auto blended = t.Render();
    // y 10 and 30 lie in rows 0 and 1, while 57 lies below the last row, which ends at 54. The
    // band must look the same across rows and empty area although these are painted separately.
    for (int y : {10, 30, 57}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(blended->At(110, y), DibPixel(clRed));
        EXPECT_EQ(blended->At(149, y), DibPixel(clRed));
        const uint32_t inside = blended->At(130, y);
        EXPECT_NE(inside, DibPixel(clWhite));
        EXPECT_NE(inside, DibPixel(clBlue));
    }
    EXPECT_EQ(blended->At(130, 5), DibPixel(clRed));
    EXPECT_EQ(blended->At(130, 59), DibPixel(clRed));
    EXPECT_EQ(blended->At(130, 61), DibPixel(clWhite));
}

TEST(TreeRowPainting, OwnerErasingAndDrawingOfRows) {
    TPaintedTree<> t;
    t.tree->OnBeforeItemPaint = [&](TBaseViewTree*, TCanvas* canvas, PViewNode node, TRect r, bool& customDraw) {
        if (node != t.rows[0]) return;
        canvas->Brush()->SetColor(clFuchsia);
        canvas->FillRect(r);
        // Setting customDraw tells the painter that the row is finished. All 200 * 18 = 3600
        // pixels must then stay fuchsia, so neither erasing nor text may follow.
        customDraw = true;
    };
    t.tree->OnBeforeItemErase = [&](TBaseViewTree*, TCanvas*, PViewNode node, TRect, TColor& color,
                                    TItemEraseAction& action) {
        if (node == t.rows[1]) {
            color = clYellow;
            action = eaColor;
        } else if (node == t.rows[2]) {
            // With eaNone the row shows whatever the bitmap held before the render, and that is
            // not white.
            action = eaNone;
        }
    };
    auto dib = t.Render();
    EXPECT_EQ(InkIn(*dib, 0, 0, 200, 18, DibPixel(clFuchsia)), 200 * 18) << "the owner's row stays as drawn";
    EXPECT_EQ(dib->At(150, 27), DibPixel(clYellow));
    EXPECT_GT(InkIn(*dib, 26, 19, 60, 35), 0) << "text over the owner's colour";
    EXPECT_NE(dib->At(150, 45), DibPixel(clWhite)) << "eaNone leaves the row unerased";
    EXPECT_EQ(dib->At(150, 70), DibPixel(clWhite)) << "below the rows: the tree colour";
}

TEST(TreeRowPainting, TheAreaBelowTheRowsAndOnlySelectedRows) {
    TPaintedTree<> t;
    // The handler reads this variable by reference, so changing it between renders switches the
    // answer without a new handler. When the answer is false, the tree paints its own colour over
    // the aqua.
    bool handled = true;
    t.tree->OnPaintBackground = [&](TBaseViewTree*, TCanvas* canvas, TRect r, bool& h) {
        canvas->Brush()->SetColor(clAqua);
        canvas->FillRect(r);
        h = handled;
    };
    EXPECT_EQ(t.Render()->At(100, 80), DibPixel(clAqua));
    handled = false;
    EXPECT_EQ(t.Render()->At(100, 80), DibPixel(clWhite));

    t.tree->SetNodeSelected(t.rows[1], true);
    // 0x123456 is the colour the bitmap is filled with beforehand, so finding it again means that
    // nothing was painted there. Row 1 is selected only over its text, so at x 100 it shows the
    // erased white background.
    auto dib = t.Render(TPaintTreeOptions{ipSelectedOnly, ipDrawSelection}, 0x123456);
    EXPECT_EQ(dib->At(100, 9), 0x123456u) << "an unselected row is skipped";
    EXPECT_EQ(dib->At(100, 27), DibPixel(clWhite));
    EXPECT_EQ(dib->At(100, 45), 0x123456u);
}

TEST(TreeRowPainting, PaintEventsBracketEachRenderAndARenderDoesNotNest) {
    TPaintedTree<> t;
    std::string log;
    t.tree->OnBeforePaint = [&](TBaseViewTree* sender, TCanvas* canvas) {
        log += "[";
        // This call comes while a render is already running and must do nothing. If it nested, the
        // log would hold further brackets or the handler would call itself without end.
        sender->RenderTree(canvas, TRect{0, 0, 10, 10}, TPoint{}, kWindowPaintOptions);
    };
    t.tree->OnBeforeItemPaint = [&](TBaseViewTree*, TCanvas*, PViewNode, TRect, bool&) { log += "r"; };
    t.tree->OnAfterPaint = [&](TBaseViewTree*, TCanvas*) { log += "]"; };
    t.Render();
    // The second render proves that the guard is released again: a tsPainting left set would keep
    // it from logging anything.
    t.Render();
    EXPECT_EQ(log, "[rrr][rrr]");
    EXPECT_FALSE(t.tree->TreeStates().Contains(tsPainting));
}

TEST(TreeWindowPaint, TheUpdateRectangleDecidesWhichRowsPaint) {
    TPaintedTree<> t(5);
    t.form->Show();
    // Flushes the paint caused by showing the form before the handler is attached. Otherwise the
    // first update region would cover the whole window and all five rows would be recorded.
    UpdateWindow(t.tree->Handle());
    std::vector<PViewNode> painted;
    t.tree->OnBeforeItemPaint = [&](TBaseViewTree*, TCanvas*, PViewNode node, TRect, bool&) {
        painted.push_back(node);
    };
    // The bottom edge is exclusive: 54 is where row 3 begins, so only rows 1 and 2 are touched.
    const RECT rows12{0, 18, 200, 54};
    InvalidateRect(t.tree->Handle(), &rows12, FALSE);
    // UpdateWindow sends WM_PAINT straight to the window, so the rows are recorded before the next
    // line runs.
    UpdateWindow(t.tree->Handle());
    EXPECT_EQ(painted, (std::vector<PViewNode>{t.rows[1], t.rows[2]}));
    painted.clear();
    // The update region was validated by the paint before, so this WM_PAINT finds it empty and no
    // row may be drawn.
    t.tree->Perform(WM_PAINT, 0, 0);
    EXPECT_TRUE(painted.empty()) << "nothing to update";
}

} // namespace
