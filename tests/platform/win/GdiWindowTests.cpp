/*
 * Draws through client, window, paint and screen DCs and checks which pixels change, then checks
 * the classic frame painter on a plain bitmap. Window drawing is read back with SurfacePixel, in
 * coordinates of the top-level window's surface; the tests that draw on the screen use
 * ComposeDesktop, which works in screen coordinates and shows forms and the overlay window
 * together. The overlay carries the screen drawing: it is expected to be visible while some of
 * that drawing still shows, and hidden once the drawing has been restored, inverted back or
 * painted over.
 */
#include "GdiFixture.h"
#include "WindowFixture.h"

#include "platform/win/gdi/ClassicFramePainter.h"
#include "platform/win/gdi/DeviceContext.h"
#include "platform/win/paint/Composite.h"
#include "platform/win/system/SystemColors.h"

namespace {

class WindowDcTest : public WindowTest {};

// Drops the high byte, so the tests compare 0xRRGGBB whatever alpha the surface holds.
uint32_t SurfacePixel(HWND top, int x, int y) { return WindowSurface(top)->Pixel(x, y) & 0xFFFFFF; }

// FillRect takes the brush without selecting it, so the brush can be deleted at once and the
// object counts end where they began.
void Fill(HDC dc, const RECT& r, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(ToGdiObject(brush));
}

TEST_F(WindowDcTest, ClientDcDrawsAtTheChildsPlaceClippedByItsParent) {
    const HWND top = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 40});
    const HWND child = Create(WS_CHILD | WS_VISIBLE, RECT{30, 10, 50, 20}, top);
    const HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), child);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 10, 10})); // the parent ends at 40
    // Far larger than the visible part, so that only the clip can stop it. The pixels just left of
    // the child (29) and just below it (20) must stay 0.
    Fill(dc, RECT{0, 0, 100, 100}, RGB(255, 0, 0));
    EXPECT_EQ(SurfacePixel(top, 30, 10), 0xFF0000u);
    EXPECT_EQ(SurfacePixel(top, 39, 19), 0xFF0000u);
    EXPECT_EQ(SurfacePixel(top, 29, 10), 0u);
    EXPECT_EQ(SurfacePixel(top, 30, 20), 0u);
    // The DC counts from the child's corner: its (1, 1) is (31, 11) on the surface.
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
    // Counted while the DC is still held, so that the release must bring the number down by
    // exactly one.
    const size_t dcs = GdiLiveObjects(OBJ_DC);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(GdiLiveObjects(OBJ_DC), dcs - 1);
}

TEST_F(WindowDcTest, DcFlagsChooseWhatSiblingsAndChildrenHide) {
    // A child with a sibling above it at its right half and a grandchild at its left edge.
    const HWND top = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 40, 20});
    const HWND child = Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 10}, top);
    Create(WS_CHILD | WS_VISIBLE, RECT{10, 0, 30, 10}, top); // created later: above the child
    Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 5, 10}, child);
    // Each row gives the flags and which of the two overlapping windows they cut out of the
    // child's DC.
    struct {
        DWORD flags;
        bool siblingHidden, grandchildHidden;
    } const cases[] = {
        {0, false, false},
        {DCX_CLIPSIBLINGS, true, false},
        {DCX_CLIPCHILDREN, false, true},
        {DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN, true, true},
    };
    for (const auto& c : cases) {
        const HDC dc = GetDCEx(child, nullptr, c.flags);
        // The child covers x 0 to 20. Point 15 lies under the sibling (10 to 30), 2 under the
        // grandchild (0 to 5), and 7 under neither, so it is visible whatever the flags.
        EXPECT_EQ(PtVisible(dc, 15, 5), !c.siblingHidden) << c.flags;
        EXPECT_EQ(PtVisible(dc, 2, 5), !c.grandchildHidden) << c.flags;
        EXPECT_TRUE(PtVisible(dc, 7, 5)) << c.flags;
        EXPECT_FALSE(PtVisible(dc, 25, 5)) << c.flags; // outside the child
        ReleaseDC(child, dc);
    }
    // DCX_PARENTCLIP: the parent's client area, reaching past the child.
    const HDC parentClip = GetDCEx(child, nullptr, DCX_PARENTCLIP);
    // Point 25 is past the child's right edge at 20 but inside the parent's 40. The sibling covers
    // it too and takes nothing away here.
    EXPECT_TRUE(PtVisible(parentClip, 25, 5));
    ReleaseDC(child, parentClip);
}

