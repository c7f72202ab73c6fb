/*
 * Draws with GDI calls into small in-memory bitmaps and compares the stored pixels, return codes
 * and handle states with the values expected. A typical test fills a canvas with a known value or
 * pattern, draws through the canvas's device context, then reads single pixels back, so that both
 * painted and untouched places are proved. Other tests follow the state a device context carries:
 * clip region, origins, saved levels, mix mode and selected objects. Handles are plain values that
 * the tests delete themselves, and the order of selecting, deselecting and deleting is part of
 * what is checked.
 */
#include "GdiFixture.h"

#include "platform/win/backend/qt/QtShapeRasterizer.h"
#include "platform/win/system/SystemColors.h"

namespace {

// Adds nothing to the fixture it derives from; it only gives these tests a suite name of their
// own.
class DrawingTest : public GdiTest {};

TEST_F(DrawingTest, FocusRectangleIsDottedAndDrawingItTwiceRestoresEveryPixel) {
    TCanvas canvas(6, 5);
    // Every pixel gets a different colour, so an inversion that lands on the wrong pixel shows up.
    // The sums stay below 0x01000000, so the top byte remains 0x11.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) canvas.At(x, y) = uint32_t(0x11000000 + x * 0x10203 + y * 0x30201);
    // The vector starts empty; the loop below appends row by row, which puts pixel (x, y) at index
    // y * 6 + x.
    std::vector<uint32_t> before(canvas.bits, canvas.bits + 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) before.push_back(canvas.At(x, y));
    const RECT r{0, 0, 6, 5};
    ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
    // Inverting flips the 24 colour bits and leaves the top byte alone. On the top row, x of 0 and
    // 2 are dots and 1 is a gap.
    EXPECT_EQ(canvas.At(0, 0), before[0] ^ 0x00FFFFFF);
    EXPECT_EQ(canvas.At(1, 0), before[1]);
    EXPECT_EQ(canvas.At(2, 0), before[2] ^ 0x00FFFFFF);
    EXPECT_EQ(canvas.At(2, 2), before[2 * 6 + 2]); // inside untouched
    // The same rectangle must hit the same dots again: a second XOR with the same mask cancels the
    // first.
    ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.At(x, y), before[size_t(y * 6 + x)]) << x << "," << y;
}

// The outline's pixels whose device x + y is even are inverted, whatever the
// rectangle's width and place.
TEST_F(DrawingTest, FocusRectangleInvertsEveryOtherPixelOfItsOutline) {
    // The cases include a single pixel, lines one pixel high or wide, and odd and even origins.
    // The last rectangle surrounds the 22 by 10 canvas with all four edges outside it, so there no
    // pixel may change.
    const RECT cases[] = {{0, 0, 1, 1}, {1, 0, 3, 2},  {2, 1, 7, 6},   {3, 2, 12, 9},
                          {0, 3, 19, 4}, {5, 0, 6, 10}, {1, 1, 20, 10}, {-3, -2, 25, 12}};
    for (const RECT& r : cases) {
        TCanvas canvas(22, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 22; ++x) canvas.At(x, y) = uint32_t(0x11000000 + x * 0x10203 + y * 0x30201);
        auto outline = [&](int x, int y) {
            // Right and bottom are exclusive, hence the last outline column is right - 1 and the
            // last row is bottom - 1.
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            return inside && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
        };
        ASSERT_TRUE(DrawFocusRect(canvas.dc, &r));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 22; ++x) {
                // The pattern is computed again from its formula, so no copy of the canvas is
                // needed. For {1, 0, 3, 2} all four pixels are outline, but only (2, 0) and (1, 1)
                // have an even sum and are inverted.
                const uint32_t before = uint32_t(0x11000000 + x * 0x10203 + y * 0x30201);
                EXPECT_EQ(canvas.At(x, y), outline(x, y) && (x + y) % 2 == 0 ? before ^ 0x00FFFFFF : before)
                    << x << "," << y << " of " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            }
    }
}

