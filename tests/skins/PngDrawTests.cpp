// Decoded PNG pictures drawn on canvases: pictures without alpha as plain
// bitmaps; 32-bit pictures blended by their alpha over what the canvas shows,
// with the fading reflection in their own size, and stretched (colour and
// alpha together, as StretchBlt maps pixels in COLORONCOLOR mode) in any
// other; a PNG file loaded through TPicture and drawn on a form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "PngDrawingScope.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/Picture.h"
#include "platform/ui/graphics/PngPictures.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinsUnits.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixels;
using graphicstest::Png24;
using graphicstest::Png32;
using Px = std::vector<uint32_t>;

constexpr uint32_t W = 0xFFFFFFFF; // opaque white

// The six rows of a one-column picture: opaque colours, a half-transparent
// green (alpha 0x90) in row 3 and opaque blue in row 4, the two rows the
// reflection starts with.
const Px kColumn = {0xFF102030, 0xFF405060, 0xFF708090, 0x9000FF00, 0xFF0000FF, 0xFFA0B0C0};
// kColumn drawn over white: opaque pixels exactly, the green one
// 255 + (0 - 255) * 0x90 >> 8 = 111 in red and blue.
const Px kColumnOverWhite = {0xFF102030, 0xFF405060, 0xFF708090, 0xFF6FFF6F, 0xFF0000FF, 0xFFA0B0C0};
// Its reflection's two rows (6 div 2 - 1): row 4 at weight 255 * (255 div 3) div 255 = 85
// (255 - 85 = 170 in green and red), then row 3 at opacity 255 - 255 div 3 = 170,
// weight 170 * (0x90 div 3) div 255 = 32 (255 - 32 = 223 in blue and red).
constexpr uint32_t kReflected1 = 0xFFAAAAFF, kReflected2 = 0xFFDFFFDF;

