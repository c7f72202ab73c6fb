// The 32-bit pixel routines of the skin library, pixel by pixel on bitmaps of
// one to three pixels: the floor of the shifts, the truncation of the
// divisions and ties rounded to even; key pixels with and without a cache;
// the fading reflection; and odd rectangles thrown at every routine that
// takes one.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "skins/Bitmap32Blend.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

// The members go in the order Bmp, X, Y, FillColor, Ready. The info holds just a pointer taken
// from the caller's smart pointer, so that bitmap has to outlive the drawing call. x and y say
// which cache pixel lies under destination pixel (0, 0).
TCacheInfo ReadyCache(TBitmap* bitmap, int x = 0, int y = 0) { return {bitmap, x, y, kKeyColor, true}; }

// Neither a null model nor a negative width yields a null result: both give a bitmap that exists
// and is Empty, so callers can use the returned pointer without a test.
TEST(Bitmap32Blend, CreatedBitmapsAndTheEmptyCacheInfo) {
    auto bitmap = CreateBmp32(3, 2);
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap->HandleType(), bmDIB);

    TBitmap grey;
    grey.SetPixelFormat(pf8bit);
    grey.SetSize(5, 4);
    auto like = CreateBmpLike(&grey);
    EXPECT_EQ(like->Width(), 5);
    EXPECT_EQ(like->Height(), 4);
    EXPECT_EQ(like->PixelFormat(), pf8bit);
    EXPECT_TRUE(CreateBmpLike(nullptr)->Empty());
    EXPECT_TRUE(CreateBmp32(-1, 5)->Empty());

    // constexpr makes the compiler prove that EmptyCacheInfo can be evaluated at compile time. The
    // fill colour matters even without a bitmap, because CopyRectKeyed writes it over key pixels
    // while the cache is not ready.
    constexpr TCacheInfo empty = EmptyCacheInfo();
    EXPECT_EQ(empty.Bmp, nullptr);
    EXPECT_EQ(empty.X, -99);
    EXPECT_EQ(empty.Y, -99);
    EXPECT_EQ(empty.FillColor, kKeyColor);
    EXPECT_FALSE(empty.Ready);
}