TEST_F(DrawingTest, RaisedEdgeDrawsOuterAndInnerLinesAndAdjustsTheRectangle) {
    TCanvas canvas(6, 6);
    canvas.Fill(1);
    RECT r{0, 0, 6, 6};
    // A raised edge is two lines thick on each side, so BF_ADJUST shrinks 0..6 to 2..4 in both
    // directions.
    ASSERT_TRUE(DrawEdge(canvas.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST));
    EXPECT_EQ(r, (RECT{2, 2, 4, 4}));
    // The corners where a light and a dark side meet belong to the dark one: (5, 0) and (0, 5) are
    // dark, and (4, 1) and (1, 4) likewise on the inner ring. The middle keeps the fill value 1
    // because BF_MIDDLE is not passed.
    struct {
        int x, y;
        uint32_t pixel;
    } const expected[] = {
        {0, 0, Sys(COLOR_3DLIGHT)},     {3, 0, Sys(COLOR_3DLIGHT)},      {0, 4, Sys(COLOR_3DLIGHT)},
        {5, 0, Sys(COLOR_3DDKSHADOW)},  {0, 5, Sys(COLOR_3DDKSHADOW)},   {5, 5, Sys(COLOR_3DDKSHADOW)},
        {1, 1, Sys(COLOR_BTNHIGHLIGHT)}, {3, 1, Sys(COLOR_BTNHIGHLIGHT)}, {4, 1, Sys(COLOR_BTNSHADOW)},
        {1, 4, Sys(COLOR_BTNSHADOW)},   {4, 4, Sys(COLOR_BTNSHADOW)},    {2, 2, 1},
        {3, 3, 1},
    };
    for (const auto& e : expected) EXPECT_EQ(canvas.At(e.x, e.y), e.pixel) << e.x << "," << e.y;
}

TEST_F(DrawingTest, EdgeFlagsPickSidesAndFillTheMiddle) {
    TCanvas canvas(4, 4);
    canvas.Fill(1);
    RECT r{0, 0, 4, 4};
    // One outer line on the top side only: the adjusted rectangle loses one row, and the remaining
    // three rows are filled with the face colour.
    DrawEdge(canvas.dc, &r, BDR_SUNKENOUTER, BF_TOP | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(r, (RECT{0, 1, 4, 4}));
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(3, 3), Sys(COLOR_BTNFACE));
    // A new rectangle is needed because BF_ADJUST has already moved the top of the first one.
    RECT flat{0, 0, 4, 4};
    // With BF_FLAT all four sides look alike: shadow colour on the outer ring, face colour on the
    // inner ring. Opposite corners therefore match, unlike in the raised edge.
    DrawEdge(canvas.dc, &flat, EDGE_RAISED, BF_RECT | BF_FLAT);
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(3, 3), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_BTNFACE));
}