Px Concat(std::initializer_list<Px> parts) {
    Px all;
    for (const Px& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
Px Repeat(size_t n, uint32_t value) { return Px(n, value); }
// Every row of a one-column table twice.
Px Doubled(const Px& rows) {
    Px out;
    for (const uint32_t p : rows) out.insert(out.end(), {p, p});
    return out;
}

class PngDraw : public ::testing::Test {
    TPngDrawingScope drawing_;
};

TEST_F(PngDraw, PicturesDrawnOnABitmapCanvas) {
    struct TCase {
        const char* name;
        std::unique_ptr<TPNGGraphic> picture;
        bool reflected;
        int targetWidth, targetHeight;
        uint32_t background;
        TRect rect;
        Px expected;
    };
    TCase cases[] = {
        // Without alpha: a plain copy (whose pixels get alpha 0), no reflection.
        {"24-bit in its own size", Png24(1, 3, {0x00102030, 0x00405060, 0x00708090}), true, 1, 6, W, {0, 0, 1, 3},
         {0x00102030, 0x00405060, 0x00708090, W, W, W}},
        {"24-bit stretched", Png24(2, 1, {0x00FF0000, 0x000000FF}), true, 4, 2, W, {0, 0, 4, 2},
         {0x00FF0000, 0x00FF0000, 0x000000FF, 0x000000FF, 0x00FF0000, 0x00FF0000, 0x000000FF, 0x000000FF}},
        // Alpha 0x80 over white: 255 + (c - 255) * 128 >> 8, halfway (floored) between the colour and white.
        {"half-transparent over white", Png32(1, 1, {0x80204060}), false, 1, 1, W, {0, 0, 1, 1}, {0xFF8F9FAF}},
        {"half-transparent over black", Png32(1, 1, {0x80204060}), false, 1, 1, 0xFF000000, {0, 0, 1, 1},
         {0xFF102030}},
        // Alpha 0 leaves the canvas; the canvas keeps the larger alpha.
        {"transparent and opaque", Png32(2, 1, {0x00123456, 0xFF654321}), false, 2, 1, 0x40FFFFFF, {0, 0, 2, 1},
         {0x40FFFFFF, 0xFF654321}},
        {"without reflection", Png32(1, 6, kColumn), false, 1, 10, W, {0, 0, 1, 6},
         Concat({kColumnOverWhite, Repeat(4, W)})},
        {"reflected", Png32(1, 6, kColumn), true, 1, 10, W, {0, 0, 1, 6},
         Concat({kColumnOverWhite, {kReflected1, kReflected2}, Repeat(2, W)})},
        {"reflected lower down", Png32(1, 6, kColumn), true, 1, 12, W, {0, 2, 1, 8},
         Concat({Repeat(2, W), kColumnOverWhite, {kReflected1, kReflected2}, Repeat(2, W)})},
        {"reflected at the canvas's bottom", Png32(1, 6, kColumn), true, 1, 7, W, {0, 0, 1, 6},
         Concat({kColumnOverWhite, {kReflected1}})},
        // Stretched to twice the height: every row twice, no reflection below.
        {"reflected in another size", Png32(1, 6, kColumn), true, 1, 16, W, {0, 0, 1, 12},
         Concat({Doubled(kColumnOverWhite), Repeat(4, W)})},
        // Images under two rows have no reflection to draw (and nothing to divide by).
        {"one row reflected", Png32(1, 1, {0xFF112233}), true, 1, 3, W, {0, 0, 1, 1}, {0xFF112233, W, W}},
        {"three rows reflected", Png32(1, 3, {0xFF112233, 0xFF445566, 0xFF778899}), true, 1, 5, W, {0, 0, 1, 3},
         {0xFF112233, 0xFF445566, 0xFF778899, W, W}},
    };
    for (TCase& c : cases) {
        auto target = Bitmap32(c.targetWidth, c.targetHeight, {c.background});
        c.picture->Reflected = c.reflected;
        target->Canvas()->StretchDraw(c.rect, c.picture.get());
        EXPECT_EQ(Pixels(*target), c.expected) << c.name;
    }
}

TEST_F(PngDraw, EmptyOrInvertedRectanglesDrawNothing) {
    const TRect rects[] = {{1, 1, 1, 3}, {1, 1, 3, 1}, {2, 2, 1, 1}, {0, 3, 2, 1}, {3, 0, 1, 2}, {0, 0, -2, -2}};
    for (const bool reflected : {false, true})
        for (const TRect& rect : rects) {
            auto picture = Png32(2, 2, Repeat(4, 0xFF0000FF));
            picture->Reflected = reflected;
            auto target = Bitmap32(4, 4, {0x12345678});
            target->Canvas()->StretchDraw(rect, picture.get());
            EXPECT_EQ(Pixels(*target), Repeat(16, 0x12345678))
                << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom << " reflected " << reflected;
        }
}

// What a stretched picture must look like: the source rectangle stretched by
// StretchBlt in COLORONCOLOR mode into a 32-bit bitmap of the destination
// rectangle's size (pixels the source does not cover stay transparent), then
// blended in that size.
std::unique_ptr<TBitmap> StretchedThenBlended(TBitmap& target, const TRect& dstRect, TBitmap& picture,
                                              const TRect& srcRect) {
    auto stretched = Bitmap32(dstRect.Width(), dstRect.Height(), {0});
    const HDC dc = stretched->Canvas()->Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, dstRect.Width(), dstRect.Height(), picture.Canvas()->Handle(), srcRect.Left, srcRect.Top,
               srcRect.Width(), srcRect.Height(), SRCCOPY);
    auto expected = Bitmap32(target.Width(), target.Height(), Pixels(target));
    const TRect whole{0, 0, dstRect.Width(), dstRect.Height()};
    DrawGlyph32(dstRect, whole, expected.get(), false, 0, kNoTint, false, EmptyCacheInfo(), stretched.get());
    return expected;
}

// A 3 x 2 picture of varied colours and alphas, and a target whose pixels
// differ in colour and alpha.
const Px kPicture = {0xFF0000FF, 0x80FF8000, 0x00FFFFFF, 0x4020C040, 0xC0A0A0A0, 0xFF00FF00};
Px TargetPixels(int width, int height) {
    Px pixels;
    for (int i = 0; i < width * height; ++i) pixels.push_back(0x10203040u * uint32_t(i % 7) + 0x01020304u * uint32_t(i));
    return pixels;
}

TEST_F(PngDraw, StretchedDrawingBlendsTheColourAndAlphaStretchBltGives) {
    struct TCase {
        TRect dst, src;
    } const cases[] = {
        {{0, 0, 6, 4}, {0, 0, 3, 2}},   // twice the size
        {{1, 1, 3, 2}, {0, 0, 3, 2}},   // shrunk
        {{2, 1, 7, 4}, {0, 0, 3, 2}},   // odd ratios
        {{0, 0, 1, 6}, {0, 0, 3, 2}},   // one column
        {{-2, -1, 4, 3}, {0, 0, 3, 2}}, // past the top-left corner
        {{5, 3, 11, 7}, {0, 0, 3, 2}},  // past the bottom-right corner
        {{0, 0, 5, 5}, {1, 0, 3, 2}},   // part of the picture
        {{0, 0, 8, 6}, {-1, -1, 3, 2}}, // a source rectangle partly outside the picture
        {{0, 0, 8, 6}, {2, 1, 5, 4}},
    };
    for (const TCase& c : cases) {
        auto picture = Bitmap32(3, 2, kPicture);
        auto target = Bitmap32(8, 6, TargetPixels(8, 6));
        const auto expected = StretchedThenBlended(*target, c.dst, *picture, c.src);
        DrawGlyph32Scaled(c.dst, c.src, target.get(), 0, kNoTint, false, EmptyCacheInfo(), picture.get());
        EXPECT_EQ(Pixels(*target), Pixels(*expected))
            << c.dst.Left << "," << c.dst.Top << "," << c.dst.Right << "," << c.dst.Bottom << " from " << c.src.Left
            << "," << c.src.Top << "," << c.src.Right << "," << c.src.Bottom;
    }
    // Drawn by the picture itself (reflection asked for and not drawn), at twice and half the size.
    const TRect rects[] = {{1, 1, 7, 5}, {2, 2, 4, 3}, {0, 0, 3, 4}};
    for (const TRect& rect : rects) {
        auto picture = Png32(3, 2, kPicture);
        picture->Reflected = true;
        auto target = Bitmap32(8, 6, TargetPixels(8, 6));
        const auto expected = StretchedThenBlended(*target, rect, *picture, TRect{0, 0, 3, 2});
        target->Canvas()->StretchDraw(rect, picture.get());
        EXPECT_EQ(Pixels(*target), Pixels(*expected)) << rect.Left << "," << rect.Top << "," << rect.Right;
    }
}

TEST_F(PngDraw, StretchedDrawingTakesTransparencyTintAndKeysAsTheUnscaledOne) {
    // A 1 x 2 source stretched to 2 x 2 must equal the unscaled drawing of its
    // doubled 2 x 2 copy in every mode.
    const Px source = {0x80FF0000, kKeyPixel};
    const Px doubledSource = {0x80FF0000, 0x80FF0000, kKeyPixel, kKeyPixel};
    auto cacheBitmap = Bitmap32(2, 2, {0x11AA5500, 0x22BB6600, 0x33CC7700, 0x44DD8800});
    struct TMode {
        const char* name;
        int transparency;
        TColor tint;
        bool fill;
        TCacheInfo cache;
    } const modes[] = {
        {"plain", 0, kNoTint, false, EmptyCacheInfo()},
        {"half transparent", 50, kNoTint, false, EmptyCacheInfo()},
        {"tinted", 0, TColor(0x0080FF), false, EmptyCacheInfo()},
        {"key left", 0, kNoTint, false, {cacheBitmap.get(), 0, 0, kKeyColor, true}},
        {"key from the cache", 0, kNoTint, true, {cacheBitmap.get(), 0, 0, kKeyColor, true}},
    };
    for (const TMode& m : modes) {
        auto scaledSource = Bitmap32(1, 2, source), plainSource = Bitmap32(2, 2, doubledSource);
        auto scaled = Bitmap32(2, 2, {0xFF808080}), plain = Bitmap32(2, 2, {0xFF808080});
        DrawGlyph32Scaled({0, 0, 2, 2}, {0, 0, 1, 2}, scaled.get(), m.transparency, m.tint, m.fill, m.cache,
                          scaledSource.get());
        DrawGlyph32({0, 0, 2, 2}, {0, 0, 2, 2}, plain.get(), false, m.transparency, m.tint, m.fill, m.cache,
                    plainSource.get());
        EXPECT_EQ(Pixels(*scaled), Pixels(*plain)) << m.name;
        EXPECT_NE(Pixels(*scaled), Repeat(4, 0xFF808080)) << m.name;
    }
}

TEST_F(PngDraw, StretchedDrawingOfOddRectanglesDrawsNothing) {
    struct TCase {
        TRect dst, src;
    } const cases[] = {
        {{2, 2, 2, 4}, {0, 0, 2, 2}},
        {{3, 3, 1, 1}, {0, 0, 2, 2}},
        {{0, 0, 4, 4}, {2, 0, 0, 2}},
        {{0, 0, 4, 4}, {0, 0, 2, 0}},
        {{4, 0, 8, 4}, {0, 0, 2, 2}},
        {{0, -4, 4, 0}, {0, 0, 2, 2}},
        {{0, 0, 4, 4}, {2, 2, 4, 4}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 2, 2}},
        {{0, 0, 4, 4}, {INT_MIN, 0, INT_MAX, 2}},
    };
    for (const TCase& c : cases) {
        auto picture = Bitmap32(2, 2, {0xFF0000FF});
        auto target = Bitmap32(4, 4, {0x12345678});
        DrawGlyph32Scaled(c.dst, c.src, target.get(), 0, kNoTint, false, EmptyCacheInfo(), picture.get());
        EXPECT_EQ(Pixels(*target), Repeat(16, 0x12345678))
            << c.dst.Left << "," << c.dst.Top << " from " << c.src.Left << "," << c.src.Top;
    }
    // Rectangles far larger than the bitmaps: only the visible pixels are visited.
    auto picture = Bitmap32(2, 2, {0xFF0000FF});
    auto target = Bitmap32(4, 4, {0x12345678});
    DrawGlyph32Scaled({-1, -1, INT_MAX - 1, INT_MAX - 1}, {0, 0, 2, 2}, target.get(), 0, kNoTint, false, EmptyCacheInfo(),
                      picture.get());
    // Opaque blue over 0x12345678: 0x78 + (255 - 0x78) * 255 >> 8 = 254 in blue, 0 in green and red.
    EXPECT_EQ(Pixels(*target), Repeat(16, 0xFF0000FE));
}