// The factor weighs the first colour: 1.0 returns a, and 0.0 returns b under the top byte of a.
// Out-of-range results are held at the ends of the byte and do not wrap: 255 * 2.0 = 510 must give
// 0xFF, where a wrap would leave 0xFE, and -255 must give 0, not 1.
TEST(Bitmap32Blend, MixColorsRoundsEachChannelAndKeepsTheTopByteOfTheFirst) {
    struct TCase {
        uint32_t a, b;
        double f;
        uint32_t out;
    } const cases[] = {
        {0x11FF0000, 0x000000FF, 0.5, 0x11800080},  // 127.5 rounds to 128
        {0x11FF0000, 0x22000010, 1.0, 0x11FF0000},
        {0x11FF0000, 0x22000010, 0.0, 0x11000010},
        {0x00000064, 0x00000000, 0.25, 0x00000019},
        {0x00000003, 0x00000000, 0.5, 0x00000002},  // 1.5 rounds to 2
        {0x00000005, 0x00000000, 0.5, 0x00000002},  // 2.5 rounds to 2
        {0x000000FF, 0x00000000, 2.0, 0x000000FF},  // factors past 0..1 stay in the byte
        {0x000000FF, 0x00000000, -1.0, 0x00000000},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(uint32_t(MixColors(TColor(c.a), TColor(c.b), c.f)), c.out) << std::hex << c.a << " " << c.b << " " << c.f;
}

// Only the key pixel with alpha 0 is spared by the hue shift. Opaque magenta, 0xFFFF00FF, is
// turned by 120 degrees from hue 300 to 60 and comes out yellow. Greying spares nothing: the key
// pixel becomes (255 + 0 + 255) div 3 = 170 = 0xAA, and 0x010100 becomes 2 div 3 = 0. Alpha is
// kept throughout.
TEST(Bitmap32Blend, WholeBitmapRoutinesSpareKeyAndGreyPixelsAsDocumented) {
    struct TCase {
        const char* name;
        // A std::function holds both a routine that needs just the bitmap and lambdas that fix the
        // extra arguments. In BlendBitmapToColor the factor weighs the old pixel, so 0.0 gives the
        // pure colour and 1.0 changes nothing. A TColor has red in its low byte, so 0x0000FF
        // appears as 0x00FF0000 in a pixel.
        std::function<void(TBitmap*)> run;
        Px in, out;
    } const cases[] = {
        {"grey", GrayscaleBitmap32, {0x80102030, 0x00010100, 0x00FF00FF}, {0x80202020, 0x00000000, 0x00AAAAAA}},
        {"hue", [](TBitmap* b) { ShiftBitmapHue(b, 120); },
         {0xAAFF0000, 0x00FF00FF, 0x40808080, 0xFFFF00FF}, {0xAA00FF00, 0x00FF00FF, 0x40808080, 0xFFFFFF00}},
        {"saturation", [](TBitmap* b) { ShiftBitmapSaturation(b, -100); },
         {0x11204060, 0x00FF00FF, 0x40808080}, {0x11404040, 0x00FF00FF, 0x40808080}},
        {"to colour", [](TBitmap* b) { BlendBitmapToColor(b, 0x0000FF, 0.5); },
         {0x10000000, 0x00FF00FF, 0x20FF0000}, {0x10800000, 0x00FF00FF, 0x20FF0000}},
        {"to colour 0", [](TBitmap* b) { BlendBitmapToColor(b, 0x0000FF, 0.0); }, {0x10123456}, {0x10FF0000}},
        {"to colour 1", [](TBitmap* b) { BlendBitmapToColor(b, 0x0000FF, 1.0); }, {0x10123456}, {0x10123456}},
    };
    for (const TCase& c : cases) {
        // The routines work in place, so each case gets a bitmap of its own, one row as wide as
        // its input list.
        auto bitmap = Bitmap32(int(c.in.size()), 1, c.in);
        c.run(bitmap.get());
        EXPECT_EQ(Pixels(*bitmap), c.out) << c.name;
    }
}

// One destination pixel drawn from one source pixel, with an optional cache
// of one pixel 0x11223344 under it.
struct TPixelCase {
    const char* name;
    uint32_t dst, src;
    // ready hands the routine the one-pixel cache instead of an empty info; fill is the flag that
    // lets key pixels be replaced from that cache. Both must be set before a key pixel changes the
    // destination.
    bool ready, fill;
    uint32_t out;
};

// Each colour channel is dst + floor((src - dst) * alpha / 256). Dividing by 256 means even alpha
// 255 falls one short: white over black gives 255 * 255 >> 8 = 254 = 0xFE. The alpha channel
// divides by 255 instead and does reach 0xFF. The key is matched with its alpha, so opaque magenta
// is blended like any other colour.
TEST(Bitmap32Blend, AlphaBlendBlendsColoursByShiftAndCombinesAlpha) {
    const TPixelCase cases[] = {
        // B: 49 + floor(-49 * 64 / 256) = 36; R: 16 + floor(239 * 64 / 256) = 75; A: 128 + 64 * 127 div 255.
        {"half", 0x80102031, 0x40FF8000, false, false, 0x9F4B3824},
        {"opaque", 0x00000000, 0xFFFFFFFF, false, false, 0xFFFEFEFE},
        {"transparent", 0x12345678, 0x00FFFFFF, false, false, 0x12345678},
        {"key, no cache", 0x12345678, kKeyPixel, false, true, 0x12345678},
        {"key, cache, no fill", 0x12345678, kKeyPixel, true, false, 0x12345678},
        {"key, cache, fill", 0x12345678, kKeyPixel, true, true, 0xFF223344},
        {"opaque key colour, cache", 0x00000000, 0xFFFF00FF, true, true, 0xFFFE00FE},
        {"not key, cache", 0x80102031, 0x40FF8000, true, true, 0x9F4B3824},
    };
    for (const TPixelCase& c : cases) {
        auto dst = Bitmap32(1, 1, {c.dst});
        auto src = Bitmap32(1, 1, {c.src});
        auto cache = Bitmap32(1, 1, {0x11223344});
        // A cache that is not ready is passed as the empty info, without the bitmap, so the key
        // cases without a cache cannot read 0x11223344 by accident.
        const TCacheInfo info = c.ready ? ReadyCache(cache.get()) : EmptyCacheInfo();
        AlphaBlendBitmap32({0, 0, 1, 1}, {0, 0, 1, 1}, dst.get(), c.fill, info, src.get());
        EXPECT_EQ(Pixel(*dst, 0, 0), c.out) << c.name;
    }
}

// The source alpha is first scaled to k = (100 - transparency) * alpha div 100, with transparency
// held to 0..100, and k then weighs the colours. At transparency 0 the result alpha is the larger
// of the two; at 50 the destination's stays, even under a source alpha of 0xC8. In the half
// transparent case blue is 49 + floor(-49 * 100 / 256) = 29 = 0x1D; truncating towards zero would
// give 30.
TEST(Bitmap32Blend, DrawGlyphWeighsByAlphaTransparencyAndTint) {
    struct TCase {
        const char* name;
        uint32_t dst, src;
        int transparency;
        // A tint replaces the source colour before blending: the grey mean of the channels, here
        // (48 + 96 + 144) div 3 = 96, is multiplied by each tint channel and divided by 255.
        // kNoTint leaves the source colours as they are.
        TColor tint;
        uint32_t out;
    } const cases[] = {
        {"plain", 0x80102031, 0x40FF8000, 0, kNoTint, 0x804B3824},       // alpha max(0x80, 0x40)
        {"plain, alpha rises", 0x10000000, 0x40000000, 0, kNoTint, 0x40000000},
        {"opaque", 0x00000000, 0xFFFFFFFF, 0, kNoTint, 0xFFFEFEFE},
        {"all transparent", 0x12345678, 0xFFFFFFFF, 100, kNoTint, 0x12345678},
        {"past 100", 0x12345678, 0xFFFFFFFF, 150, kNoTint, 0x12345678},
        {"below 0", 0x00000000, 0xFFFFFFFF, -20, kNoTint, 0xFFFEFEFE},
        // k = 50 * 200 div 100 = 100; the alpha stays.
        {"half transparent", 0x80102031, 0xC8FF8000, 50, kNoTint, 0x806D451D},
        {"transparent source", 0x12345678, 0x00FFFFFF, 0, kNoTint, 0x12345678},
        {"transparent source, tint", 0x12345678, 0x00FFFFFF, 0, 0x0000FF, 0x12345678},
        {"transparent source, half", 0x12345678, 0x00FFFFFF, 50, kNoTint, 0x12345678},
        // grey 96 through red: red target 96, the others 0.
        {"red tint", 0x00000000, 0xFF306090, 0, 0x0000FF, 0xFF5F0000},
        // grey 96 through 128: round(48.19) = 48.
        {"grey tint", 0x00000000, 0xFF306090, 0, 0x808080, 0xFF2F2F2F},
        // grey 96 through 130: round(48.94) = 49, then 49 * 255 >> 8 = 48.
        {"rounded tint", 0x00000000, 0xFF306090, 0, 0x828282, 0xFF303030},
        // The tint with transparency: k = 50 * 255 div 100 = 127; alpha stays.
        {"tint, half transparent", 0x10000000, 0xFF306090, 50, 0x0000FF, 0x102F0000},
        {"key, no cache", 0x12345678, kKeyPixel, 0, kNoTint, 0x12345678},
    };
    for (const TCase& c : cases) {
        auto dst = Bitmap32(1, 1, {c.dst});
        auto src = Bitmap32(1, 1, {c.src});
        // The first false turns the reflection off and the second is the cache fill flag; the two
        // are easy to swap, as both are plain bools.
        DrawGlyph32({0, 0, 1, 1}, {0, 0, 1, 1}, dst.get(), false, c.transparency, c.tint, false, EmptyCacheInfo(),
                    src.get());
        EXPECT_EQ(Pixel(*dst, 0, 0), c.out) << c.name;
    }

    // With a ready cache key pixels are skipped, or take the cache pixel opaque.
    auto cache = Bitmap32(2, 1, {0x11223344, 0x55667788});
    // The cache X of 1 makes destination pixel 0 read the second cache pixel. If the offset were
    // ignored, the filled case would give 0xFF223344 instead of 0xFF667788.
    for (bool fill : {false, true}) {
        auto dst = Bitmap32(1, 1, {0x12345678});
        auto src = Bitmap32(1, 1, {kKeyPixel});
        DrawGlyph32({0, 0, 1, 1}, {0, 0, 1, 1}, dst.get(), false, 0, kNoTint, fill, ReadyCache(cache.get(), 1, 0),
                    src.get());
        EXPECT_EQ(Pixel(*dst, 0, 0), fill ? 0xFF667788u : 0x12345678u);
    }
}

// The blue values tell the source rows apart, so the blue of a reflected pixel shows which row was
// mirrored, while the constant green shows only the weight. On black a channel is simply value *
// weight >> 8.
TEST(Bitmap32Blend, ReflectionFadesRowByRowBelowTheImage) {
    // Source rows: blue 10 r + 5, green and red 255, opaque; destination black, alpha 0x33.
    Px rows;
    for (int r = 0; r < 20; ++r) rows.push_back(0xFFFFFF00u | uint32_t(10 * r + 5));
    auto src = Bitmap32(1, 20, rows);

    struct TCase {
        // rowsDrawn counts the reflected rows from row 20 on. The last destination row is not
        // drawn: height 25 has five rows below the image and gets four, and height 21 has one and
        // gets none. With ample room the count stops at nine, and transparency does not change it.
        int dstHeight, transparency, rowsDrawn;
    } const cases[] = {{40, 0, 9}, {25, 0, 4}, {21, 0, 0}, {20, 0, 0}, {40, 50, 9}};
    for (const TCase& c : cases) {
        // A list of one pixel fills the whole bitmap, so every row starts as the same black with
        // alpha 0x33.
        auto dst = Bitmap32(1, c.dstHeight, {0x33000000});
        DrawGlyph32({0, 0, 1, 20}, {0, 0, 1, 20}, dst.get(), true, c.transparency, kNoTint, false, EmptyCacheInfo(),
                    src.get());
        // 256 is above any byte value, so the first reflected row passes the strict comparison;
        // after that each row must be darker than the one before.
        int lastGreen = 256;
        for (int y = 20; y < c.dstHeight; ++y) {
            const uint32_t p = Pixel(*dst, 0, y);
            // Rows past the reflection must still be exactly the start value, which catches a loop
            // that runs one row too far.
            if (y >= 20 + c.rowsDrawn) {
                EXPECT_EQ(p, 0x33000000u) << c.dstHeight << " row " << y;
                continue;
            }
            EXPECT_EQ(p >> 24, 0x33u) << "the alpha stays";
            const int green = int(p >> 8 & 0xFF);
            EXPECT_LT(green, lastGreen) << c.dstHeight << " row " << y << " is no fainter";
            EXPECT_GT(green, 0) << c.dstHeight << " row " << y;
            lastGreen = green;
        }
        if (c.dstHeight == 40 && c.transparency == 0) {
            // Row 20 mirrors source row 18 at weight 255 * 85 div 255 = 85, row 21 source
            // row 17 at 230 * 85 div 255 = 76.
            EXPECT_EQ(Pixel(*dst, 0, 20), 0x3354543Du); // 255 * 85 >> 8 = 84, 185 * 85 >> 8 = 61
            // Blue 51 comes from 175 = 10 * 17 + 5, so moving down one row in the destination
            // moves up one row in the source.
            EXPECT_EQ(Pixel(*dst, 0, 21), 0x334B4B33u); // 255 * 76 >> 8 = 75, 175 * 76 >> 8 = 51
        }
        // k = 50 * 255 div 300 * 255 div 255 = 42: 255 * 42 >> 8 = 41, 185 * 42 >> 8 = 30.
        if (c.transparency == 50) {
            // The weight starts at a third of the opacity: (100 - 50) * 255 div 300 = 42, against
            // 85 at transparency 0.
            EXPECT_EQ(Pixel(*dst, 0, 20), 0x3329291Eu);
        }
    }

    // Key pixels are left out of the reflection, whatever the cache.
    Px keyed(20, kKeyPixel);
    auto keySource = Bitmap32(1, 20, keyed);
    auto dst = Bitmap32(1, 30, {0x33000000});
    DrawGlyph32({0, 0, 1, 20}, {0, 0, 1, 20}, dst.get(), true, 0, kNoTint, false, EmptyCacheInfo(), keySource.get());
    // All 30 rows are compared, so the key pixels are left out of the image itself as well as of
    // its reflection.
    EXPECT_EQ(Pixels(*dst), Px(30, 0x33000000u));
}

// The mask works per channel and weighs the destination: 0 shows the source, and 0xFF nearly hides
// it. Pixel 0 has mask 0xFF for red, 0x80 for green and 0 for blue, so its blue stays the source's
// 0x20. Without a cache the destination alpha 0x10 is kept; with a ready one the drawn pixels
// become opaque.
TEST(Bitmap32Blend, MaskedImageTakesItsMaskFromTheLowerHalf) {
    // Source row 0 is the image, row 1 its mask: pixel 0 blends by the mask,
    // pixel 1 is the key colour with mask 0.
    const Px source = {0xFF804020, kKeyPixel, 0x00FF8000, 0x00000000};
    struct TCase {
        const char* name;
        bool ready, fill;
        // Fill without a ready cache writes this colour with alpha 0 over key pixels. With a cache
        // but no fill, the key pixel is drawn like any other, and mask 0 shows it as opaque
        // magenta.
        TColor fillColor;
        Px out;
    } const cases[] = {
        // G: 64 + floor(191 * 128 / 256) = 159; R: 128 + floor(127 * 255 / 256) = 254.
        {"no cache", false, false, kKeyColor, {0x10FE9F20, 0x10FFFFFF}},
        {"no cache, fill colour", false, true, 0x0000FF, {0x10FE9F20, 0x00FF0000}},
        {"cache", true, false, kKeyColor, {0xFFFE9F20, 0xFFFF00FF}},
        {"cache, fill", true, true, kKeyColor, {0xFFFE9F20, 0xFF667788}},
    };
    auto cache = Bitmap32(2, 1, {0x11223344, 0x55667788});
    for (const TCase& c : cases) {
        auto src = Bitmap32(2, 2, source);
        auto dst = Bitmap32(2, 1, {0x10FFFFFF});
        const TCacheInfo info = c.ready ? ReadyCache(cache.get()) : TCacheInfo{nullptr, -99, -99, c.fillColor, false};
        DrawMaskedImage({0, 0, 2, 1}, {0, 0, 2, 1}, dst.get(), {0, 0, 2, 2}, c.fill, info, src.get());
        EXPECT_EQ(Pixels(*dst), c.out) << c.name;
    }

    // Rows whose mask would lie outside the source are left alone.
    auto src = Bitmap32(2, 2, source);
    auto dst = Bitmap32(2, 2, {0x10FFFFFF});
    // The mask lies half the height of the area, one row, below the image. Destination row 1 would
    // need mask row 2 of a two-row source, so it keeps 0x10FFFFFF although source row 1 itself
    // exists.
    DrawMaskedImage({0, 0, 2, 2}, {0, 0, 2, 2}, dst.get(), {0, 0, 2, 2}, false, EmptyCacheInfo(), src.get());
    EXPECT_EQ(Pixels(*dst), (Px{0x10FE9F20, 0x10FFFFFF, 0x10FFFFFF, 0x10FFFFFF}));
}

// The copies differ in how they match a key. CopyKeyedBitmap compares the colour alone, so
// 0x80FF00FF is left out too, and makes copied pixels opaque. CopyRectSkippingColor compares the
// whole pixel against the colour with alpha 0, so 0xFFFF0000 is copied and alpha is kept.
TEST(Bitmap32Blend, CopiesLeaveOutKeysAndFillThemFromTheCache) {
    auto copyKeyed = [](TBitmap* dst, TBitmap* src, int x) { CopyKeyedBitmap(dst, src, x, kKeyColor, 0); };
    {
        auto src = Bitmap32(3, 1, {kKeyPixel, 0x80FF00FF, 0x00123456});
        auto dst = Bitmap32(3, 1, {0x11111111});
        copyKeyed(dst.get(), src.get(), 0);
        EXPECT_EQ(Pixels(*dst), (Px{0x11111111, 0x11111111, 0xFF123456}));
        auto shifted = Bitmap32(3, 1, {0x11111111});
        // At x = -2 the first two source pixels fall off the left edge and the third lands on
        // destination pixel 0. The other two destination pixels have no source and stay.
        copyKeyed(shifted.get(), src.get(), -2);
        EXPECT_EQ(Pixels(*shifted), (Px{0xFF123456, 0x11111111, 0x11111111}));
    }
    {
        // A 24-bit source is compared by colour, and stays 24-bit.
        TBitmap src;
        src.SetPixelFormat(pf24bit);
        src.SetSize(2, 1);
        // The bytes of a 24-bit row run blue, green, red: the first three are the magenta key and
        // the next three are colour 0x123456.
        const uint8_t bytes[] = {0xFF, 0x00, 0xFF, 0x56, 0x34, 0x12};
        std::copy(std::begin(bytes), std::end(bytes), src.ScanLine(0));
        auto dst = Bitmap32(2, 1, {0x11111111});
        copyKeyed(dst.get(), &src, 0);
        EXPECT_EQ(Pixels(*dst), (Px{0x11111111, 0xFF123456}));
        // The source belongs to the caller, so the routine may not convert it to 32 bits in place
        // to read it.
        EXPECT_EQ(src.PixelFormat(), pf24bit);
    }

    struct TKeyedCase {
        const char* name;
        TCacheInfo cache;
        bool fill;
        Px out;
    };
    auto cache = Bitmap32(2, 1, {0x33333333, 0x44556677});
    // While the cache is not ready, key pixels take the fill colour with alpha 0; for the empty
    // info that is the key pixel itself. With a ready cache the cache pixel is copied with its own
    // alpha, 0x44, unlike the blending routines, which make it opaque. An offset that leads
    // outside the cache leaves the destination alone: X = 1 sends pixel 1 to column 2 of a cache
    // two wide.
    const TKeyedCase keyed[] = {
        {"empty cache", EmptyCacheInfo(), false, {0x80123456, kKeyPixel}},
        {"fill colour", {nullptr, 0, 0, 0x0000FF, false}, false, {0x80123456, 0x00FF0000}},
        {"cache, no fill", ReadyCache(cache.get()), false, {0x80123456, 0x11111111}},
        {"cache, fill", ReadyCache(cache.get()), true, {0x80123456, 0x44556677}},
        {"cache beyond its edge", ReadyCache(cache.get(), 1, 0), true, {0x80123456, 0x11111111}},
        {"cache above its top", ReadyCache(cache.get(), 0, -1), true, {0x80123456, 0x11111111}},
    };
    for (const TKeyedCase& c : keyed) {
        auto src = Bitmap32(2, 1, {0x80123456, kKeyPixel});
        auto dst = Bitmap32(2, 1, {0x11111111});
        CopyRectKeyed(dst.get(), src.get(), 0, c.fill, c.cache, kKeyPixel, {0, 0, 2, 1}, 0);
        EXPECT_EQ(Pixels(*dst), c.out) << c.name;
    }
    {
        // Copied into the cache bitmap itself: copied pixels become opaque.
        auto src = Bitmap32(2, 1, {0x80123456, kKeyPixel});
        auto self = Bitmap32(2, 1, {0x11111111, 0x22222222});
        // Destination and cache are the same bitmap here, so filling the key pixel reads and
        // writes the same place and 0x22222222 survives. The copied pixel loses its alpha 0x80 and
        // becomes 0xFF.
        CopyRectKeyed(self.get(), src.get(), 0, true, ReadyCache(self.get()), kKeyPixel, {0, 0, 2, 1}, 0);
        EXPECT_EQ(Pixels(*self), (Px{0xFF123456, 0x22222222}));
    }
    {
        auto src = Bitmap32(3, 1, {0x00FF0000, 0xFFFF0000, 0x00000000});
        auto dst = Bitmap32(3, 1, {0x11111111});
        CopyRectSkippingColor(dst.get(), src.get(), 0, 0x0000FF, {0, 0, 3, 1}, 0);
        EXPECT_EQ(Pixels(*dst), (Px{0x11111111, 0xFFFF0000, 0x00000000}));
    }
}

// The weight belongs to the old destination in BlendRect and BlendKeyedRect, and to the first
// input in MixBitmaps. The result is other + floor((weighted - other) * weight / 256), except in
// BlendKeyedRect, which takes a factor and rounds: 100 + 0.4 * (200 - 100) = 140 = 0x8C.
// ColorizeByMask uses the mask channel as the destination's weight: red is 255 + floor(-127 * 255
// / 256) = 128, green 128 * 128 >> 8 = 64.
TEST(Bitmap32Blend, WeightedMixesFloorTheirShifts) {
    struct TCase {
        const char* name;
        // For the mixes the first bitmap is the result and the second the first input; the lambda
        // supplies the other input. The old result pixel matters only for its alpha, 0x12, which
        // is kept.
        std::function<void(TBitmap* dst, TBitmap* src)> run;
        uint32_t dst, src, out;
    } const cases[] = {
        {"rect 128", [](TBitmap* d, TBitmap* s) { BlendRect(d, s, 128, {0, 0}, {0, 0, 1, 1}); }, 0x00FFFFFF,
         0xFF000000, 0x007F7F7F},
        {"rect 128 down", [](TBitmap* d, TBitmap* s) { BlendRect(d, s, 128, {0, 0}, {0, 0, 1, 1}); }, 0x00000000,
         0xFFFFFFFF, 0x007F7F7F}, // 255 + floor(-127.5)
        {"rect 0", [](TBitmap* d, TBitmap* s) { BlendRect(d, s, 0, {0, 0}, {0, 0, 1, 1}); }, 0x00FFFFFF, 0xFF123456,
         0x00123456},
        {"rect 255", [](TBitmap* d, TBitmap* s) { BlendRect(d, s, 255, {0, 0}, {0, 0, 1, 1}); }, 0x00FFFFFF,
         0xFF000000, 0x00FEFEFE},
        {"keyed 0.4", [](TBitmap* d, TBitmap* s) { BlendKeyedRect(d, 0, 0, kKeyPixel, 0.4, {0, 0, 1, 1}, s); },
         0x00C8C8C8, 0xFF646464, 0x008C8C8C},
        {"keyed tie", [](TBitmap* d, TBitmap* s) { BlendKeyedRect(d, 0, 0, kKeyPixel, 0.5, {0, 0, 1, 1}, s); },
         0x00646464, 0xFF656565, 0x00646464}, // 100.5 rounds to 100
        {"keyed skips", [](TBitmap* d, TBitmap* s) { BlendKeyedRect(d, 0, 0, 0xFF656565, 0.0, {0, 0, 1, 1}, s); },
         0x00646464, 0xFF656565, 0x00646464},
        {"colorize", [](TBitmap* d, TBitmap* m) { ColorizeByMask(d, m, 0x0000FF); }, 0x00808080, 0x00FF8000,
         0x00804000},
        {"mix", [](TBitmap* r, TBitmap* a) {
             auto b = Bitmap32(1, 1, {0x00000000});
             MixBitmaps(r, a, b.get(), 128);
         },
         0x12345678, 0xFFFFFFFF, 0x127F7F7F},
        {"mix by mask", [](TBitmap* r, TBitmap* a) {
             auto b = Bitmap32(1, 1, {0x00000000});
             auto mask = Bitmap32(1, 1, {0x00FF8000});
             // A mask replaces the weight argument, channel by channel: the weight of 0 alone
             // would give black, but mask 0xFF gives 254, 0x80 gives 127 and 0 gives 0.
             MixBitmaps(r, a, b.get(), 0, mask.get());
         },
         0x12345678, 0xFFFFFFFF, 0x12FE7F00},
        {"mix down", [](TBitmap* r, TBitmap* a) {
             auto b = Bitmap32(1, 1, {0x00FFFFFF});
             MixBitmaps(r, a, b.get(), 1);
         },
         0x12345678, 0xFF000000, 0x12FEFEFE}, // 255 + floor(-255 / 256)
    };
    for (const TCase& c : cases) {
        auto dst = Bitmap32(1, 1, {c.dst});
        auto src = Bitmap32(1, 1, {c.src});
        c.run(dst.get(), src.get());
        EXPECT_EQ(Pixel(*dst, 0, 0), c.out) << c.name;
    }
}

// Wide rows go through other loops than single pixels: every pixel of a mix of
// 7 x 2 bitmaps (also into one of its own inputs) is the mix of that pixel alone.
TEST(Bitmap32Blend, WideMixesGiveEachPixelItsOwnMix) {
    Px as, bs, ms, rs;
    // Unsigned products wrap, so the pattern is the same on every run. Every third pixel of the
    // second input is the complement of the first: for i = 0 they are 0xFF00FF00 and 0x00FF00FF,
    // which gives differences of +255 and -255 side by side in one pixel.
    for (uint32_t i = 0; i < 14; ++i) {
        as.push_back(0xFF00FF00u ^ (i * 0x2B3C4D1Du));
        bs.push_back(i % 3 ? 0x00FF01FEu ^ (i * 0x1F2E3D4Cu) : 0xFFFFFFFFu - as.back());
        ms.push_back(i * 0x13579BDFu);
        rs.push_back(i * 0x11111111u);
    }
    for (const int weight : {0, 1, 127, 128, 255})
        for (const bool masked : {false, true})
            for (const bool intoA : {false, true}) {
                // Everything is built anew for each combination, because mixing into the first
                // input overwrites it. With a width of 7, a loop that takes two or four pixels at
                // a time has some left over in each row.
                auto a = Bitmap32(7, 2, as), b = Bitmap32(7, 2, bs), mask = Bitmap32(7, 2, ms);
                auto r = Bitmap32(7, 2, rs);
                TBitmap* result = intoA ? a.get() : r.get();
                MixBitmaps(result, a.get(), b.get(), weight, masked ? mask.get() : nullptr);
                for (size_t i = 0; i < as.size(); ++i) {
                    auto a1 = Bitmap32(1, 1, {as[i]}), b1 = Bitmap32(1, 1, {bs[i]}), m1 = Bitmap32(1, 1, {ms[i]});
                    // The result keeps its old alpha, so the single pixel must start from what the
                    // wide result held: the first input when mixing into it, otherwise the
                    // separate pattern. The reference never shares a bitmap with its inputs.
                    auto r1 = Bitmap32(1, 1, {intoA ? as[i] : rs[i]});
                    MixBitmaps(r1.get(), a1.get(), b1.get(), weight, masked ? m1.get() : nullptr);
                    EXPECT_EQ(Pixel(*result, int(i % 7), int(i / 7)), Pixel(*r1, 0, 0))
                        << "weight " << weight << (masked ? " masked" : "") << (intoA ? " into A" : "") << " pixel " << i;
                }
            }
}

// A mismatch in any one bitmap, be it the result, the second input or the mask, must stop the
// whole call; nothing is clipped to the common area.
TEST(Bitmap32Blend, RoutinesAskingForEqualSizesDoNothingOtherwise) {
    auto small = Bitmap32(1, 1, {0xFFFFFFFF});
    auto wide = Bitmap32(2, 1, {0x12345678});
    auto tall = Bitmap32(1, 2, {0x12345678});
    ColorizeByMask(wide.get(), small.get(), 0x0000FF);
    MixBitmaps(wide.get(), small.get(), small.get(), 128);
    MixBitmaps(small.get(), small.get(), tall.get(), 128);
    MixBitmaps(wide.get(), wide.get(), wide.get(), 128, small.get());
    EXPECT_EQ(Pixels(*wide), Px(2, 0x12345678));
    EXPECT_EQ(Pixels(*small), Px(1, 0xFFFFFFFF));
}

// Every routine that takes a rectangle, drawing an opaque white 4 x 4 source
// onto a black 4 x 4 destination: only the clipped area changes.
TEST(Bitmap32Blend, OddRectanglesAreClippedToBothBitmaps) {
    using TDraw = std::function<void(TBitmap* dst, const TRect& dstRect, const TRect& srcRect, TBitmap* src)>;
    // Each wrapper picks arguments under which the white source shows fully: weight 0 or factor
    // 0.0 for the blends, and no tint or transparency for the glyph. Routines that take a point
    // instead of a destination rectangle get its top left corner, so one table serves them all.
    const std::pair<const char*, TDraw> routines[] = {
        {"AlphaBlendBitmap32", [](TBitmap* d, const TRect& dr, const TRect& sr, TBitmap* s) {
             AlphaBlendBitmap32(dr, sr, d, true, EmptyCacheInfo(), s);
         }},
        {"DrawGlyph32", [](TBitmap* d, const TRect& dr, const TRect& sr, TBitmap* s) {
             DrawGlyph32(dr, sr, d, false, 0, kNoTint, false, EmptyCacheInfo(), s);
         }},
        {"BlendRect", [](TBitmap* d, const TRect& dr, const TRect& sr, TBitmap* s) {
             BlendRect(d, s, 0, dr.TopLeft(), sr);
         }},
        {"BlendKeyedRect", [](TBitmap* d, const TRect& dr, const TRect& sr, TBitmap* s) {
             BlendKeyedRect(d, dr.Left, dr.Top, kKeyPixel, 0.0, sr, s);
         }},
        {"CopyRectKeyed", [](TBitmap* d, const TRect& dr, const TRect& sr, TBitmap* s) {
             CopyRectKeyed(d, s, dr.Left, false, EmptyCacheInfo(), kKeyPixel, sr, dr.Top);
         }},
        {"CopyRectSkippingColor", [](TBitmap* d, const TRect& dr, const TRect& sr, TBitmap* s) {
             CopyRectSkippingColor(d, s, dr.Left, kKeyColor, sr, dr.Top);
         }},
    };
    struct TCase {
        // changed is in destination coordinates. Clipping one side shifts the other: a source
        // starting at (-2, -1) drawn to (1, 1) has its first real pixel at (3, 2), and the
        // destination edge then ends the area at 4. An empty rectangle means no change. The
        // INT_MIN and INT_MAX cases have widths and offsets that do not fit in an int.
        TRect dst, src, changed;
    } const cases[] = {
        {{0, 0, 4, 4}, {0, 0, 4, 4}, {0, 0, 4, 4}},
        {{1, 1, 3, 3}, {0, 0, 2, 2}, {1, 1, 3, 3}},
        {{-1, -2, 3, 2}, {0, 0, 4, 4}, {0, 0, 3, 2}},
        {{1, 1, 5, 5}, {-2, -1, 2, 3}, {3, 2, 4, 4}},
        {{2, 3, 6, 7}, {0, 0, 4, 4}, {2, 3, 4, 4}},
        {{0, 0, 4, 4}, {3, 3, 7, 7}, {0, 0, 1, 1}},
        {{4, 0, 8, 4}, {0, 0, 4, 4}, {}},
        {{-4, 0, 0, 4}, {0, 0, 4, 4}, {}},
        {{0, 0, 4, 4}, {2, 2, 1, 1}, {}},
        {{0, 4, 4, 8}, {0, 0, 4, 4}, {}},
        {{INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX}, {0, 0, 4, 4}, {}},
        {{0, 0, 4, 4}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 4, 4}, {}},
        {{-1, -1, INT_MAX, INT_MAX}, {0, 0, INT_MAX, INT_MAX}, {0, 0, 3, 3}},
    };
    for (const auto& [name, draw] : routines) {
        for (const TCase& c : cases) {
            // The two-rectangle routines draw the smaller size: give them equal ones.
            auto src = Bitmap32(4, 4, {0xFFFFFFFF});
            auto dst = Bitmap32(4, 4, {0x00000000});
            draw(dst.get(), c.dst, c.src, src.get());
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const bool inside = x >= c.changed.Left && x < c.changed.Right && y >= c.changed.Top &&
                                        y < c.changed.Bottom;
                    // White over black gives 0xFE or 0xFF depending on the routine, so only zero
                    // or non-zero is compared.
                    EXPECT_EQ(Pixel(*dst, x, y) != 0, inside)
                        << name << " dst " << c.dst.Left << "," << c.dst.Top << " src " << c.src.Left << ","
                        << c.src.Top << " at " << x << "," << y;
                }
            EXPECT_EQ(Pixels(*src), Px(16, 0xFFFFFFFF)) << name;
        }
        // Null, empty and non-32-bit bitmaps on either side: nothing happens.
        auto src = Bitmap32(4, 4, {0xFFFFFFFF});
        auto dst = Bitmap32(4, 4, {0x00000000});
        TBitmap empty;
        TBitmap rgb;
        rgb.SetPixelFormat(pf24bit);
        rgb.SetSize(4, 4);
        // The cast gives the three list elements one type; a bare nullptr beside TBitmap pointers
        // would not compile here. Each bitmap is tried as the source and then as the destination.
        for (TBitmap* other : {static_cast<TBitmap*>(nullptr), &empty, &rgb}) {
            draw(dst.get(), {0, 0, 4, 4}, {0, 0, 4, 4}, other);
            draw(other, {0, 0, 4, 4}, {0, 0, 4, 4}, src.get());
        }
        EXPECT_EQ(Pixels(*dst), Px(16, 0u)) << name;
        // An empty destination must not be given a size by a drawing call.
        EXPECT_TRUE(empty.Empty());
    }

    // The whole-source copy and the masked image: the same clipping by their origin.
    for (const TCase& c : cases) {
        // CopyKeyedBitmap has no source rectangle and copies from (0, 0), so only the rows of the
        // table that use the whole source describe it.
        if (c.src != TRect{0, 0, 4, 4}) continue;
        auto src = Bitmap32(4, 4, {0xFFFFFFFF});
        auto dst = Bitmap32(4, 4, {0x00000000});
        CopyKeyedBitmap(dst.get(), src.get(), c.dst.Left, kKeyColor, c.dst.Top);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Pixel(*dst, x, y) != 0, x >= c.changed.Left && x < c.changed.Right &&
                                                      y >= c.changed.Top && y < c.changed.Bottom)
                    << "CopyKeyedBitmap at " << x << "," << y;
    }
    // Half the height of the area places the mask: 8 puts it at row 4, where it is. The others are
    // a negative height, one far past the bitmap, and one that does not fit in an int, and none
    // may lead to a read outside the source.
    const TRect maskAreas[] = {{0, 0, 4, 8}, {0, 0, 4, -8}, {0, 0, 4, INT_MAX}, {0, INT_MIN, 4, INT_MAX}};
    for (const TRect& area : maskAreas)
        for (const TCase& c : cases) {
            // An image over a mask of 0 (show the source) in a 4 x 8 source.
            Px pixels(16, 0xFFFFFFFF);
            // The appended 16 zeros become rows 4 to 7, the mask half of the 4 x 8 source.
            pixels.resize(32, 0x00000000);
            auto src = Bitmap32(4, 8, pixels);
            auto dst = Bitmap32(4, 4, {0x00000000});
            DrawMaskedImage(c.dst, c.src, dst.get(), area, false, EmptyCacheInfo(), src.get());
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const uint32_t p = Pixel(*dst, x, y);
                    // A pixel is either untouched or the full source colour over the old alpha 0;
                    // anything between would mean a mask value that is not in the source.
                    EXPECT_TRUE(p == 0 || p == 0x00FFFFFF) << std::hex << p;
                }
        }
}

} // namespace