TEST_F(DrawingTest, CheckedCheckBoxIsA13PixelSunkenBoxWithACheckMark) {
    TCanvas canvas(15, 15);
    canvas.Fill(1);
    // From 1 to 14 exclusive is 13 pixels, which leaves a border of one pixel on the canvas to
    // show that nothing is drawn outside the box.
    RECT r{1, 1, 14, 14};
    ASSERT_TRUE(DrawFrameControl(canvas.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
    EXPECT_EQ(canvas.At(0, 0), 1u);
    EXPECT_EQ(canvas.At(14, 14), 1u);
    // The outer ring lies at 1 and 13 and the inner ring at 2 and 12. Dark at the top left and
    // light at the bottom right make the box look sunken.
    EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(2, 2), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(13, 13), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.At(12, 12), Sys(COLOR_3DLIGHT));
    // The mark's ends and middle; the box's inside around it.
    EXPECT_EQ(canvas.At(10, 4), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(canvas.At(4, 6), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(canvas.At(6, 10), Sys(COLOR_BTNTEXT));
    EXPECT_EQ(canvas.At(4, 4), Sys(COLOR_WINDOW));
    EXPECT_EQ(canvas.At(11, 11), Sys(COLOR_WINDOW));
    // Unchecked and pushed: the face colour inside, no mark.
    DrawFrameControl(canvas.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_PUSHED);
    // This pixel held the mark after the first call, so the second call must have repainted the
    // inside over it.
    EXPECT_EQ(canvas.At(10, 4), Sys(COLOR_BTNFACE));
}

TEST_F(DrawingTest, ScrollArrowsAreRaisedButtonsWithATriangle) {
    TCanvas canvas(16, 16);
    RECT r{0, 0, 16, 16};
    DrawFrameControl(canvas.dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN);
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(15, 15), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(3, 3), Sys(COLOR_BTNFACE));
    EXPECT_EQ(canvas.At(7, 8), Sys(COLOR_BTNTEXT)); // near the tip of the arrow
    // A pushed arrow loses its raised look: both corners, light and dark before, now have the same
    // shadow colour.
    DrawFrameControl(canvas.dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED);
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(15, 15), Sys(COLOR_BTNSHADOW));
}

TEST_F(DrawingTest, ClipRectanglesInsideSavedStatesAndViewportOrigins) {
    TCanvas canvas(20, 20);
    canvas.Fill(1);
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 20, 20};
    // SaveDC returns the number of the new level, counted from 1, so 1 also shows that nothing was
    // saved before.
    ASSERT_EQ(SaveDC(canvas.dc), 1);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 2, 2, 18, 18), SIMPLEREGION);
    // Cutting a hole out of the rectangle makes the region complex, but its bounding box stays
    // 2..18.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 5, 5, 10, 10), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{2, 2, 18, 18}));
    FillRect(canvas.dc, &all, brush);
    EXPECT_EQ(canvas.At(1, 1), 1u);
    // COLORREF keeps red in the low byte, while the 32-bit pixel keeps it in bits 16 to 23, so
    // RGB(255, 0, 0) reads back as 0x00FF0000.
    EXPECT_EQ(canvas.At(2, 2), 0x00FF0000u);
    EXPECT_EQ(canvas.At(7, 7), 1u);
    EXPECT_EQ(canvas.At(18, 18), 1u);
    // Restoring drops both clip changes at once, and the clip box is the whole bitmap again.
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, all);

    // A child's DC lent to its parent at (10, 5): the parent's coordinates land in the child.
    canvas.Fill(1);
    SaveDC(canvas.dc);
    // Device coordinates are logical ones plus the viewport origin, so logical (10, 5) becomes
    // pixel (0, 0). The clip 10..13 by 5..7 becomes 0..3 by 0..2, while GetClipBox still answers
    // in logical coordinates.
    SetViewportOrgEx(canvas.dc, -10, -5, nullptr);
    IntersectClipRect(canvas.dc, 10, 5, 13, 7);
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{10, 5, 13, 7}));
    // Larger than the clip on every side, so the clip alone decides what is painted.
    const RECT parentArea{0, 0, 40, 40};
    FillRect(canvas.dc, &parentArea, brush);
    POINT p{10, 5};
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p, (POINT{0, 0}));
    RestoreDC(canvas.dc, -1);
    EXPECT_EQ(canvas.At(0, 0), 0x00FF0000u);
    // The last pixel inside the clip; the next column, x = 3, and the next row, y = 2, must keep
    // their fill.
    EXPECT_EQ(canvas.At(2, 1), 0x00FF0000u);
    EXPECT_EQ(canvas.At(3, 0), 1u);
    EXPECT_EQ(canvas.At(0, 2), 1u);
    POINT origin{};
    // The viewport origin belongs to the saved state too and returns to zero with it.
    GetViewportOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin, (POINT{0, 0}));
    DeleteObject(ToGdiObject(brush));
}

TEST_F(DrawingTest, SavedLevelsRestoreByNumberAndRelativeLevels) {
    TCanvas canvas(2, 2);
    // The text colour serves as a marker: each level is saved while the colour equals that level's
    // number.
    SetTextColor(canvas.dc, 1);
    EXPECT_EQ(SaveDC(canvas.dc), 1);
    SetTextColor(canvas.dc, 2);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    SetTextColor(canvas.dc, 3);
    EXPECT_EQ(SaveDC(canvas.dc), 3);
    EXPECT_FALSE(RestoreDC(canvas.dc, 4));
    // A negative number counts back from the newest level: with three saved, -2 means level 2.
    // Restoring it also discards level 3, which leaves only level 1.
    EXPECT_TRUE(RestoreDC(canvas.dc, -2));
    EXPECT_EQ(GetTextColor(canvas.dc), 2u);
    EXPECT_TRUE(RestoreDC(canvas.dc, 1));
    EXPECT_EQ(GetTextColor(canvas.dc), 1u);
    // Level 1 was used up by the restore before, so there is nothing left to go back to.
    EXPECT_FALSE(RestoreDC(canvas.dc, -1));
}