class PngOnAForm : public FormTest {};

TEST_F(PngOnAForm, APngFileLoadedThroughAPictureDrawsWithItsAlpha) {
    const std::string path = std::string(std::getenv("OSTREL_HOME")) + "/alpha.png";
    const std::vector<uint8_t> file = graphicstest::PngFileOf(2, 1, {0x80204060, 0xFF0000FF});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    TUnitRegistry units;
    RegisterUiUnits(units);
    RegisterSkinsUnits(units);
    units.Initialize();
    {
        TPicture picture;
        picture.LoadFromFile(String::FromUtf8(path));
        ASSERT_NE(dynamic_cast<TPNGGraphic*>(picture.Graphic()), nullptr);

        TForm* form = ShownForm(TRect{40, 40, 240, 160});
        TCanvas* canvas = form->Canvas();
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(TRect{0, 0, 60, 40});
        canvas->Draw(10, 10, picture.Graphic());
        canvas->StretchDraw(TRect{20, 10, 24, 12}, picture.Graphic());
        // TColor order: red in the low byte. The half-transparent pixel is 0x8F9FAF over white.
        struct TProbe {
            int x, y;
            TColor colour;
        } const probes[] = {{10, 10, 0xAF9F8F}, {11, 10, 0xFF0000}, {12, 10, clWhite}, {9, 10, clWhite},
                            {10, 11, clWhite},  {20, 10, 0xAF9F8F}, {21, 11, 0xAF9F8F}, {22, 10, 0xFF0000},
                            {23, 11, 0xFF0000}, {24, 10, clWhite},  {20, 12, clWhite}};
        for (const TProbe& p : probes) EXPECT_EQ(canvas->Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    units.Finalize();
}

} // namespace
