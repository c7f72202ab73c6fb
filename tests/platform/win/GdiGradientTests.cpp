#include <vector>

#include "GdiFixture.h"

namespace {

class GradientTest : public GdiTest {};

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
    const GRADIENT_RECT across{1, 0};
    ASSERT_TRUE(GradientFill(canvas.dc, corners, 2, &across, 1, GRADIENT_FILL_RECT_H));
    const uint32_t row[4] = {0xFFFF0000, 0xAAAA0055, 0x555500AA, 0x000000FF};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(x, y), row[x]) << x << "," << y;
    EXPECT_EQ(canvas.At(0, 2), 0x01010101u);

    // Down: the corner whose y is smaller gives the top row, swapped corners alike.
    TRIVERTEX down[] = {Corner(0, 2, 0xFF000000), Corner(1, 4, 0xFF00FF00)};
    const GRADIENT_RECT rect{1, 0};
    ASSERT_TRUE(GradientFill(canvas.dc, down, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.At(0, 2), 0xFF000000u);
    EXPECT_EQ(canvas.At(0, 3), 0xFF00FF00u);
    EXPECT_EQ(canvas.At(1, 3), 0x01010101u);

    // A 24-bit target takes the colours.
    TCanvas rgb(4, 1, 24);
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
    EXPECT_EQ(canvas.At(2, 2), 0xFF555555u);
    // (3, 0): halfway along the top edge.
    EXPECT_EQ(canvas.At(3, 0), 0xFF808000u);
    int painted = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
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
    IntersectClipRect(canvas.dc, 0, 0, 1, 3);
    TRIVERTEX corners[] = {Corner(0, 0, 0xFFFFFFFF), Corner(3, 3, 0xFFFFFFFF), Corner(3, 3, 0xFFFFFFFF)};
    const GRADIENT_RECT rect{0, 1};
    ASSERT_TRUE(GradientFill(canvas.dc, corners, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.At(x, y), x == 1 && y >= 1 ? 0xFFFFFFFFu : 0u) << x << "," << y;

    TCanvas plain(2, 2);
    plain.Fill(0x12345678);
    const GRADIENT_RECT past{0, 2};
    const GRADIENT_TRIANGLE flat{0, 1, 2}, outside{0, 1, 3};
    const GRADIENT_RECT empty{1, 2};
    EXPECT_FALSE(GradientFill(plain.dc, corners, 2, &past, 1, GRADIENT_FILL_RECT_V));
    EXPECT_FALSE(GradientFill(plain.dc, corners, 3, &outside, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_FALSE(GradientFill(plain.dc, corners, 3, &flat, 1, 7));
    EXPECT_TRUE(GradientFill(plain.dc, corners, 3, &flat, 1, GRADIENT_FILL_TRIANGLE)) << "a flat triangle";
    EXPECT_TRUE(GradientFill(plain.dc, corners, 3, &empty, 1, GRADIENT_FILL_RECT_H)) << "an empty rectangle";
    EXPECT_TRUE(GradientFill(plain.dc, corners, 3, nullptr, 0, GRADIENT_FILL_RECT_H));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(plain.At(x, y), 0x12345678u);
}

} // namespace