TEST_F(DrawingTest, RegionsCombineAndClipInDeviceCoordinates) {
    const HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), out = CreateRectRgn(0, 0, 0, 0);
    // The squares 0..4 and 2..6 overlap in 2..4. Their difference is an L shape, so it is complex
    // although its box is still the whole first square.
    struct {
        int mode, complexity;
        RECT box;
    } const cases[] = {
        {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}},  {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}}, {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
        RECT box{};
        GetRgnBox(out, &box);
        EXPECT_EQ(box, c.box) << c.mode;
    }
    // An unknown mode is refused; the next line then builds the difference anew for the point
    // checks.
    EXPECT_EQ(CombineRgn(out, a, b, 99), RGN_ERROR);
    CombineRgn(out, a, b, RGN_DIFF);
    // (1, 3) lies in the first square only, whereas (3, 3) lies in the overlap that was cut away.
    EXPECT_TRUE(PtInRegion(out, 1, 3));
    EXPECT_FALSE(PtInRegion(out, 3, 3));
    const RECT inside{3, 3, 4, 4};
    EXPECT_FALSE(RectInRegion(out, &inside));
    EXPECT_EQ(OffsetRgn(out, 10, 0), COMPLEXREGION);
    // The point (1, 3) moved right by 10.
    EXPECT_TRUE(PtInRegion(out, 11, 3));
    EXPECT_FALSE(EqualRgn(a, b));
    SetRectRgn(b, 0, 0, 4, 4);
    EXPECT_TRUE(EqualRgn(a, b));

    // The clip region is a copy in device coordinates; origins do not move it.
    TCanvas canvas(8, 1);
    canvas.Fill(1);
    const HRGN clip = CreateRectRgn(2, 0, 4, 1);
    // For a region, SelectObject returns the complexity of the region, cast to a handle, and not
    // the object selected before. There is thus nothing to select back.
    EXPECT_EQ(ToGdiObject(intptr_t(SIMPLEREGION)), SelectObject(canvas.dc, ToGdiObject(clip)));
    // The device context has its own copy, so deleting the handle must leave the clip in force.
    DeleteObject(ToGdiObject(clip));
    // A window origin of 1 moves drawing one pixel left: logical 0..10 becomes device -1..9. Were
    // the clip moved as well, pixel 1 would be painted and pixel 3 would not.
    SetWindowOrgEx(canvas.dc, 1, 0, nullptr);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    const RECT logical{0, 0, 10, 1};
    FillRect(canvas.dc, &logical, brush);
    EXPECT_EQ(canvas.At(1, 0), 1u);
    EXPECT_EQ(canvas.At(2, 0), 0x000000FFu);
    EXPECT_EQ(canvas.At(3, 0), 0x000000FFu);
    EXPECT_EQ(canvas.At(4, 0), 1u);
    const HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn copies into an existing region and returns 1 if a clip region is set, or 0 if
    // there is none, as after the null selection below.
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 1);
    RECT box{};
    GetRgnBox(copy, &box);
    EXPECT_EQ(box, (RECT{2, 0, 4, 1}));
    SelectClipRgn(canvas.dc, nullptr);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 0);
    for (HRGN r : {a, b, out, copy}) DeleteObject(ToGdiObject(r));
    DeleteObject(ToGdiObject(brush));
}