TEST_F(WindowDcTest, WindowDcWithARegionFromTheFrameDrawsOnlyInsideIt) {
    const HWND top = Create(WS_POPUP | WS_VISIBLE, RECT{100, 100, 130, 130});
    // The region is in screen coordinates. With the window at (100, 100) it leaves columns 0 to 9
    // and rows 0 to 4 of the window DC.
    const HRGN screenArea = CreateRectRgn(100, 100, 110, 105);
    const HDC dc = GetDCEx(top, screenArea, DCX_WINDOW | DCX_INTERSECTRGN);
    Fill(dc, RECT{0, 0, 30, 30}, RGB(0, 0, 255));
    EXPECT_EQ(SurfacePixel(top, 9, 4), 0x0000FFu);
    EXPECT_EQ(SurfacePixel(top, 10, 4), 0u);
    EXPECT_EQ(SurfacePixel(top, 9, 5), 0u);
    ReleaseDC(top, dc);
    DeleteObject(ToGdiObject(screenArea));
}

TEST_F(WindowDcTest, PaintDcDrawsOnlyInTheUpdateRegion) {
    const HWND top = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20});
    // Settles the painting due from creation first, so that the update region below is the invalid
    // rectangle alone.
    UpdateWindow(top);
    Answer(top, WM_PAINT, [top](WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(top, &ps);
        // Asks for the whole window; the DC's clip is what must hold it to the invalid part.
        Fill(dc, RECT{0, 0, 20, 20}, RGB(0, 255, 0));
        SaveDC(dc); // state kept with the DC and freed by EndPaint
        EndPaint(top, &ps);
        return 0;
    });
    const RECT invalid{5, 5, 8, 8};
    InvalidateRect(top, &invalid, FALSE);
    // UpdateWindow sends WM_PAINT before it returns, so the surface can be checked straight away.
    // The rectangle 5 to 8 paints 5, 6 and 7.
    UpdateWindow(top);
    EXPECT_EQ(SurfacePixel(top, 5, 5), 0x00FF00u);
    EXPECT_EQ(SurfacePixel(top, 7, 7), 0x00FF00u);
    EXPECT_EQ(SurfacePixel(top, 8, 8), 0u);
    EXPECT_EQ(SurfacePixel(top, 4, 5), 0u);
}

TEST_F(WindowDcTest, EachPaintDcStartsFreshWhateverThePreviousPaintLeftInIt) {
    const HWND top = Create(WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20});
    UpdateWindow(top);
    // A new DC starts with the stock black pen, black text and no saved state; the handler
    // compares each paint with these.
    const HPEN stockPen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
    HPEN pen = nullptr;
    int paints = 0;
    Answer(top, WM_PAINT, [&](WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(top, &ps);
        ++paints;
        EXPECT_EQ(HPEN(GetCurrentObject(dc, OBJ_PEN)), stockPen) << "paint " << paints;
        EXPECT_EQ(GetTextColor(dc), 0u) << "paint " << paints;
        EXPECT_FALSE(RestoreDC(dc, -1)) << "no saved state in paint " << paints;
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        // The clip must equal this paint's own rectangle. The 1 by 1 clip left by the paint before
        // would not even touch (2, 3)-(12, 14).
        EXPECT_EQ(box, ps.rcPaint) << "paint " << paints;
        // Left behind: a saved state, a pen deleted while selected, a colour and a clip.
        SaveDC(dc);
        pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        SelectObject(dc, ToGdiObject(pen));
        DeleteObject(ToGdiObject(pen));
        SetTextColor(dc, RGB(1, 2, 3));
        IntersectClipRect(dc, 0, 0, 1, 1);
        EndPaint(top, &ps);
        // Type 0 means the handle no longer names an object. The pen was deleted while selected,
        // so it may last until EndPaint but no longer.
        EXPECT_EQ(GetObjectType(ToGdiObject(pen)), 0u) << "the pen goes with the DC";
        return 0;
    });
    for (const RECT& invalid : {RECT{5, 5, 8, 8}, RECT{2, 3, 12, 14}}) {
        InvalidateRect(top, &invalid, FALSE);
        UpdateWindow(top);
    }
    // One paint for each invalidation; the UpdateWindow at the top ran before the handler was in
    // place.
    EXPECT_EQ(paints, 2);
}

