// The drag picture: the strips of a small move, the alpha channel, moves and
// their constraint, what a small, a large and a forced move sample from the
// screen, the saved background repainted from the tree, and a column dragged
// in the header showing its picture above the form until the drop.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "TreePaintFixture.h"
#include "platform/ui/Brush.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/gdi/DeviceContext.h"
#include "platform/win/window/Windows.h"
#include "treeview/DragImage.h"
#include "treeview/TreeDrawing.h"
#include "treeview/ViewTreeHeader.h"

namespace {

std::unique_ptr<TBitmap> SolidPicture(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(TRect{0, 0, width, height});
    return bitmap;
}

// Colour goes straight onto the window's device context, so no WM_PAINT is involved and nothing is
// invalidated. The colour lasts until the window next paints itself, which is why callers flush
// pending paints first.
void FillWindow(HWND window, const RECT& r, COLORREF color) {
    const HDC dc = GetDC(window);
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(ToGdiObject(brush));
    ReleaseDC(window, dc);
}

// Reads from the screen's device context rather than from a window, so X and Y are screen
// coordinates and whatever lies on top at that point is what comes back. That is how the tests see
// the picture above the form.
COLORREF ScreenPixel(int x, int y) {
    const HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return pixel;
}

// Writes client area R of Window onto the screen as the window shows it, which
// leaves the overlay there empty.
void ShowWindowUnderOverlay(HWND window, const RECT& r) {
    POINT topLeft{r.left, r.top};
    // The screen context is addressed in screen coordinates and the window's own in client
    // coordinates, so the target corner is converted while the source corner stays R's left and
    // top.
    ClientToScreen(window, &topLeft);
    const HDC screen = GetDC(nullptr);
    const HDC dc = GetDC(window);
    BitBlt(screen, topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top, dc, r.left, r.top, SRCCOPY);
    ReleaseDC(window, dc);
    ReleaseDC(nullptr, screen);
}

// A shown form filled blue, its client's top-left on the screen.
struct TScreenForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    POINT origin{0, 0};
    // The order matters: UpdateWindow carries out the form's pending paint before the blue fill,
    // since a paint arriving later would wipe the colour. ClientToScreen converts in place, so
    // starting from (0, 0) it leaves the client's top-left corner in screen coordinates.
    TScreenForm() {
        form->SetBounds(40, 40, 300, 200);
        form->Show();
        UpdateWindow(form->Handle());
        FillWindow(form->Handle(), RECT{0, 0, 300, 200}, RGB(0, 0, 255));
        ClientToScreen(form->Handle(), &origin);
    }
};

} // namespace