TEST_F(DrawingTest, RegionHandlesCombineIntoAnOperandAndComeBackFreshAfterDeletion) {
    struct {
        int mode;
        bool intoFirst; // the result goes into the first operand, else into the second
        int complexity;
        RECT box;
    } const cases[] = {
        {RGN_OR, true, COMPLEXREGION, {0, 0, 6, 6}},  {RGN_OR, false, COMPLEXREGION, {0, 0, 6, 6}},
        {RGN_AND, true, SIMPLEREGION, {2, 2, 4, 4}},  {RGN_DIFF, false, COMPLEXREGION, {0, 0, 4, 4}},
        {RGN_XOR, true, COMPLEXREGION, {0, 0, 6, 6}},
    };
    for (const auto& c : cases) {
        // Both regions are made anew for each case, since combining overwrites one of them.
        const HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6);
        const HRGN into = c.intoFirst ? a : b;
        // The destination is also a source, so the result must not depend on an operand that is
        // already partly overwritten.
        EXPECT_EQ(CombineRgn(into, a, b, c.mode), c.complexity) << c.mode << c.intoFirst;
        RECT box{};
        EXPECT_EQ(GetRgnBox(into, &box), c.complexity);
        EXPECT_EQ(box, c.box) << c.mode << c.intoFirst;
        for (HRGN r : {a, b}) DeleteObject(ToGdiObject(r));
    }

    // A complex region's handle goes stale when deleted; the next region starts
    // from its own rectangle, whatever object it is kept in.
    const HRGN complex = CreateRectRgn(0, 0, 4, 4), part = CreateRectRgn(6, 0, 8, 4);
    CombineRgn(complex, complex, part, RGN_OR);
    DeleteObject(ToGdiObject(complex));
    RECT box{};
    // A deleted handle must give an error, not the box of the old region.
    EXPECT_EQ(GetRgnBox(complex, &box), RGN_ERROR);
    EXPECT_FALSE(PtInRegion(complex, 1, 1));
    const HRGN fresh = CreateRectRgn(1, 1, 3, 3);
    EXPECT_EQ(GetRgnBox(fresh, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{1, 1, 3, 3}));
    EXPECT_TRUE(PtInRegion(fresh, 1, 1));
    EXPECT_FALSE(PtInRegion(fresh, 3, 1));
    // x = 7 lay in the second rectangle of the deleted region, 6..8. A hit here would mean that
    // old rectangles had survived into the new region.
    EXPECT_FALSE(PtInRegion(fresh, 7, 1));
    const HRGN none = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetRgnBox(none, &box), NULLREGION);
    EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
    for (HRGN r : {part, fresh, none}) DeleteObject(ToGdiObject(r));
}

TEST_F(DrawingTest, LinesExcludeTheirEndPointAndRectanglesFrameWithThePen) {
    TCanvas canvas(5, 5);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    const HGDIOBJ oldPen = SelectObject(canvas.dc, ToGdiObject(pen));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 4, 0);
    EXPECT_EQ(canvas.At(3, 0), 0x00FF0000u);
    // The end point is left to the next line, which starts at the current position and so paints
    // (4, 0) itself. Joined lines thus paint a shared corner once.
    EXPECT_EQ(canvas.At(4, 0), 0u);
    LineTo(canvas.dc, 4, 4);
    EXPECT_EQ(canvas.At(4, 0), 0x00FF0000u);
    EXPECT_EQ(canvas.At(4, 4), 0u);
    POINT position{};
    GetCurrentPositionEx(canvas.dc, &position);
    EXPECT_EQ(position, (POINT{4, 4}));
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 3, 4);
    // The diagonal from (0, 1) covers (0, 1), (1, 2) and (2, 3), and stops before (3, 4).
    EXPECT_EQ(canvas.At(1, 2), 0x00FF0000u);
    EXPECT_EQ(canvas.At(2, 3), 0x00FF0000u);
    EXPECT_EQ(canvas.At(3, 4), 0u);

    canvas.Fill(0);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    const HGDIOBJ oldBrush = SelectObject(canvas.dc, ToGdiObject(brush));
    Rectangle(canvas.dc, 0, 0, 4, 4);
    EXPECT_EQ(canvas.At(0, 0), 0x00FF0000u);
    // Right and bottom are exclusive, so the frame's last corner is (3, 3), and (4, 4) stays
    // empty.
    EXPECT_EQ(canvas.At(3, 3), 0x00FF0000u);
    EXPECT_EQ(canvas.At(1, 1), 0x000000FFu);
    EXPECT_EQ(canvas.At(4, 4), 0u);
    // The old objects are selected again first, so that the pen and brush are no longer in use
    // when they are deleted.
    SelectObject(canvas.dc, oldPen);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(ToGdiObject(pen));
    DeleteObject(ToGdiObject(brush));
}

