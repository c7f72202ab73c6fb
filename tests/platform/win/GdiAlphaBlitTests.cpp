/*
 * Draws from one small canvas to another with AlphaBlend and TransparentBlt and compares the raw
 * 0xAARRGGBB pixels that result. The blend arithmetic is pinned first by single pixels with known
 * answers, then by random rows checked against a slow reference. The remaining tests cover
 * stretching, origins, clipping, overlap, refused arguments and the key colour. In the refusal and
 * key colour tests the canvases carry their pixels from one call to the next, so the order of the
 * calls matters.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "GdiFixture.h"

namespace {

class AlphaBlitTest : public GdiTest {};

constexpr BLENDFUNCTION Blend(BYTE constant, BYTE format) { return BLENDFUNCTION{AC_SRC_OVER, 0, constant, format}; }

TEST_F(AlphaBlitTest, BlendsPremultipliedAndConstantAlphaIntoColourAndAlpha) {
    struct Case {
        const char* what;
        uint32_t source, dest;
        BLENDFUNCTION blend;
        uint32_t want;
    };
    // Clamping example: in the last case the source alpha is 16, so a white destination keeps 255
    // x 239 / 255 = 239. Added to a source channel of 255 that makes 494, which has to end as 255
    // rather than wrap into the next channel.
    const Case cases[] = {
        // s + d x (255 - 128) / 255: 64 + 100, 32 + 100, 0 + 100, alpha 128 + 127.
        {"premultiplied half", 0x80402000, 0xFFC8C8C8, Blend(255, AC_SRC_ALPHA), 0xFFA48464},
        {"premultiplied clear", 0x00000000, 0x80C8C8C8, Blend(255, AC_SRC_ALPHA), 0x80C8C8C8},
        {"premultiplied opaque", 0xFF102030, 0x80C8C8C8, Blend(255, AC_SRC_ALPHA), 0xFF102030},
        // Constant 128 scales the source and its alpha: 128 + 0, alpha 128 x 255 / 255 ... over black.
        {"opaque white at constant 128", 0xFFFFFFFF, 0xFF000000, Blend(128, AC_SRC_ALPHA), 0xFF808080},
        // No per-pixel alpha: s x 128 / 255 + d x 127 / 255 in every channel, alpha too.
        {"constant only", 0x00FF0000, 0xFF0000FF, Blend(128, 0), 0x7F80007F},
        {"constant 0 keeps", 0xFFFFFFFF, 0x12345678, Blend(0, 0), 0x12345678},
        {"constant 255 copies", 0x00ABCDEF, 0xFF000000, Blend(255, 0), 0x00ABCDEF},
        // A source that is not premultiplied cannot overflow a channel.
        {"overflow clamps", 0x10FFFFFF, 0xFFFFFFFF, Blend(255, AC_SRC_ALPHA), 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCanvas source(1, 1), dest(1, 1);
        source.At(0, 0) = c.source;
        dest.At(0, 0) = c.dest;
        ASSERT_TRUE(AlphaBlend(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, 1, 1, c.blend));
        EXPECT_EQ(dest.At(0, 0), c.want);
    }
}

// Every pixel of long rows of random pixels (the blend works several pixels at
// a time) against the rule worked out pixel by pixel in doubles.
TEST_F(AlphaBlitTest, LongRowsBlendEveryPixelByTheRule) {
    std::mt19937 random(11);
    auto rounded = [](double v) { return uint32_t(std::min(255.0, std::floor(v + 0.5))); };
    for (const BLENDFUNCTION blend : {Blend(255, AC_SRC_ALPHA), Blend(77, AC_SRC_ALPHA), Blend(200, 0), Blend(0, 0)}) {
        // 67 is 4 x 16 + 3, so a row leaves pixels over after blocks of 4, 8 or 16 and the
        // leftover path is compared as well.
        constexpr int kWidth = 67;
        TCanvas source(kWidth, 2), dest(kWidth, 2);
        std::vector<uint32_t> before(size_t(kWidth) * 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t alpha = random() & 0xFF;
                uint32_t pixel = alpha << 24;
                // Taking the remainder by alpha + 1 keeps a channel within 0..alpha and avoids
                // dividing by zero when alpha is 0.
                for (int shift = 0; shift < 24; shift += 8) pixel |= uint32_t(random() % (alpha + 1)) << shift;
                source.At(x, y) = pixel; // premultiplied: no channel above its alpha
                // The old destination is saved because the blend overwrites it and the reference
                // needs it afterwards.
                dest.At(x, y) = before[size_t(y) * kWidth + x] = uint32_t(random());
            }
        ASSERT_TRUE(AlphaBlend(dest.dc, 0, 0, kWidth, 2, source.dc, 0, 0, kWidth, 2, blend));
        const double c = blend.SourceConstantAlpha;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t s = source.At(x, y), d = before[size_t(y) * kWidth + x];
                // The destination's weight comes from the source alpha after scaling, rounded to a
                // whole number first. With constant 77 and pixel alpha 200 this is 60.39, so 60,
                // and the destination keeps 195 / 255. Without per-pixel alpha the constant alone
                // decides.
                const double sa = blend.AlphaFormat ? rounded((s >> 24) * c / 255) : c;
                uint32_t want = 0;
                // Both products are rounded separately before they are added. Rounding their sum
                // once could differ by one, and the comparison is exact.
                for (int shift = 0; shift < 32; shift += 8)
                    want |= std::min<uint32_t>(255, rounded((s >> shift & 0xFF) * c / 255) +
                                                        rounded((d >> shift & 0xFF) * (255 - sa) / 255))
                            << shift;
                ASSERT_EQ(dest.At(x, y), want) << x << "," << y << " constant " << c;
            }
    }
}

TEST_F(AlphaBlitTest, StretchesNearestHonoursOriginsAndClipAndReadsItsOwnPixelsOnce) {
    TCanvas source(2, 1), dest(6, 3);
    source.At(0, 0) = 0xFF0000FF;
    source.At(1, 0) = 0xFFFF0000;
    dest.Fill(0xFF000000);
    SetViewportOrgEx(dest.dc, 1, 1, nullptr);
    IntersectClipRect(dest.dc, 0, 0, 3, 2); // device 1..4 by 1..3
    // Four columns from two source pixels repeat each one twice: blue, blue, red, red at device
    // columns 1 to 4. The clip ends before column 4, so the second red is cut off.
    ASSERT_TRUE(AlphaBlend(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, Blend(255, AC_SRC_ALPHA)));
    const uint32_t k = 0xFF000000, b = 0xFF0000FF, r = 0xFFFF0000;
    const uint32_t want[3][6] = {{k, k, k, k, k, k}, {k, b, b, r, k, k}, {k, b, b, r, k, k}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(dest.At(x, y), want[y][x]) << x << "," << y;

    // Onto itself, overlapping: the source is read as it was before.
    TCanvas row(4, 1);
    // The pixels are numbered 1 to 4, and moving the first three right by one must give 1, 1, 2,
    // 3. Copying in place from left to right would spread the 1 over the whole row.
    for (int x = 0; x < 4; ++x) row.At(x, 0) = 0xFF000000u | uint32_t(x + 1);
    ASSERT_TRUE(AlphaBlend(row.dc, 1, 0, 3, 1, row.dc, 0, 0, 3, 1, Blend(255, 0)));
    EXPECT_EQ(row.At(1, 0), 0xFF000001u);
    EXPECT_EQ(row.At(2, 0), 0xFF000002u);
    EXPECT_EQ(row.At(3, 0), 0xFF000003u);
}

TEST_F(AlphaBlitTest, RefusesWhatItCannotBlendAndDrawsNothing) {
    TCanvas source(2, 2), dest(2, 2), rgb(2, 2, 24);
    source.Fill(0xFFFFFFFF);
    dest.Fill(0x11223344);
    const BLENDFUNCTION ok = Blend(255, AC_SRC_ALPHA);
    // Columns 1 and 2 are asked of a source that has columns 0 and 1.
    EXPECT_FALSE(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, 1, 0, 2, 2, ok)) << "source area past its pixels";
    EXPECT_FALSE(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, -1, 0, 2, 2, ok));
    EXPECT_FALSE(AlphaBlend(dest.dc, 2, 0, -2, 2, source.dc, 0, 0, 2, 2, ok)) << "negative extent";
    EXPECT_FALSE(AlphaBlend(dest.dc, 0, 0, 2, 2, rgb.dc, 0, 0, 2, 2, ok)) << "per-pixel alpha without any";
    EXPECT_FALSE(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, BLENDFUNCTION{1, 0, 255, 0}));
    EXPECT_FALSE(AlphaBlend(dest.dc, 0, 0, 2, 2, nullptr, 0, 0, 2, 2, ok));
    EXPECT_TRUE(AlphaBlend(dest.dc, 0, 0, 0, 2, source.dc, 0, 0, 2, 2, ok)) << "an empty area is no error";
    // This check covers all the calls above at once, so it has to come before the blends that
    // succeed and change dest.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(dest.At(x, y), 0x11223344u);
    // A 24-bit destination takes the colours; a 24-bit source blends by its constant.
    ASSERT_TRUE(AlphaBlend(rgb.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, ok));
    EXPECT_EQ(rgb.Pixel(1, 1), RGB(255, 255, 255));
    // rgb is white from the blend just before. The same bitmap was refused with AC_SRC_ALPHA, but
    // is accepted when the constant alone weighs it.
    ASSERT_TRUE(AlphaBlend(dest.dc, 0, 0, 1, 1, rgb.dc, 0, 0, 1, 1, Blend(255, 0)));
    EXPECT_EQ(dest.At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(AlphaBlitTest, TransparentBltSkipsTheKeyColourAndStretches) {
    // RGBQUAD stores blue, green, red, so the first entry is magenta and the second is red.
    const std::vector<RGBQUAD> table = {{255, 0, 255, 0}, {0, 0, 255, 0}};
    TCanvas paletted(2, 1, 8, table); // magenta, red
    paletted.bits[0] = 0;
    paletted.bits[1] = 1;
    TCanvas dest(4, 2);
    dest.Fill(0x00123456);
    // Each source pixel covers two columns and both rows. Index 0 matches the key through its
    // table colour and leaves columns 0 and 1 as filled; index 1 paints columns 2 and 3.
    ASSERT_TRUE(TransparentBlt(dest.dc, 0, 0, 4, 2, paletted.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(dest.At(0, y), 0x00123456u);
        EXPECT_EQ(dest.At(1, y), 0x00123456u);
        EXPECT_EQ(dest.At(2, y), 0x00FF0000u);
        EXPECT_EQ(dest.At(3, y), 0x00FF0000u);
    }
    // 32-bit pixels keep their alpha; the key ignores it.
    TCanvas source(2, 1);
    source.At(0, 0) = 0x80FF00FF;
    source.At(1, 0) = 0x80010203;
    ASSERT_TRUE(TransparentBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dest.At(0, 0), 0x00123456u);
    EXPECT_EQ(dest.At(1, 0), 0x80010203u);
    // Starting at column 1 with width 2 passes the end of the two-pixel source, so the call is
    // refused.
    EXPECT_FALSE(TransparentBlt(dest.dc, 0, 0, 2, 1, source.dc, 1, 0, 2, 1, 0));
}

} // namespace
