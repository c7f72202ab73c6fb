/*
 * Checks small window helpers against real forms, bitmaps and cursors: the active window, the
 * minimised state, a copy of what lies behind a control, embossed pictures, window procedures made
 * from callables, and drag cursors. The window tests pump messages after hiding, minimising or
 * restoring, and only then ask again. The drawing tests work off screen, reading single pixels of
 * a DIB or turning a canvas area into rows of letters. Both embossing tests share one source
 * bitmap and two expected pictures, so moving the square means redrawing the pictures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/XcDragCursors.h"
#include "controls/XcEmbossedBitmaps.h"
#include "controls/XcObjectInstances.h"
#include "controls/XcParentImage.h"
#include "controls/XcWindowState.h"
#include "platform/ui/Brush.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"

namespace {

class XcWindowRoutinesTest : public FormTest {
protected:
    // A member is built after the FormTest base and destroyed before it, so the units are up
    // before SetUp runs and gone before the base is destroyed.
    TStartedUiUnits units_;
};

TEST_F(XcWindowRoutinesTest, TheActiveWindowCountsOnlyWhenItIsOneOfOurs) {
    EXPECT_FALSE(ActiveWindowInThread()) << "no window yet";
    TForm* form = ShownForm({100, 100, 300, 200});
    EXPECT_TRUE(ActiveWindowInThread());
    form->Hide();
    PumpMessages();
    EXPECT_FALSE(ActiveWindowInThread());
}

TEST_F(XcWindowRoutinesTest, TheApplicationIsMinimisedWithItsMainForm) {
    ShownForm({100, 100, 300, 200});
    EXPECT_FALSE(ApplicationMinimized());
    Application().Minimize();
    PumpMessages();
    EXPECT_TRUE(ApplicationMinimized());
    Application().Restore();
    PumpMessages();
    EXPECT_FALSE(ApplicationMinimized());
}

// The copy shows the parent's colour, and the part of an earlier sibling
// that lies under the control; a later sibling is above it and stays out.
TEST_F(XcWindowRoutinesTest, ACopyOfTheParentImageShowsItsFillAndTheSiblingsBeneath) {
    TForm* form = ShownForm({100, 100, 300, 200});
    // All positions are in the panel's coordinates. The control covers x 30 to 69 and y 15 to 34,
    // the red sibling x 10 to 49 and y 10 to 29, the blue one x 60 to 99 and y 15 to 34. The order
    // of creation and parenting makes red the lowest and blue the topmost.
    auto* panel = new TTestPanel(form);
    panel->SetBounds(0, 0, 200, 100);
    panel->SetColor(clYellow);
    panel->SetParent(form);
    auto* beneath = new TTestGraphic(panel);
    beneath->SetBounds(10, 10, 40, 20); // red
    beneath->SetParent(panel);
    auto* control = new TTestGraphic(panel);
    control->SetBounds(30, 15, 40, 20);
    control->SetParent(panel);
    auto* above = new TTestGraphic(panel);
    above->fill = clBlue;
    above->SetBounds(60, 15, 40, 20);
    above->SetParent(panel);

    // The DIB has the control's size, so its pixel (x, y) stands for panel pixel (30 + x, 15 + y).
    TDibDc dib(40, 20);
    TCanvas canvas;
    canvas.SetHandle(dib.dc);
    CopyParentImage(control, &canvas);
    canvas.SetHandle(nullptr);
    const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
    // Red ends at panel pixel (49, 29), which is (19, 14) in the copy. Column 20 and row 15 are
    // therefore the first ones that show the panel. Blue would begin at column 30, so (35, 10)
    // lies inside it and must still be yellow.
    EXPECT_EQ(dib.At(0, 0), red);
    EXPECT_EQ(dib.At(19, 14), red) << "the sibling's last pixel";
    EXPECT_EQ(dib.At(20, 0), yellow);
    EXPECT_EQ(dib.At(0, 15), yellow);
    EXPECT_EQ(dib.At(35, 10), yellow) << "the sibling above is not part of the copy";
    // The copy must leave no paint-copy state behind on the parent or on the sibling it painted,
    // or their later painting would run as if for a copy.
    EXPECT_FALSE(panel->ControlState().Contains(csPaintCopy));
    EXPECT_FALSE(beneath->ControlState().Contains(csPaintCopy));

    // The form owns this graphic but is not its parent, as SetParent is not called. Neither this
    // control nor a null one has a parent image, and the canvas has no DC by now; the test asks
    // only that both calls return.
    auto* orphan = new TTestGraphic(form);
    CopyParentImage(orphan, &canvas);
    CopyParentImage(nullptr, &canvas);
}

// A 6 x 6 fuchsia bitmap with a black 2 x 2 square at (2, 2); monochrome: white with the square black.
std::unique_ptr<TBitmap> XcSquareSource(bool monochrome) {
    auto source = std::make_unique<TBitmap>();
    source->SetSize(6, 6);
    source->SetMonochrome(monochrome);
    source->Canvas()->Brush()->SetColor(monochrome ? clWhite : clFuchsia);
    source->Canvas()->FillRect({0, 0, 6, 6});
    source->Canvas()->Brush()->SetColor(clBlack);
    // The right and bottom edges are exclusive: {2, 2, 4, 4} fills columns and rows 2 and 3.
    source->Canvas()->FillRect({2, 2, 4, 4});
    return source;
}

// Rows of a canvas area as characters: 's' shadow, 'h' highlight, '.' back, '?' other.
std::vector<std::string> XcEmbossRows(TCanvas* canvas, TRect area, TColor shadow, TColor highlight, TColor back) {
    std::vector<std::string> rows;
    for (int y = area.Top; y < area.Bottom; ++y) {
        std::string row;
        for (int x = area.Left; x < area.Right; ++x) {
            // Both sides go through ColorToRGB because system colours such as clBtnShadow are not
            // RGB values themselves. When two of the given colours are equal the earlier test
            // wins, so a case needs three distinct colours to tell the letters apart.
            const COLORREF pixel = ColorToRGB(canvas->Pixel(x, y));
            row += pixel == ColorToRGB(shadow) ? 's' : pixel == ColorToRGB(highlight) ? 'h'
                   : pixel == ColorToRGB(back) ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The shadow square covers (2, 2) to (3, 3) and the highlight (3, 3) to (4, 4). At the shared
// pixel (3, 3) the shadow wins, which makes row 3 "..ssh." and row 4 "...hh.".
const std::vector<std::string> kXcEmbossedSquare{"......", "......", "..ss..", "..ssh.", "...hh.", "......"};
const std::vector<std::string> kXcShadowSquare{"......", "......", "..ss..", "..ss..", "......", "......"};

TEST(XcEmbossedBitmapTest, TheShapeIsShadowWithAHighlightOnePixelRightAndDownOnTheBackColour) {
    using TMaker = std::function<std::unique_ptr<TBitmap>(TBitmap*)>;
    struct Case {
        const char* name;
        bool monochrome;
        TMaker make;
        TColor shadow, highlight, back;
        // A reference is enough here, as the pictures are constants at namespace scope and outlive
        // the table.
        const std::vector<std::string>& rows;
    } const cases[] = {
        {"plain", false, [](TBitmap* s) { return CreateEmbossedBitmap(s, clFuchsia); }, clBtnShadow, clBtnHighlight,
         clFuchsia, kXcEmbossedSquare},
        {"standard", false, [](TBitmap* s) { return CreateStandardEmbossedBitmap(s, clFuchsia); }, clBtnShadow,
         clBtnHighlight, clBtnFace, kXcEmbossedSquare},
        {"chosen colours", false,
         [](TBitmap* s) { return CreateEmbossedBitmapEx(s, clFuchsia, clYellow, true, clRed, clLime); }, clRed,
         clLime, clYellow, kXcEmbossedSquare},
        {"without highlight", false,
         [](TBitmap* s) { return CreateEmbossedBitmapEx(s, clFuchsia, clYellow, false, clRed, clLime); }, clRed,
         clLime, clYellow, kXcShadowSquare},
        {"monochrome", true,
         [](TBitmap* s) { return CreateEmbossedBitmapEx(s, clFuchsia, clYellow, true, clRed, clLime); }, clRed,
         clLime, clYellow, kXcEmbossedSquare},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TBitmap> source = XcSquareSource(c.monochrome);
        const std::unique_ptr<TBitmap> embossed = c.make(source.get());
        // The sizes are asserted first, since the picture below is read over a fixed 6 x 6 area.
        ASSERT_EQ(embossed->Width(), 6);
        ASSERT_EQ(embossed->Height(), 6);
        EXPECT_EQ(XcEmbossRows(embossed->Canvas(), {0, 0, 6, 6}, c.shadow, c.highlight, c.back), c.rows) << c.name;
    }
}

TEST(XcEmbossedBitmapTest, AnEmbossedListImageStampsItsMaskAndLeavesTheRest) {
    TImageList images(nullptr);
    images.SetSize(6, 6);
    // The source bitmap is a temporary that dies at the end of this statement, so the list cannot
    // rely on it later. Its picture becomes image 0, with fuchsia as the transparent colour.
    images.AddMasked(XcSquareSource(false).get(), clFuchsia);
    struct Case {
        bool withHighlight;
        const std::vector<std::string>& rows;
    } const cases[] = {{true, kXcEmbossedSquare}, {false, kXcShadowSquare}};
    for (const Case& c : cases) {
        TBitmap target;
        target.SetSize(10, 10);
        target.Canvas()->Brush()->SetColor(clYellow);
        target.Canvas()->FillRect({0, 0, 10, 10});
        // Drawn at (2, 3), the 6 x 6 image fills the area {2, 3, 8, 9} read below. A '.' there is
        // a yellow target pixel that the stamp left alone.
        DrawImageEmbossed(&images, target.Canvas(), 2, 3, 0, clRed, clLime, c.withHighlight);
        EXPECT_EQ(XcEmbossRows(target.Canvas(), {2, 3, 8, 9}, clRed, clLime, clYellow), c.rows) << c.withHighlight;
        // Drawing with the shadow and highlight colours must not leave the caller's brush changed.
        EXPECT_EQ(target.Canvas()->Brush()->Color(), clYellow);
    }
}

TEST(XcObjectInstanceTest, AnInstanceHandsTheMessageToTheMethodAndAnswersItsResult) {
    TMessage seen{};
    WNDPROC instance = NewObjectInstance([&](TMessage& m) {
        // The copy is taken before Result is set, so seen holds the message as it arrived; 42
        // comes back only as the return value of the call.
        seen = m;
        m.Result = 42;
    });
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(CallWindowProcW(instance, nullptr, WM_USER + 5, 7, 9), 42);
    EXPECT_EQ(seen.Msg, UINT(WM_USER + 5));
    EXPECT_EQ(seen.WParam, WPARAM(7));
    EXPECT_EQ(seen.LParam, LPARAM(9));
    // The instance must not be called after this. Disposing of null is allowed and does nothing
    // the test could notice.
    DisposeObjectInstance(instance);
    DisposeObjectInstance(nullptr);
}

TEST(XcDragCursorsTest, TheLibrarysDragNumbersTakeTheFrameworksDragShapes) {
    TScreen& screen = Screen();
    // The two numbers get different shapes, so an alias that took the single-drag cursor instead
    // of the multi-drag one would show up.
    screen.SetCursors(crDrag, LoadCursorW(nullptr, IDC_DRAGMOVE));
    screen.SetCursors(crMultiDrag, LoadCursorW(nullptr, IDC_DRAGCOPY));
    AliasDragCursors();
    for (TCursor alias : {crXcMultiDrag, crXcMultiDragLink, crXcMultiDragCopy})
        EXPECT_EQ(screen.Cursors(alias), screen.Cursors(crMultiDrag)) << alias;
    EXPECT_EQ(screen.Cursors(crXcDrag), screen.Cursors(crDrag));
    // The reference screen must not be used after this call.
    FreeScreen();
}

} // namespace