// A pen of stored pixel 0x0F0F33 over 0x5533CC with alpha 0x80: each mode's
// colour, the alpha kept.
TEST_F(DrawingTest, EveryMixModeCombinesThePenWithWhatLiesBeneath) {
    constexpr uint32_t P = 0x0F0F33, D = 0x5533CC;
    // R2_COPYPEN is missing here and is set after the loop. As an example, R2_XORPEN gives
    // 0x0F0F33 ^ 0x5533CC = 0x5A3CFF, stored as 0x805A3CFF.
    const struct {
        int mode;
        uint32_t colour;
    } cases[] = {
        {R2_BLACK, 0},           {R2_NOTMERGEPEN, ~(P | D)}, {R2_MASKNOTPEN, ~P & D}, {R2_NOTCOPYPEN, ~P},
        {R2_MASKPENNOT, P & ~D}, {R2_NOT, ~D},               {R2_XORPEN, P ^ D},      {R2_NOTMASKPEN, ~(P & D)},
        {R2_MASKPEN, P & D},     {R2_NOTXORPEN, ~(P ^ D)},   {R2_NOP, D},             {R2_MERGENOTPEN, ~P | D},
        {R2_MERGEPENNOT, P | ~D}, {R2_MERGEPEN, P | D},      {R2_WHITE, 0xFFFFFF},
    };
    TCanvas canvas(3, 1);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x0F, 0x0F, 0x33));
    const HGDIOBJ oldPen = SelectObject(canvas.dc, ToGdiObject(pen));
    for (const auto& c : cases) {
        canvas.Fill(0x80000000 | D);
        // SetROP2 returns the previous mode; 0 is not a mode and means failure.
        EXPECT_NE(SetROP2(canvas.dc, c.mode), 0);
        EXPECT_EQ(GetROP2(canvas.dc), c.mode);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        LineTo(canvas.dc, 2, 0);
        // The complements in the table also set the top byte, so the mask cuts them to 24 bits
        // before the kept alpha is put in.
        EXPECT_EQ(canvas.At(1, 0), 0x80000000 | (c.colour & 0xFFFFFF)) << "mode " << c.mode;
        EXPECT_EQ(canvas.At(2, 0), 0x80000000 | D) << "mode " << c.mode; // the end point stays
    }
    // The previous mode is that of the table's last row, R2_WHITE.
    EXPECT_EQ(SetROP2(canvas.dc, R2_COPYPEN), R2_WHITE);
    // Modes just below and above the valid range are refused, and the current mode stays as it
    // was.
    EXPECT_EQ(SetROP2(canvas.dc, 0), 0);
    EXPECT_EQ(SetROP2(canvas.dc, R2_WHITE + 1), 0);
    EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(ToGdiObject(pen));
}