// The pair (dx, dy) is the shift of the saved contents inside the 40 x 20 buffer. For (3, 5) the
// kept part is columns 0..37 and rows 0..15, which lands on 3..40 and 5..20. The Sample strips
// tile what the shifted part leaves uncovered, 3 columns on the left and 5 rows on top, and the
// Draw strips tile what drops out on the right and at the bottom. The two strips of a pair do not
// overlap, so no corner is handled twice.
TEST(DragImage, ScrollRectsOfTheEightDirections) {
    struct Case {
        int dx, dy;
        TDragScrollRects expected;
    };
    constexpr int W = 40, H = 20;
    // Scroll is written by its edges (left, top, right, bottom), unlike the strips. For (0, -5) it
    // is {0, 5, 40, 20}, rows 5 to 20. A horizontal move uses the first strip of each pair and a
    // vertical one the second, with an empty rectangle for the other. In the (-3, 5) case Scroll
    // keeps the full height, so its shifted rows 5..25 overrun the buffer and rely on Clip.
    const TRect clip{0, 0, W, H}, none{};
    // Strips as (x, y, width, height); p = 3, q = 5.
    const Case cases[] = {
        {0, 5, {{0, 0, 40, 15}, clip, none, {0, 0, 40, 5}, none, {0, 15, 40, 5}}},
        {0, -5, {{0, 5, 40, 20}, clip, none, {0, 15, 40, 5}, none, {0, 0, 40, 5}}},
        {-3, 0, {{3, 0, 40, 20}, clip, {37, 0, 3, 20}, none, {0, 0, 3, 20}, none}},
        {3, 0, {{0, 0, 37, 20}, clip, {0, 0, 3, 20}, none, {37, 0, 3, 20}, none}},
        {-3, 5, {{3, 0, 40, 20}, clip, {0, 0, 37, 5}, {37, 0, 3, 20}, {0, 0, 3, 20}, {3, 15, 37, 5}}},
        {-3, -5, {{3, 5, 40, 20}, clip, {0, 15, 37, 5}, {37, 0, 3, 20}, {0, 0, 3, 20}, {3, 0, 37, 5}}},
        {3, 5, {{0, 0, 37, 15}, clip, {0, 0, 3, 20}, {3, 0, 37, 5}, {0, 15, 37, 5}, {37, 0, 3, 20}}},
        {3, -5, {{0, 5, 37, 20}, clip, {0, 0, 3, 20}, {3, 15, 37, 5}, {0, 0, 37, 5}, {37, 0, 3, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        const TDragScrollRects r = ComputeDragScrollRects(W, H, c.dx, c.dy);
        EXPECT_EQ(r.Scroll, c.expected.Scroll);
        EXPECT_EQ(r.Clip, c.expected.Clip);
        EXPECT_EQ(r.Sample1, c.expected.Sample1);
        EXPECT_EQ(r.Sample2, c.expected.Sample2);
        EXPECT_EQ(r.Draw1, c.expected.Draw1);
        EXPECT_EQ(r.Draw2, c.expected.Draw2);
    }
}

// The expected values follow 255 * e^(-8d), rounded, where d is the distance from the centre
// divided by the longer side. 8 pixels give d = 0.125 and 94, 16 pixels give 35, and 32 pixels
// give 5.
TEST(DragImage, AlphaFadesFromTheCentreAndTheKeyColourIsTransparent) {
    TBaseViewTree tree(nullptr);
    TVTDragImage image(&tree);
    image.KeyColor = clRed;
    auto source = SolidPicture(64, 64, clBlack);
    source->Canvas()->Brush()->SetColor(clRed);
    // A single key-coloured pixel, 8 below the centre. By distance alone it would get 94 like (40,
    // 32), so an alpha of 0 there can come only from the key colour.
    source->Canvas()->FillRect(TRect{32, 40, 33, 41});
    auto picture = SolidPicture(64, 64, clBlack);
    image.BuildAlphaChannel(source.get(), picture.get());
    const TDcBitmapBits bits = DcBitmapBits(picture->Canvas()->Handle());
    // Alpha is the top byte of a 32-bit pixel, so the shift by 24 leaves a value from 0 to 255.
    // This relies on the picture having been made as pf32bit.
    const auto alphaAt = [&](int x, int y) { return ScanLineAddress(bits.Bits, bits.Width, bits.Height, y)[x] >> 24; };
    struct Case {
        int x, y;
        uint32_t alpha;
    };
    // The longer side is 64: 8 pixels from the centre are 0.125 of it.
    for (const Case& c : {Case{32, 32, 255}, Case{40, 32, 94}, Case{48, 32, 35}, Case{0, 32, 5}, Case{32, 40, 0}})
        EXPECT_EQ(alphaAt(c.x, c.y), c.alpha) << c.x << "," << c.y;
}

// MoveTo returns true when the picture has to move or when the move is forced. The second point
// given to PrepareImage is the reference for the first comparison, so repeating (110, 105) counts
// as no move until the force flag is set.
TEST(DragImage, MovesAnswerWhetherTheyMovedAndFollowTheConstraint) {
    TBaseViewTree tree(nullptr);
    TVTDragImage image(&tree);
    EXPECT_EQ(image.ImageRect(), TRect{});
    image.EndImage(); // never prepared: nothing happens
    EXPECT_FALSE(image.IsPrepared());

    auto picture = SolidPicture(20, 10, clBlack);
    image.PrepareImage(picture.get(), TPoint{100, 100}, TPoint{110, 105});
    EXPECT_FALSE(image.IsShown()); // prepared pictures start hidden
    EXPECT_EQ(image.ImageRect(), TRect{});
    EXPECT_FALSE(image.MoveTo(TPoint{110, 105}, false));
    EXPECT_TRUE(image.MoveTo(TPoint{110, 105}, true));
    // With this constraint a change in y alone is ignored: going from (110, 105) to (110, 140) is
    // no move, while one pixel in x is. MovesWith must give the same answer as MoveTo for the same
    // point.
    image.MoveConstraint = 1;
    EXPECT_FALSE(image.MoveTo(TPoint{110, 140}, false));
    EXPECT_FALSE(image.MovesWith(TPoint{110, 140}));
    EXPECT_TRUE(image.MoveTo(TPoint{111, 140}, false));
    image.EndImage();
}

// The picture is 20 pixels wide. Moved by 1, it still overlaps its old place by 19 columns, whose
// saved blue is kept, so the middle at offset 10 comes back blue. Moved by 25, it shares nothing
// with the old place, the background is sampled afresh, and the middle comes back red.
TEST(DragImage, ASmallMoveSamplesOnlyTheNewStripALargeOneTheWholePicture) {
    struct Case {
        const char* name;
        int dx;
        // The form turned red under the picture; blue is the background saved before.
        COLORREF middleAfterHide;
    };
    for (const Case& c : {Case{"small", 1, RGB(0, 0, 255)}, Case{"large", 25, RGB(255, 0, 0)}}) {
        SCOPED_TRACE(c.name);
        TScreenForm screen;
        TBaseViewTree tree(nullptr);
        TVTDragImage image(&tree);
        // Full opacity lets the probe at the middle expect pure black, with no blue from the form
        // mixed in.
        image.BlendAlpha = 255;
        auto picture = SolidPicture(20, 10, clBlack);
        const TPoint at{screen.origin.x + 50, screen.origin.y + 50};
        image.PrepareImage(picture.get(), at, at);
        image.ShowImage();
        EXPECT_EQ(ScreenPixel(at.X + 10, at.Y + 5), RGB(0, 0, 0)); // the picture above the form
        FillWindow(screen.form->Handle(), RECT{0, 0, 300, 200}, RGB(255, 0, 0));
        EXPECT_TRUE(image.MoveTo(TPoint{at.X + c.dx, at.Y}, false));
        EXPECT_EQ(image.ImageRect(), (TRect{at.X + c.dx, at.Y, at.X + c.dx + 20, at.Y + 10}));
        image.HideImage();
        EXPECT_EQ(ScreenPixel(at.X + c.dx + 10, at.Y + 5), c.middleAfterHide);
        image.EndImage();
    }
}

// The point does not change, so it is the force flag that makes MoveTo act. Afterwards the tree's
// update region must be empty, which shows that its pending paint was carried out during the move.
TEST(DragImage, AForcedMoveLetsTheTreePaintFirst) {
    TPaintedTree<> t(3);
    t.form->Show();
    UpdateWindow(t.tree->Handle());
    TVTDragImage image(t.tree);
    auto picture = SolidPicture(20, 10, clBlack);
    const TPoint at = t.tree->ClientToScreen(TPoint{10, 10});
    image.PrepareImage(picture.get(), at, at);
    image.ShowImage();
    t.tree->Invalidate();
    RECT pending{};
    // Proves that a paint is really pending. Without this the check after the move could pass with
    // nothing having been painted.
    ASSERT_TRUE(GetUpdateRect(t.tree->Handle(), &pending, false));
    EXPECT_TRUE(image.MoveTo(at, true));
    EXPECT_FALSE(GetUpdateRect(t.tree->Handle(), &pending, false));
    image.EndImage();
}

TEST(DragImage, RefreshingTheBackgroundRepaintsTheTreeUnderThePictureWithinRAndTheRegion) {
    // A 40 x 40 picture over client (100, 20) .. (140, 60) of ten rows 18 high. After the
    // picture was shown, rows erase in colours of their own (the window is not repainted);
    // a refreshed part of the saved background shows them once the picture is hidden.
    const TColor rowColors[] = {clRed, clLime, clYellow, clAqua, clFuchsia, clTeal};
    struct TSample {
        int x, y; // client point under the picture
        TColor color;
    };
    // The expected colours come from the row under a sample: y 30 lies in row 1 (18..36, lime) and
    // y 50 in row 2 (36..54, yellow). Scrolled by -18 the same points fall in rows 2 and 3, yellow
    // and aqua. White means the sample lay outside R or the region, so the background saved at
    // ShowImage survived.
    struct Case {
        const char* name;
        TRect r;
        TRect region; // client coordinates; empty: none
        int offsetY;
        std::vector<TSample> samples;
    };
    const TRect client{0, 0, 200, 100};
    const Case cases[] = {
        {"the whole client", client, {}, 0, {{110, 30, clLime}, {130, 50, clYellow}}},
        {"rows 0 and 1 only", TRect{0, 0, 200, 36}, {}, 0, {{110, 30, clLime}, {130, 50, clWhite}}},
        {"within the region", client, TRect{100, 20, 120, 60}, 0,
         {{110, 30, clLime}, {110, 50, clYellow}, {130, 30, clWhite}}},
        {"scrolled by a row", client, {}, -18, {{110, 30, clYellow}, {130, 50, clAqua}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPaintedTree<> t(10);
        t.form->Show();
        // Scrolling and painting come before ShowImage, so the background it saves already shows
        // the tree at this offset.
        t.tree->ScrollToOffsetY(c.offsetY);
        UpdateWindow(t.tree->Handle());
        TVTDragImage image(t.tree);
        image.BlendAlpha = 255;
        auto picture = SolidPicture(40, 40, clBlack);
        const TPoint at = t.tree->ClientToScreen(TPoint{100, 20});
        image.PrepareImage(picture.get(), at, at);
        image.ShowImage();
        // Set after ShowImage on purpose: the saved background still has white rows, and a row
        // colour found later must come from RefreshBackground.
        t.tree->OnBeforeItemErase = [&](TBaseViewTree*, TCanvas*, PViewNode node, TRect, TColor& color,
                                        TItemEraseAction& action) {
            color = rowColors[node->index % std::size(rowColors)];
            action = eaColor;
        };
        HRGN region = nullptr;
        if (c.region.Width() > 0) {
            // The region is passed in screen coordinates although the table gives it in client
            // coordinates, as it does R.
            const TPoint topLeft = t.tree->ClientToScreen(TPoint{c.region.Left, c.region.Top});
            region = CreateRectRgn(topLeft.X, topLeft.Y, topLeft.X + c.region.Width(), topLeft.Y + c.region.Height());
        }
        image.RefreshBackground(t.tree, c.r, false, false, region);
        // The region still belongs to the test after the call, so it is deleted here.
        if (region) DeleteObject(ToGdiObject(region));
        image.HideImage();
        for (const TSample& sample : c.samples) {
            const TPoint p = t.tree->ClientToScreen(TPoint{sample.x, sample.y});
            EXPECT_EQ(ScreenPixel(p.X, p.Y), ColorToRGB(sample.color)) << sample.x << ", " << sample.y;
        }
        image.EndImage();
        t.tree->OnBeforeItemErase = {};
        // Hiding put the recoloured background on the screen. Copying the window's own pixels over
        // the picture's area keeps those colours out of the next case.
        ShowWindowUnderOverlay(t.tree->Handle(), RECT{100, 20, 140, 60});
    }
}

// The header lies above the client area, so its points have a negative y in client coordinates.
// The press at x = 10 fixes the grip: the first move past the threshold shows the picture at the
// column's own place, and later moves shift it by the distance from the press, 70 - 10 = 60.
TEST(DragImage, ADraggedColumnShowsItsPictureAboveTheFormUntilTheDrop) {
    TPaintedTree<> t(0);
    t.form->SetTop(100); // room above the client area for the header
    t.form->Show();
    TVTHeader* header = t.tree->Header();
    for (const char16_t* caption : {u"名称", u"大小", u"时长"}) header->Columns()->AddColumn(caption, 60);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});
    // WM_NCLBUTTONDOWN carries screen coordinates, while WM_MOUSEMOVE and WM_LBUTTONUP carry
    // client ones, hence the two helpers. The 16-bit casts keep the low word of a negative
    // coordinate such as -8, which reads back as -8 when taken as signed.
    const auto screen = [&](int x, int y) {
        const TPoint p = t.tree->ClientToScreen(TPoint{x, y});
        return LPARAM(MAKELONG(uint16_t(p.X), uint16_t(p.Y)));
    };
    const auto client = [](int x, int y) { return LPARAM(MAKELONG(uint16_t(x), uint16_t(y))); };
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, screen(10, -8));
    t.tree->Perform(WM_MOUSEMOVE, 0, client(40, -8)); // past the threshold: the picture at column 0's place
    TVTDragImage* image = header->DragImage();
    ASSERT_TRUE(image->IsShown());
    const TPoint origin = t.tree->ClientToScreen(TPoint{0, -header->Height()});
    EXPECT_EQ(image->ImageRect(), (TRect{origin.X, origin.Y, origin.X + 60, origin.Y + header->Height()}));
    t.tree->Perform(WM_MOUSEMOVE, 0, client(70, -8)); // 60 pixels right of the press
    EXPECT_EQ(image->ImageRect().Left, origin.X + 60);
    ASSERT_NE(ScreenOverlayWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(ScreenOverlayWindow()));

    t.tree->Perform(WM_LBUTTONUP, 0, client(150, -8));
    EXPECT_FALSE(image->IsShown());
    EXPECT_FALSE(IsWindowVisible(ScreenOverlayWindow()));
}

// Both moves go well below the header, to y 30 and 40, yet the picture's top must stay at the
// header's top while its left follows the mouse by 60. Escape ends the drag and hides the picture
// without a drop.
TEST(DragImage, RestrictedDraggingMovesThePictureHorizontallyOnly) {
    TPaintedTree<> t(0);
    t.form->SetTop(100);
    t.form->Show();
    TVTHeader* header = t.tree->Header();
    for (int i = 0; i < 3; ++i) header->Columns()->AddColumn(u"列", 60);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible, hoRestrictDrag});
    const TPoint down = t.tree->ClientToScreen(TPoint{10, -8});
    t.tree->Perform(WM_NCLBUTTONDOWN, HTBORDER, LPARAM(MAKELONG(uint16_t(down.X), uint16_t(down.Y))));
    t.tree->Perform(WM_MOUSEMOVE, 0, LPARAM(MAKELONG(uint16_t(40), uint16_t(30))));
    t.tree->Perform(WM_MOUSEMOVE, 0, LPARAM(MAKELONG(uint16_t(70), uint16_t(40))));
    const TPoint origin = t.tree->ClientToScreen(TPoint{0, -header->Height()});
    EXPECT_EQ(header->DragImage()->ImageRect().Top, origin.Y);
    EXPECT_EQ(header->DragImage()->ImageRect().Left, origin.X + 60);
    t.tree->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(header->DragImage()->IsShown());
}
