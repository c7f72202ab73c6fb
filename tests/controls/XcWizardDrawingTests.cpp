/*
 * Paints wizard frames, graphics and whole pages into small rasters and compares single pixels or
 * the bounding box of one colour with expected coordinates. The frame fixture hands a bare canvas
 * to the free drawing functions, while the page fixture builds the conversion wizard and paints
 * one of its pages. Each page test has to call BuildConversionWizard before it touches a page,
 * because the page pointers are used straight after it. Right and bottom of a rectangle are
 * exclusive: {10, 10, 30, 20} covers columns 10 to 29 and rows 10 to 19.
 */
#include <gtest/gtest.h>

#include "WizardFixture.h"
#include "controls/XcWizard.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/graphics/Bitmap.h"

namespace {

const COLORREF kShadow = ColorToRGB(clBtnShadow);
const COLORREF kHighlight = ColorToRGB(clBtnHighlight);
const COLORREF kRed = RGB(255, 0, 0);

// A canvas on a white 40 x 30 raster.
class XcWizardFrameTest : public ::testing::Test {
protected:
    XcWizardFrameTest() { canvas.SetHandle(dib.dc); }
    // The body runs before the members are destroyed, so the canvas has let go of the DC by the
    // time the raster goes.
    ~XcWizardFrameTest() override { canvas.SetHandle(nullptr); }

