#include <gtest/gtest.h>

#include <memory>

#include "controls/XcDragCursors.h"
#include "controls/XcEmbossedBitmaps.h"
#include "controls/XcObjectInstances.h"
#include "controls/XcParentImage.h"
#include "controls/XcWindowState.h"
#include "platform/ui/Brush.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/DibFixture.h"
#include "platform/ui/StartedUiUnits.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"

namespace {

class XcWindowRoutinesTest : public FormTest {
protected:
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

    TDibDc dib(40, 20);
    TCanvas canvas;
    canvas.SetHandle(dib.dc);
    CopyParentImage(control, &canvas);
    canvas.SetHandle(nullptr);
    const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
    EXPECT_EQ(dib.At(0, 0), red);
    EXPECT_EQ(dib.At(19, 14), red) << "the sibling's last pixel";
    EXPECT_EQ(dib.At(20, 0), yellow);
    EXPECT_EQ(dib.At(0, 15), yellow);
    EXPECT_EQ(dib.At(35, 10), yellow) << "the sibling above is not part of the copy";
    EXPECT_FALSE(panel->ControlState().Contains(csPaintCopy));
    EXPECT_FALSE(beneath->ControlState().Contains(csPaintCopy));

    auto* orphan = new TTestGraphic(form);
    CopyParentImage(orphan, &canvas);
    CopyParentImage(nullptr, &canvas);
}

TEST(XcEmbossedBitmapTest, TheShapeIsShadowWithAHighlightOnePixelRightAndDown) {
    TBitmap source;
    source.SetSize(6, 6);
    source.Canvas()->Brush()->SetColor(clFuchsia);
    source.Canvas()->FillRect({0, 0, 6, 6});
    source.Canvas()->Brush()->SetColor(clBlack);
    source.Canvas()->FillRect({2, 2, 4, 4});
    const std::unique_ptr<TBitmap> embossed = CreateEmbossedBitmap(&source, clFuchsia);
    ASSERT_EQ(embossed->Width(), 6);
    ASSERT_EQ(embossed->Height(), 6);
    const char* const expected[] = {"......", "......", "..ss..", "..ssh.", "...hh.", "......"};
    for (int y = 0; y < 6; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) {
            const COLORREF pixel = ColorToRGB(embossed->Canvas()->Pixel(x, y));
            row += pixel == ColorToRGB(clBtnShadow) ? 's' : pixel == ColorToRGB(clBtnHighlight) ? 'h'
                   : pixel == ColorToRGB(clFuchsia)                                          ? '.'
                                                                                             : '?';
        }
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST(XcObjectInstanceTest, AnInstanceHandsTheMessageToTheMethodAndAnswersItsResult) {
    TMessage seen{};
    WNDPROC instance = NewObjectInstance([&](TMessage& m) {
        seen = m;
        m.Result = 42;
    });
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(CallWindowProcW(instance, nullptr, WM_USER + 5, 7, 9), 42);
    EXPECT_EQ(seen.Msg, UINT(WM_USER + 5));
    EXPECT_EQ(seen.WParam, WPARAM(7));
    EXPECT_EQ(seen.LParam, LPARAM(9));
    DisposeObjectInstance(instance);
    DisposeObjectInstance(nullptr);
}

TEST(XcDragCursorsTest, TheLibrarysDragNumbersTakeTheFrameworksDragShapes) {
    TScreen& screen = Screen();
    screen.SetCursors(crDrag, LoadCursorW(nullptr, IDC_DRAGMOVE));
    screen.SetCursors(crMultiDrag, LoadCursorW(nullptr, IDC_DRAGCOPY));
    AliasDragCursors();
    for (TCursor alias : {crXcMultiDrag, crXcMultiDragLink, crXcMultiDragCopy})
        EXPECT_EQ(screen.Cursors(alias), screen.Cursors(crMultiDrag)) << alias;
    EXPECT_EQ(screen.Cursors(crXcDrag), screen.Cursors(crDrag));
    FreeScreen();
}

} // namespace