TEST_F(WindowDcTest, DrawingOnTheScreenShowsAboveTheFormsUntilTheBackgroundComesBack) {
    const HWND form = Create(WS_POPUP | WS_VISIBLE, RECT{50, 50, 300, 300});
    const HDC formDc = GetDC(form);
    Fill(formDc, RECT{0, 0, 250, 250}, RGB(0, 0, 255));
    ReleaseDC(form, formDc);

    const HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // Reading the screen gives what the forms show: (120, 120) is the form's own (70, 70).
    EXPECT_EQ(GetPixel(screen, 120, 120), RGB(0, 0, 255));
    // Keeps the background under the square, as a program does that draws on the screen and cleans
    // up after itself.
    TCanvas saved(10, 10);
    ASSERT_TRUE(BitBlt(saved.dc, 0, 0, 10, 10, screen, 100, 100, SRCCOPY));
    EXPECT_EQ(saved.At(0, 0) & 0xFFFFFF, 0x0000FFu);

    Fill(screen, RECT{100, 100, 110, 110}, RGB(255, 0, 0));
    const HWND overlay = ScreenOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(IsWindowVisible(overlay));
    // Alpha for each pixel lets the forms show wherever nothing has been drawn on the overlay.
    EXPECT_TRUE(TopLevelStateOf(overlay).perPixelAlpha);
    // Topmost keeps it above the forms, and transparent together with layered lets the mouse
    // through to the windows below.
    EXPECT_EQ(GetWindowLongPtrW(overlay, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED),
              LONG_PTR(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED));
    // One pixel more than the square on each side, so the blue border around it can be checked as
    // well.
    const TDesktopImage shown = ComposeDesktop(RECT{99, 99, 111, 111});
    EXPECT_EQ(shown.Pixel(100, 100), 0xFFFF0000u);
    EXPECT_EQ(shown.Pixel(109, 109), 0xFFFF0000u);
    EXPECT_EQ(shown.Pixel(99, 99), 0xFF0000FFu);
    EXPECT_EQ(shown.Pixel(110, 110), 0xFF0000FFu);
    // Reading the screen DC includes what was drawn through it, not just the forms.
    EXPECT_EQ(GetPixel(screen, 105, 105), RGB(255, 0, 0));

    // Once the saved pixels are back, the screen looks as the forms alone make it, and the overlay
    // has nothing left to show.
    ASSERT_TRUE(BitBlt(screen, 100, 100, 10, 10, saved.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(IsWindowVisible(overlay));
    EXPECT_EQ(ComposeDesktop(RECT{100, 100, 101, 101}).Pixel(100, 100), 0xFF0000FFu);
    ReleaseDC(nullptr, screen);
}

// As on a screen, a window painting over what was drawn on the screen
// overwrites it; elsewhere the drawing stays above the forms.
TEST_F(WindowDcTest, AWindowPaintingOverAScreenDrawingOverwritesIt) {
    const HWND form = Create(WS_POPUP | WS_VISIBLE, RECT{50, 50, 300, 300});
    const HDC screen = GetDC(nullptr);
    Fill(screen, RECT{100, 100, 110, 110}, RGB(255, 0, 0));
    // Two squares apart from each other, so that covering the first can be told from clearing the
    // whole overlay.
    Fill(screen, RECT{200, 200, 210, 210}, RGB(255, 0, 0));
    const HWND overlay = ScreenOverlayWindow();
    ASSERT_TRUE(overlay && IsWindowVisible(overlay));

    const HDC formDc = GetDC(form);
    Fill(formDc, RECT{40, 40, 70, 70}, RGB(0, 255, 0)); // the screen's 90 .. 120
    ReleaseDC(form, formDc);
    EXPECT_EQ(ComposeDesktop(RECT{105, 105, 106, 106}).Pixel(105, 105), 0xFF00FF00u);
    EXPECT_EQ(ComposeDesktop(RECT{205, 205, 206, 206}).Pixel(205, 205), 0xFFFF0000u);
    EXPECT_TRUE(IsWindowVisible(overlay));

    const HDC again = GetDC(form);
    // With the form at 50 this is 195 to 215 on the screen, all of the second square.
    Fill(again, RECT{145, 145, 165, 165}, RGB(0, 255, 0));
    ReleaseDC(form, again);
    EXPECT_FALSE(IsWindowVisible(overlay)); // nothing drawn on the screen shows any more
    EXPECT_EQ(ComposeDesktop(RECT{205, 205, 206, 206}).Pixel(205, 205), 0xFF00FF00u);
    ReleaseDC(nullptr, screen);
}

// A rubber band: R2_NOT lines on the desktop window's DC invert what the
// screen shows, over a form and over no window alike; drawn again they vanish.
TEST_F(WindowDcTest, NotModeLinesOnTheDesktopDcInvertTheScreenAndDrawnTwiceVanish) {
    const HWND form = Create(WS_POPUP | WS_VISIBLE, RECT{50, 50, 300, 300});
    const HDC formDc = GetDC(form);
    Fill(formDc, RECT{0, 0, 250, 250}, RGB(0, 0, 255));
    ReleaseDC(form, formDc);

    const HDC screen = GetWindowDC(GetDesktopWindow());
    ASSERT_NE(screen, nullptr);
    // SetROP2 answers the mode it replaces, here the default of a new DC.
    EXPECT_EQ(SetROP2(screen, R2_NOT), R2_COPYPEN);
    // The rectangle straddles the form's right edge at 300. Polyline does not close a figure, so
    // the first point is repeated at the end.
    const POINT band[] = {{250, 100}, {350, 100}, {350, 150}, {250, 150}, {250, 100}};
    ASSERT_TRUE(Polyline(screen, band, 5));
    const HWND overlay = ScreenOverlayWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(IsWindowVisible(overlay));
    const TDesktopImage shown = ComposeDesktop(RECT{240, 90, 360, 160});
    EXPECT_EQ(shown.Pixel(260, 100), 0xFFFFFF00u); // blue inverted
    EXPECT_EQ(shown.Pixel(320, 150), 0xFFFFFFFFu); // no window: black inverted
    EXPECT_EQ(shown.Pixel(250, 120), 0xFFFFFF00u);
    EXPECT_EQ(shown.Pixel(260, 120), 0xFF0000FFu); // inside the band
    // Inside the band and beyond the form nothing was drawn, so even the alpha is 0.
    EXPECT_EQ(shown.Pixel(320, 120), 0u);

    // Inverting twice gives the old value back: 0x0000FF, 0xFFFF00, 0x0000FF.
    ASSERT_TRUE(Polyline(screen, band, 5));
    EXPECT_FALSE(IsWindowVisible(overlay));
    const TDesktopImage after = ComposeDesktop(RECT{240, 90, 360, 160});
    EXPECT_EQ(after.Pixel(260, 100), 0xFF0000FFu);
    EXPECT_EQ(after.Pixel(320, 150), 0u);

    // Moved: the old band erased and the new one drawn leave only the new one.
    SetROP2(screen, R2_XORPEN);
    // XOR with white flips all the colour bits, so it acts like R2_NOT: 0x0000FF becomes 0xFFFF00
    // and a second pass restores it.
    const HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    const HGDIOBJ oldPen = SelectObject(screen, ToGdiObject(white));
    ASSERT_TRUE(Polyline(screen, band, 5));
    ASSERT_TRUE(Polyline(screen, band, 5));
    const POINT moved[] = {{200, 200}, {220, 200}};
    ASSERT_TRUE(Polyline(screen, moved, 2));
    EXPECT_EQ(ComposeDesktop(RECT{260, 100, 261, 101}).Pixel(260, 100), 0xFF0000FFu);
    EXPECT_EQ(ComposeDesktop(RECT{210, 200, 211, 201}).Pixel(210, 200), 0xFFFFFF00u);
    ASSERT_TRUE(Polyline(screen, moved, 2));
    EXPECT_FALSE(IsWindowVisible(overlay));
    // The pen must leave the DC before it is deleted.
    SelectObject(screen, oldPen);
    DeleteObject(ToGdiObject(white));
    ReleaseDC(GetDesktopWindow(), screen);
}

TEST_F(WindowDcTest, ClassicFramePainterDrawsEdgeScrollBarsAndSizeBox) {
    TCanvas canvas(80, 80);
    // The value 1 marks pixels the painter leaves alone; the client area must still hold it
    // afterwards.
    canvas.Fill(1);
    // The layout: a 2-pixel edge around the window, the client at 2 to 62, and 16-pixel bars at 62
    // to 78 that meet in the size box.
    TFrameLook look;
    look.window = RECT{0, 0, 80, 80};
    look.client = RECT{2, 2, 62, 62};
    look.clientEdge = true;
    look.hasVertical = look.hasHorizontal = true;
    look.vertical.vertical = true;
    look.vertical.bar = RECT{62, 2, 78, 62};
    look.vertical.thumb = RECT{62, 26, 78, 34};
    look.vertical.pressed = TScrollBarPart::LineDown;
    look.horizontal.vertical = false;
    look.horizontal.bar = RECT{2, 62, 62, 78};
    look.horizontal.lineUpEnabled = false;
    look.sizeBox = RECT{62, 62, 78, 78};
    ClassicFramePainter()->PaintFrame(canvas.dc, look);
    // Single pixels that pin down each part. The up arrow widens by a column a row: its tip is at
    // (69, 7), and row 10 starts at 66, so 65 is still button face. The pressed down button fills
    // rows 46 to 61 and has shadow at both corners instead of a raised edge. In the track,
    // neighbouring pixels 66 and 67 differ.
    struct {
        int x, y;
        uint32_t pixel;
    } const expected[] = {
        {0, 0, Sys(COLOR_BTNSHADOW)},     {1, 1, Sys(COLOR_3DDKSHADOW)},    {79, 79, Sys(COLOR_BTNHIGHLIGHT)},
        {78, 78, Sys(COLOR_3DLIGHT)},     {30, 30, 1},                      // client edge; client untouched
        {62, 2, Sys(COLOR_3DLIGHT)},      {69, 7, Sys(COLOR_BTNTEXT)},      {66, 10, Sys(COLOR_BTNTEXT)},
        {65, 10, Sys(COLOR_BTNFACE)},     // the up arrow
        {62, 46, Sys(COLOR_BTNSHADOW)},   {77, 61, Sys(COLOR_BTNSHADOW)},   // the pressed down arrow
        {66, 20, Sys(COLOR_BTNFACE)},     {67, 20, Sys(COLOR_BTNHIGHLIGHT)}, // the track's pattern
        {62, 26, Sys(COLOR_3DLIGHT)},     {64, 28, Sys(COLOR_BTNFACE)},     {77, 33, Sys(COLOR_3DDKSHADOW)}, // thumb
        {70, 70, Sys(COLOR_BTNFACE)},     // size box
        {2, 62, Sys(COLOR_3DLIGHT)},      {10, 70, Sys(COLOR_BTNSHADOW)},  // the inactive left arrow, grey
    };
    for (const auto& e : expected) EXPECT_EQ(canvas.At(e.x, e.y), e.pixel) << e.x << "," << e.y;
}

} // namespace