    // Declared before the canvas, hence built first and destroyed last.
    TDibDc dib{40, 30};
    TCanvas canvas;
};

TEST_F(XcWizardFrameTest, AFrameShrinksTheRectangleByItsLinesOnEachDrawnEdge) {
    // Styles 0 and 1 take no room, 2 takes one pixel and 3 and 6 take two on each edge named in
    // the flags. Style 3 with only the top edge moves the top from 10 to 12 and leaves the other
    // three sides alone.
    struct Case {
        int style, edges;
        TRect result;
    } const cases[] = {
        {0, kXcEdgeAll, {10, 10, 30, 20}},
        {1, kXcEdgeAll, {10, 10, 30, 20}},
        {2, kXcEdgeAll, {11, 11, 29, 19}},
        {2, kXcEdgeLeft | kXcEdgeBottom, {11, 10, 30, 19}},
        {3, kXcEdgeAll, {12, 12, 28, 18}},
        {3, kXcEdgeTop, {10, 12, 30, 20}},
        {6, kXcEdgeRight, {10, 10, 28, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawFrameEdges(&canvas, {10, 10, 30, 20}, c.style, c.edges), c.result) << c.style << " " << c.edges;
}

// The order of the two lines is the same on all four edges and not mirrored. At the top and left
// the shadow is the outer line (row 10, column 10), at the bottom and right it is the inner one
// (row 18, column 28).
TEST_F(XcWizardFrameTest, AGrooveIsAShadowLineWithAHighlightLineBelowOrRightOfIt) {
    DrawFrameEdges(&canvas, {10, 10, 30, 20}, kXcGrooveFrameStyle, kXcEdgeAll);
    EXPECT_EQ(dib.At(20, 10), kShadow) << "top";
    EXPECT_EQ(dib.At(20, 11), kHighlight);
    EXPECT_EQ(dib.At(10, 15), kShadow) << "left";
    EXPECT_EQ(dib.At(11, 15), kHighlight);
    EXPECT_EQ(dib.At(20, 18), kShadow) << "bottom";
    EXPECT_EQ(dib.At(20, 19), kHighlight);
    EXPECT_EQ(dib.At(28, 15), kShadow) << "right";
    EXPECT_EQ(dib.At(29, 15), kHighlight);
    EXPECT_EQ(dib.At(20, 15), RGB(255, 255, 255));
}

// A graphic of the given size in red, placed into (5, 5, 25, 25) of the raster.
TEST_F(XcWizardFrameTest, APlacedGraphicFollowsItsLayoutAndAlignment) {
    // The target is 20 x 20. Centring a 10 x 4 graphic gives left 5 + (20 - 10) / 2 = 10 and top 5
    // + (20 - 4) / 2 = 13. A graphic 30 wide does not get the negative offset: it starts at the
    // left edge and runs past the right one to column 34. Stretching works on each axis by itself.
    struct Case {
        int gw, gh;
        TXcWizardImageLayout layout;
        TXcWizardImageAlignment alignment;
        TRect ink;
    } const cases[] = {
        {10, 4, ilStretch, iaStretch, {5, 5, 25, 25}},
        {10, 4, ilStretch, iaLeft, {5, 5, 15, 25}},
        {10, 4, ilTop, iaLeft, {5, 5, 15, 9}},
        {10, 4, ilBottom, iaRight, {15, 21, 25, 25}},
        {10, 4, ilCenter, iaCenter, {10, 13, 20, 17}},
        {30, 4, ilTop, iaCenter, {5, 5, 35, 9}},
        {10, 4, ilTop, iaStretch, {5, 5, 25, 9}},
    };
    for (const Case& c : cases) {
        // Red left from the case before would widen the ink box of this one.
        dib.Fill(RGB(255, 255, 255));
        TBitmap graphic;
        graphic.SetSize(c.gw, c.gh);
        graphic.Canvas()->Brush()->SetColor(clRed);
        graphic.Canvas()->FillRect({0, 0, c.gw, c.gh});
        DrawPlacedGraphic(&canvas, &graphic, {5, 5, 25, 25}, c.layout, c.alignment);
        EXPECT_EQ(dib.InkBox(kRed), c.ink) << int(c.layout) << " " << int(c.alignment);
    }
}

TEST_F(XcWizardFrameTest, TilingRepeatsTheGraphicAndRefusesAnEmptyOne) {
    TBitmap graphic;
    graphic.SetSize(3, 3);
    graphic.Canvas()->Brush()->SetColor(clWhite);
    graphic.Canvas()->FillRect({0, 0, 3, 3});
    // One red corner pixel marks where each tile begins. From 5 in steps of 3 the tiles start at
    // 5, 8 and 11, the last one cut off by the target's right edge at 12.
    graphic.Canvas()->SetPixel(0, 0, clRed);
    // A fill with the canvas's own brush would show up as blue at (6, 5).
    canvas.Brush()->SetColor(clBlue);
    DrawPlacedGraphic(&canvas, &graphic, {5, 5, 12, 12}, ilTile, iaStretch);
    for (const TPoint p : {TPoint{5, 5}, TPoint{8, 5}, TPoint{11, 8}})
        EXPECT_EQ(dib.At(p.X, p.Y), kRed) << p.X << "," << p.Y;
    EXPECT_EQ(dib.At(6, 5), RGB(255, 255, 255));

    TBitmap empty;
    // A bitmap that never got a size and a null pointer have to end in the same error.
    for (TGraphic* graphic : {static_cast<TGraphic*>(&empty), static_cast<TGraphic*>(nullptr)}) {
        try {
            DrawTiledGraphic(&canvas, graphic, {0, 0, 10, 10});
            ADD_FAILURE() << "no error";
        } catch (const EXcWizardError& e) {
            EXPECT_EQ(e.Message(), u"Tiling only works on images with dimensions > 0");
        }
    }
}

class XcWizardPageDrawingTest : public XcWizardFormTest {};

TEST_F(XcWizardPageDrawingTest, TheSettingsPageDrawsItsTitleAndDividerInsideItsFortyFiveRowHeader) {
    BuildConversionWizard();
    TXcWizardInteriorPage* page = pgSettings;
    ASSERT_EQ(wizard->ActivePage(), page);
    const int width = page->Width();
    const auto dib = PaintedPage(page);
    const TRect title = dib->InkBox(RGB(0, 0, 0));
    // Drawn from (4, 4): the test face's boxes are inset by one pixel.
    EXPECT_EQ(title.Left, 5);
    EXPECT_EQ(title.Top, 5);
    EXPECT_LE(title.Right, width - 4) << "wrapped at the page width minus 4";
    // The bottom is exclusive, so the lowest ink row allowed is 42, just above the divider in rows
    // 43 and 44.
    EXPECT_LE(title.Bottom, 43);
    EXPECT_EQ(dib->At(width / 2, 43), kShadow);
    EXPECT_EQ(dib->At(width / 2, 44), kHighlight);
    EXPECT_EQ(dib->At(width / 2, 42), ColorToRGB(clWindow));
    EXPECT_EQ(dib->At(width / 2, 45), ColorToRGB(clBtnFace));
    EXPECT_EQ(settingsContent->Top(), 45) << "the page's controls start below the header";

    // Twice the text no longer fits one line. The wrapped title must come within 16 pixels of the
    // wrap limit and still keep clear of the divider.
    pgSettings->Title()->SetText(pgSettings->Title()->Text() + pgSettings->Title()->Text());
    const TRect wrapped = PaintedPage(page)->InkBox(RGB(0, 0, 0));
    EXPECT_LE(wrapped.Right, width - 4);
    EXPECT_GT(wrapped.Right, width - 4 - 16) << "the first line runs to the wrap";
    EXPECT_LE(wrapped.Bottom, 43);
}

TEST_F(XcWizardPageDrawingTest, AnInvisibleHeaderTakesNoRoomAndPaintsNothing) {
    BuildConversionWizard();
    pgSettings->Header()->SetVisible(false);
    EXPECT_EQ(settingsContent->Top(), 0);
    const auto dib = PaintedPage(pgSettings);
    // A right edge of -1 is the ink box of a raster without a pixel of that colour.
    EXPECT_EQ(dib->InkBox(RGB(0, 0, 0)).Right, -1);
    EXPECT_EQ(dib->At(pgSettings->Width() / 2, 44), ColorToRGB(clBtnFace));
}

TEST_F(XcWizardPageDrawingTest, AnEmptyTitleStaysEmptyAndDrawsNoInk) {
    BuildConversionWizard();
    pgSettings->Title()->SetText(u"");
    EXPECT_EQ(pgSettings->Title()->Text(), u"");
    EXPECT_EQ(PaintedPage(pgSettings)->InkBox(RGB(0, 0, 0)).Right, -1);
}

TEST_F(XcWizardPageDrawingTest, ATitlesOwnFontSwitchesTheHeadersParentFontOffAndAPageFontNoLongerReachesIt) {
    BuildConversionWizard();
    TXcWizardPageHeader* header = pgFilter->Header();
    // Switched on here so that the first font name check proves the link from page to title; the
    // later checks then show that link being cut.
    header->SetParentFont(true);
    pgFilter->Font()->SetName(u"Tahoma");
    EXPECT_EQ(header->Title()->Font()->Name(), u"Tahoma");
    header->Title()->Font()->SetName(kTestFaceName);
    EXPECT_FALSE(header->ParentFont());
    pgFilter->Font()->SetName(u"Tahoma");
    EXPECT_EQ(header->Title()->Font()->Name(), kTestFaceName);
}

TEST_F(XcWizardPageDrawingTest, APanelDrawsAGrooveBorderWidthInsideThePageBelowTheHeader) {
    BuildConversionWizard();
    // The settings page is the active one after building.
    wizard->SetActivePage(pgFilter);
    TXcWizardPagePanel* panel = pgFilter->Panel();
    panel->SetVisible(true);
    panel->SetColor(clYellow);
    // Without the header the panel reaches up to row 20, where the columns are sampled: page face
    // up to 6, groove at 7 and 8, panel colour from 9.
    pgFilter->Header()->SetVisible(false);
    const auto dib = PaintedPage(pgFilter);
    EXPECT_EQ(dib->At(7, 20), kShadow);
    EXPECT_EQ(dib->At(8, 20), kHighlight);
    EXPECT_EQ(dib->At(9, 20), ColorToRGB(clYellow));
    EXPECT_EQ(dib->At(6, 20), ColorToRGB(clBtnFace));
}

} // namespace
