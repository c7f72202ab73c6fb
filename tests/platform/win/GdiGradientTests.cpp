/*
 * Checks GradientFill pixel by pixel on small memory bitmaps. The tests build vertices with
 * Corner, give the canvas a marker value, draw, and compare the stored pixels with colours worked
 * out by hand or, in the last test, by a second computation of the triangle weights in 64-bit
 * integers. The marker counts as much as the colours: a pixel that still holds it shows where the
 * drawing stopped. Origin and clip are set on the DC before the fill, and the last test takes them
 * off again before it reads back.
 */
#include <vector>

#include "GdiFixture.h"

namespace {

class GradientTest : public GdiTest {};

// Splits a 0xAARRGGBB value into the 16-bit channels of a vertex: 0xFFFF0000 gives Red and Alpha
// 0xFF7F, Green and Blue 0x007F.
TRIVERTEX Corner(LONG x, LONG y, uint32_t argb) {
    // Only the high byte of each channel counts: the low bytes are noise.
    auto channel = [&](int shift) { return COLOR16((argb >> shift & 0xFF) << 8 | 0x7F); };
    return TRIVERTEX{x, y, channel(16), channel(8), channel(0), channel(24)};
}

TEST_F(GradientTest, RectanglesShadeFromTheFirstCornerAcrossOrDownWithAlpha) {
    TCanvas canvas(4, 4);
    canvas.Fill(0x01010101);
    // Red opaque in the first column to blue clear in the last: column i is i / 3 of the way.
    TRIVERTEX corners[] = {Corner(4, 2, 0x000000FF), Corner(0, 0, 0xFFFF0000)};
    // The indices run backwards through the array: corner 1 is the upper left (0, 0), corner 0 the
    // lower right (4, 2).
    const GRADIENT_RECT across{1, 0};
    ASSERT_TRUE(GradientFill(canvas.dc, corners, 2, &across, 1, GRADIENT_FILL_RECT_H));
    // Alpha and red fall by 85 a column while blue rises by 85: column 1 has 170 (0xAA) and 85
    // (0x55).
    const uint32_t row[4] = {0xFFFF0000, 0xAAAA0055, 0x555500AA, 0x000000FF};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y), row[x]) << x << "," << y;
    // The bottom edge 2 is exclusive, so row 2 keeps the marker.
    EXPECT_EQ(canvas.At(0, 2), 0x01010101u);

    // Down: the corner whose y is smaller gives the top row, swapped corners alike.
    TRIVERTEX down[] = {Corner(0, 2, 0xFF000000), Corner(1, 4, 0xFF00FF00)};
    // Index 1 puts the lower corner (1, 4) first, yet the rectangle is still x 0 to 1, y 2 to 4.
    const GRADIENT_RECT rect{1, 0};
    ASSERT_TRUE(GradientFill(canvas.dc, down, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.At(0, 2), 0xFF000000u);
    EXPECT_EQ(canvas.At(0, 3), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(1, 3), 0x01010101u);

    // A 24-bit target takes the colours.
    TCanvas rgb(4, 1, 24);
    // Both corners have one colour, so the result does not hang on interpolation. It is read with
    // Pixel because At assumes four bytes a pixel.
    TRIVERTEX flat[] = {Corner(0, 0, 0xFF102030), Corner(4, 1, 0xFF102030)};
    ASSERT_TRUE(GradientFill(rgb.dc, flat, 2, &across, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(rgb.Pixel(3, 0), RGB(0x10, 0x20, 0x30));
}

TEST_F(GradientTest, TrianglesTakeTheCornerColoursAtTheCornersAndTheirMeanAtTheCentroid) {
    TCanvas canvas(7, 7);
    canvas.Fill(0);
    TRIVERTEX corners[] = {Corner(0, 0, 0xFFFF0000), Corner(6, 0, 0xFF00FF00), Corner(0, 6, 0xFF0000FF)};
    const GRADIENT_TRIANGLE triangle{0, 1, 2};
    ASSERT_TRUE(GradientFill(canvas.dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(canvas.At(6, 0), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(0, 6), 0xFF0000FFu);
    // At (2, 2) each corner weighs a third: 255 / 3 = 85 = 0x55, with alpha 255 from all three.
    EXPECT_EQ(canvas.At(2, 2), 0xFF555555u);
    // (3, 0): halfway along the top edge.
    EXPECT_EQ(canvas.At(3, 0), 0xFF808000u);
    int painted = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // The slanted edge x + y = 6 belongs to the triangle, which makes 7 + 6 + ... + 1 = 28
            // pixels. Alpha is 255 at each corner, so a painted pixel cannot be 0.
            const bool inside = x + y <= 6;
            EXPECT_EQ(canvas.At(x, y) != 0, inside) << x << "," << y;
            painted += inside;
        }
    EXPECT_EQ(painted, 28);
}

TEST_F(GradientTest, HonoursOriginsAndClipAndRefusesBadMeshes) {
    TCanvas canvas(4, 4);
    canvas.Fill(0);
    SetViewportOrgEx(canvas.dc, 1, 1, nullptr);
    // The clip is given in logical units after the origin has moved: x 0 to 1, y 0 to 3 becomes
    // device column 1, rows 1 to 3.
    IntersectClipRect(canvas.dc, 0, 0, 1, 3);
    // The last two corners coincide, which leaves the triangle below without area and the
    // rectangle {1, 2} without size.
    TRIVERTEX corners[] = {Corner(0, 0, 0xFFFFFFFF), Corner(3, 3, 0xFFFFFFFF), Corner(3, 3, 0xFFFFFFFF)};
    const GRADIENT_RECT rect{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.At(x, y), x == 1 && y >= 1 ? 0xFFFFFFFFu : 0u) << x << "," << y;

    TCanvas plain(2, 2);
    plain.Fill(0x12345678);
    // Index 2 is one past the end when two vertices are passed; index 3 in the triangle below is
    // the same for three.
    const GRADIENT_RECT past{0, 2};
    const GRADIENT_TRIANGLE flat{0, 1, 2}, outside{0, 1, 3};
    const GRADIENT_RECT empty{1, 2};
    EXPECT_FALSE(GradientFill(plain.dc, corners, 2, &past, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(GradientFill(plain.dc, corners, 3, &outside, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_FALSE(GradientFill(plain.dc, corners, 3, &flat, 1, 7));
    // Shapes without area succeed and paint nothing, though the line of this one runs through
    // pixels (0, 0) and (1, 1).
    EXPECT_TRUE(GradientFill(plain.dc, corners, 3, &flat, 1, GRADIENT_FILL_TRIANGLE)) << "a flat triangle";
    EXPECT_TRUE(GradientFill(plain.dc, corners, 3, &empty, 1, GRADIENT_FILL_RECT_H)) << "an empty rectangle";
    EXPECT_TRUE(GradientFill(plain.dc, corners, 3, nullptr, 0, GRADIENT_FILL_RECT_H));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(plain.At(x, y), 0x12345678u);
}

// Every pixel of a triangle against the weights worked out directly: the
// edge functions E0, E1, E2 of the pixel (device coordinates) over twice the
// area A, each channel (E0 c0 + E1 c1 + E2 c2) / A rounded half up, and the
// pixel left alone outside. Corner (3, 5) 168, (7, 4) 215, (5, 0) 136 gives
// pixel (4, 4) weights 2/3, 1/6, 1/6: 170.5, which rounds to 171. A
// triangle wider than 2^14 pixels each way takes sums past 32 bits.
TEST_F(GradientTest, TrianglePixelsAreTheExactMixRoundedHalfUp) {
    struct Case {
        const char* name;
        TRIVERTEX corners[3];
        // The viewport origin. The clip is in logical units because it is applied afterwards: (1,
        // 2)-(9, 11) under origin (3, -2) is device (4, 0)-(12, 9).
        POINT origin;
        RECT clip;
        int bpp;
    };
    const RECT all{-100, -100, 100, 100};
    const Case cases[] = {
        {"a half rounds up", {Corner(3, 5, 0xFFA80000), Corner(7, 4, 0xFFD70000), Corner(5, 0, 0xFF880000)}, {0, 0}, all, 32},
        {"mixed channels and alpha", {Corner(-2, 1, 0x10FF8000), Corner(13, 3, 0xF000FF40), Corner(4, 14, 0x8040A0FF)}, {0, 0}, all, 32},
        {"shifted origin and clipped", {Corner(-2, 1, 0x10FF8000), Corner(13, 3, 0xF000FF40), Corner(4, 14, 0x8040A0FF)}, {3, -2}, {1, 2, 9, 11}, 32},
        {"24-bit target", {Corner(-2, 1, 0xFFFF8000), Corner(13, 3, 0xFF00FF40), Corner(4, 14, 0xFF40A0FF)}, {0, 0}, all, 24},
        {"large", {Corner(-30000, -7, 0xFFFF0000), Corner(40000, 3, 0xFF00FF00), Corner(5, 50000, 0xFF0000FF)}, {0, 0}, all, 32},
    };
    const uint32_t before = 0x01020304;
    for (const Case& c : cases) {
        TCanvas canvas(16, 16, c.bpp);
        // Marking comes before origin and clip, which would shift and cut it. SetPixel works at
        // both depths but carries no alpha, so a 32-bit canvas is then filled with the full value.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) SetPixel(canvas.dc, x, y, RGB(before >> 16 & 0xFF, before >> 8 & 0xFF, before & 0xFF));
        if (c.bpp == 32) canvas.Fill(before);
        SetViewportOrgEx(canvas.dc, c.origin.x, c.origin.y, nullptr);
        IntersectClipRect(canvas.dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        const GRADIENT_TRIANGLE triangle{0, 1, 2};
        ASSERT_TRUE(GradientFill(canvas.dc, c.corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE)) << c.name;
        // GetPixel takes logical coordinates and fails outside the clip, so both are reset before
        // reading.
        SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
        SelectClipRgn(canvas.dc, nullptr);

        const TRIVERTEX* v = c.corners;
        // Twice the area, its sign given by the turning direction of the corners. The large case
        // gives 70000 * 50007 - 30005 * 10 = 3500189950, too much for a signed 32-bit integer.
        long long area = (long long)(v[1].x - v[0].x) * (v[2].y - v[0].y) - (long long)(v[2].x - v[0].x) * (v[1].y - v[0].y);
        int painted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const long long lx = x - c.origin.x, ly = y - c.origin.y; // logical = device here
                auto edge = [&](int i, int j) {
                    return (long long)(v[j].x - v[i].x) * (ly - v[i].y) - (long long)(v[j].y - v[i].y) * (lx - v[i].x);
                };
                // Weight k comes from the side opposite corner k and is 0 on that side; the three
                // add up to area.
                long long w[3] = {edge(1, 2), edge(2, 0), edge(0, 1)}, a = area;
                // Flipping all signs makes non-negative mean inside for either turning direction.
                // Pixel (4, 4) of the first case has -12, -3, -3 over -18, which become 12, 3, 3
                // over 18.
                if (a < 0) {
                    a = -a;
                    for (long long& e : w) e = -e;
                }
                const bool clipped = lx >= c.clip.left && lx < c.clip.right && ly >= c.clip.top && ly < c.clip.bottom;
                uint32_t expected = before;
                // Zero weights pass, so pixels exactly on an edge count as painted.
                if (clipped && w[0] >= 0 && w[1] >= 0 && w[2] >= 0) {
                    expected = 0;
                    const COLOR16 TRIVERTEX::*channel[4] = {&TRIVERTEX::Blue, &TRIVERTEX::Green, &TRIVERTEX::Red,
                                                           &TRIVERTEX::Alpha};
                    for (int ch = 0; ch < 4; ++ch) {
                        long long sum = 0;
                        for (int k = 0; k < 3; ++k) sum += w[k] * (v[k].*channel[ch] >> 8);
                        // Adding half the divisor rounds half up in integers: red at (4, 4) of the
                        // first case has sum 3069 and a 18, so (6138 + 18) / 36 = 171.
                        expected |= uint32_t((2 * sum + a) / (2 * a)) << (8 * ch);
                    }
                    ++painted;
                }
                if (c.bpp == 32)
                    EXPECT_EQ(canvas.At(x, y), expected) << c.name << " at " << x << "," << y;
                else
                    EXPECT_EQ(canvas.Pixel(x, y), RGB(expected >> 16 & 0xFF, expected >> 8 & 0xFF, expected & 0xFF))
                        << c.name << " at " << x << "," << y;
            }
        // A triangle that missed the canvas would match the marker everywhere and prove nothing.
        EXPECT_GT(painted, 0) << c.name;
    }
}

} // namespace