// The mode reaches pens and the brushes of shapes, not fills; inverting twice
// restores every pixel; a saved state keeps its mode.
TEST_F(DrawingTest, NotModeInvertsLinesAndShapesAndDrawnTwiceRestoresThem) {
    TCanvas canvas(7, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) canvas.At(x, y) = uint32_t(0x11000000 + x * 0x10203 + y * 0x30201);
    std::vector<uint32_t> before;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) before.push_back(canvas.At(x, y));
    const auto inverted = [&](int x, int y) { return before[size_t(y * 7 + x)] ^ 0x00FFFFFF; };
    // Saved before the mode changes, so that restoring this level must bring back R2_COPYPEN.
    const int saved = SaveDC(canvas.dc);
    SetROP2(canvas.dc, R2_NOT);
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    const HGDIOBJ oldBrush = SelectObject(canvas.dc, ToGdiObject(brush));
    // The last point repeats the first. Since lines leave out their end points, each corner is
    // inverted once; a second time would cancel the inversion.
    const POINT band[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}};
    // The first pass checks the inverted pixels, the second must undo them. The band runs along 0
    // and 5 and the rectangle covers 1..4, so the two shapes never touch the same pixel.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(Polyline(canvas.dc, band, 5));
        ASSERT_TRUE(Rectangle(canvas.dc, 1, 1, 5, 5)); // outline and inside both inverted
        if (pass == 0) {
            EXPECT_EQ(canvas.At(0, 0), inverted(0, 0)); // where the band closes: once
            EXPECT_EQ(canvas.At(5, 5), inverted(5, 5));
            EXPECT_EQ(canvas.At(1, 1), inverted(1, 1));
            EXPECT_EQ(canvas.At(2, 2), inverted(2, 2));
            EXPECT_EQ(canvas.At(6, 6), before[48]);
        }
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(canvas.At(x, y), before[size_t(y * 7 + x)]) << x << "," << y;
    const RECT fill{0, 0, 1, 1};
    FillRect(canvas.dc, &fill, brush);
    // FillRect ignores the mode still in force and writes the brush colour, RGB(1, 2, 3), as it
    // is. Only the 24 colour bits are compared.
    EXPECT_EQ(canvas.At(0, 0) & 0xFFFFFF, 0x010203u);
    RestoreDC(canvas.dc, saved);
    EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(ToGdiObject(brush));

    // The same mode on a bitmap of one bit per pixel with a black and white palette: inverting
    // white must give black.
    TCanvas mono(4, 1, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    const RECT all{0, 0, 4, 1};
    FillRect(mono.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetROP2(mono.dc, R2_NOT);
    MoveToEx(mono.dc, 0, 0, nullptr);
    LineTo(mono.dc, 2, 0);
    EXPECT_EQ(mono.Pixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.Pixel(2, 0), RGB(255, 255, 255));
}

TEST_F(DrawingTest, CurvesAndPolygonsFillWhatTheRasteriserCovers) {
    // Done before the first ellipse or polygon, so that the coverage checked below comes from this
    // rasteriser.
    InstallQtShapeRasterizer();
    TCanvas canvas(12, 12);
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    const HGDIOBJ oldBrush = SelectObject(canvas.dc, ToGdiObject(brush));
    canvas.Fill(1);
    ASSERT_TRUE(Ellipse(canvas.dc, 0, 0, 12, 12));
    EXPECT_EQ(canvas.At(0, 0), 1u);          // outside the circle
    // The canvas was filled with 1, so a 0 here is the black of the default pen and not an
    // untouched pixel.
    EXPECT_EQ(canvas.At(6, 0), 0u);          // the black pen's outline
    EXPECT_EQ(canvas.At(6, 6), 0x000000FFu); // inside
    EXPECT_EQ(canvas.At(11, 11), 1u);

    canvas.Fill(1);
    // Without a pen only the filled area is painted, and no outline can hide the result of the
    // fill mode.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    // Two overlapping squares drawn as one outline: the overlap is a hole with ALTERNATE only.
    const POINT star[] = {{0, 0}, {8, 0}, {8, 8}, {4, 8}, {4, 4}, {12, 4}, {12, 12}, {0, 12}};
    // From (6, 6) a ray to the right crosses the edges at x = 8 and x = 12, both running
    // downwards. Two crossings are even, so ALTERNATE leaves a hole; the winding number is 2, not
    // zero, so WINDING fills it.
    SetPolyFillMode(canvas.dc, ALTERNATE);
    Polygon(canvas.dc, star, 8);
    // Kept in a variable because the canvas is refilled for the second mode.
    const uint32_t alternate = canvas.At(6, 6);
    canvas.Fill(1);
    SetPolyFillMode(canvas.dc, WINDING);
    Polygon(canvas.dc, star, 8);
    EXPECT_EQ(canvas.At(2, 2), 0x000000FFu);
    EXPECT_EQ(canvas.At(6, 6), 0x000000FFu);
    EXPECT_EQ(alternate, 1u);
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(ToGdiObject(brush));
}

TEST_F(DrawingTest, SelectedObjectsAreDeletedWhenDeselected) {
    TCanvas canvas(1, 1);
    // The count before the pen is made; the test ends the pen's life by comparing with it.
    const size_t pens = GdiLiveObjects(OBJ_PEN);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    const HGDIOBJ old = SelectObject(canvas.dc, ToGdiObject(pen));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), ToGdiObject(pen));
    // Deleting a selected pen succeeds but only marks it: the handle keeps its type and can still
    // be read until the pen is deselected.
    EXPECT_TRUE(DeleteObject(ToGdiObject(pen)));
    EXPECT_EQ(GetObjectType(ToGdiObject(pen)), OBJ_PEN);
    LOGPEN logPen{};
    EXPECT_EQ(GetObjectW(ToGdiObject(pen), sizeof logPen, &logPen), int(sizeof logPen));
    // Deselecting the pen completes the deletion, so its handle has no type any more and the count
    // is back where it began.
    SelectObject(canvas.dc, old);
    EXPECT_EQ(GetObjectType(ToGdiObject(pen)), 0u);
    EXPECT_EQ(GdiLiveObjects(OBJ_PEN), pens);

    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    LOGBRUSH logBrush{};
    EXPECT_EQ(GetObjectW(GetStockObject(LTGRAY_BRUSH), sizeof logBrush, &logBrush), int(sizeof logBrush));
    EXPECT_EQ(logBrush.lbColor, RGB(192, 192, 192));
    EXPECT_EQ(GetObjectW(ToGdiObject(GetSysColorBrush(COLOR_BTNSHADOW)), sizeof logBrush, &logBrush),
              int(sizeof logBrush));
    EXPECT_EQ(logBrush.lbColor, GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetObjectType(canvas.dc), OBJ_MEMDC);
}

TEST_F(DrawingTest, RestoringAStateReselectsItsObjectsAndFreesThoseDeletedMeanwhile) {
    const HDC dc = CreateCompatibleDC(nullptr);
    // The bitmaps differ in size, so the clip box tells which one is selected.
    const HBITMAP first = NewDibSection(2, 2, 32), second = NewDibSection(3, 3, 32);
    const HGDIOBJ original = SelectObject(dc, ToGdiObject(first));
    const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dc, ToGdiObject(brush));
    SaveDC(dc);
    SelectObject(dc, ToGdiObject(second));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    DeleteObject(ToGdiObject(brush)); // still held by the saved state
    EXPECT_EQ(GetObjectType(ToGdiObject(brush)), OBJ_BRUSH);
    // The restore selects the first bitmap and the brush again, although the brush has been
    // deleted meanwhile.
    ASSERT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), ToGdiObject(first));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), ToGdiObject(brush));
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
    // The second bitmap is free again for another DC.
    const HDC other = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one memory device context at a time, so this succeeds
    // only if the restore has let go of it.
    EXPECT_NE(SelectObject(other, ToGdiObject(second)), nullptr);
    DeleteDC(other);
    // Neither the device context nor a saved state holds the brush after this, so the earlier
    // deletion takes effect now.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(ToGdiObject(brush)), 0u);
    SelectObject(dc, original);
    DeleteDC(dc);
    DeleteObject(ToGdiObject(first));
    DeleteObject(ToGdiObject(second));
}

TEST_F(DrawingTest, ANewMemoryDcHoldsAOnePixelMonochromeBitmap) {
    const HDC dc = CreateCompatibleDC(nullptr);
    BITMAP bm{};
    GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // A compatible bitmap takes its depth from the bitmap selected in the device context: 1 bit
    // here, and 32 bits from the colour canvas below.
    const HBITMAP mono = CreateCompatibleBitmap(dc, 4, 4);
    GetObjectW(ToGdiObject(mono), sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    TCanvas colour(1, 1);
    const HBITMAP deep = CreateCompatibleBitmap(colour.dc, 4, 4);
    GetObjectW(ToGdiObject(deep), sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // The capabilities describe the display and not the selected bitmap, so a device context
    // holding a 1-bit bitmap still reports 32 bits.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    DeleteObject(ToGdiObject(mono));
    DeleteObject(ToGdiObject(deep));
    DeleteDC(dc);
}

} // namespace
