// PNG pictures turned into icons (read back through GetIconInfo and drawn
// over grey with DrawIconEx), the clearing of white transparent pixels, and
// the copy of one byte of every 32-bit pixel to an 8-bit bitmap and back.

#include <gtest/gtest.h>

#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/PngPictures.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PngIcons.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixels;
using graphicstest::Png24;
using graphicstest::Png32;
using graphicstest::PngIndexed;
using Px = std::vector<uint32_t>;

constexpr uint32_t kGrey = 0xFF808080;

// An icon's colour pixels (0xAARRGGBB), mask pixels (1: what lies beneath
// shows) and what DrawIconEx makes of it over opaque grey.
struct TIconPixels {
    Px colour;
    std::vector<int> mask;
    Px overGrey;
};

TIconPixels ReadIcon(HICON icon, int width, int height) {
    TIconPixels out;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return out;
    TBitmap colour, mask;
    colour.SetHandle(info.hbmColor);
    mask.SetHandle(info.hbmMask);
    EXPECT_EQ(colour.PixelFormat(), pf32bit);
    EXPECT_EQ(mask.Width(), width);
    EXPECT_EQ(mask.Height(), height);
    out.colour = Pixels(colour);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.mask.push_back(mask.Canvas()->Pixel(x, y) == clWhite ? 1 : 0);
    auto target = Bitmap32(width, height, {kGrey});
    DrawIconEx(target->Canvas()->Handle(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    for (const uint32_t p : Pixels(*target)) out.overGrey.push_back(p | 0xFF000000); // colour only
    return out;
}

TEST(PngIcons, IconsOfPictures) {
    constexpr uint32_t kMagenta = 0x00FF00FF, kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF;
    struct TCase {
        const char* name;
        std::unique_ptr<TPNGGraphic> picture;
        bool icon32, keyFromCorner;
        int width, height;
        TIconPixels expected;
    };
    TCase cases[] = {
        // A 24-bit picture on magenta: opaque colours, transparent magenta.
        {"32-bit icon of a 24-bit picture", Png24(3, 2, {kMagenta, kRed, kMagenta, kGreen, kMagenta, kBlue}), true,
         false, 3, 2,
         {{0, 0xFFFF0000, 0, 0xFF00FF00, 0, 0xFF0000FF},
          {1, 0, 1, 0, 1, 0},
          {kGrey, 0xFFFF0000, kGrey, 0xFF00FF00, kGrey, 0xFF0000FF}}},
        // A 32-bit picture keeps its alpha; its transparent pixels are masked.
        {"32-bit icon of a 32-bit picture", Png32(2, 2, {0xFFFF0000, 0x00FFFFFF, 0x80204060, 0x000000FF}), true,
         false, 2, 2,
         {{0xFFFF0000, 0, 0x80204060, 0}, {0, 1, 0, 1}, {0xFFFF0000, kGrey, 0, kGrey}}},
        // A paletted picture is keyed by its top-left colour, wherever it recurs;
        // its colour has no alpha and the mask decides.
        {"mask icon of a paletted picture", PngIndexed(3, 2, {1, 0, 1, 2, 1, 0}, {kRed, kGreen, kBlue}), false, false,
         3, 2,
         {{0, 0x00FF0000, 0, 0x000000FF, 0, 0x00FF0000},
          {1, 0, 1, 0, 1, 0},
          {kGrey, 0xFFFF0000, kGrey, 0xFF0000FF, kGrey, 0xFFFF0000}}},
        // A 32-bit picture: an all-opaque mask, the alpha decides.
        {"mask icon of a 32-bit picture", Png32(2, 1, {0xFFFF0000, 0x000000FF}), false, false, 2, 1,
         {{0xFFFF0000, 0x000000FF}, {0, 0}, {0xFFFF0000, kGrey}}},
        // Keyed by the corner on request, whatever the alpha says.
        {"mask icon of a 32-bit picture keyed by its corner",
         Png32(3, 1, {0xFF00FF00, 0xFFFF0000, 0xFF00FF00}), false, true, 3, 1,
         {{0, 0xFFFF0000, 0}, {1, 0, 1}, {kGrey, 0xFFFF0000, kGrey}}},
    };
    for (TCase& c : cases) {
        const HICON icon = c.icon32 ? PngToIcon32(c.picture.get()) : PngToMaskIcon(c.picture.get(), c.keyFromCorner);
        ASSERT_NE(icon, nullptr) << c.name;
        const TPixelFormat format = c.picture->PixelFormat();
        const TIconPixels got = ReadIcon(icon, c.width, c.height);
        EXPECT_EQ(got.colour, c.expected.colour) << c.name;
        EXPECT_EQ(got.mask, c.expected.mask) << c.name;
        // Half-transparent pixels blend by the drawing's own rounding: only the others are checked.
        for (size_t i = 0; i < got.overGrey.size(); ++i)
            if (c.expected.overGrey[i]) {
                EXPECT_EQ(got.overGrey[i], c.expected.overGrey[i]) << c.name << " pixel " << i;
            }
        EXPECT_TRUE(DestroyIcon(icon));
        // The picture itself is left as it was.
        EXPECT_EQ(c.picture->PixelFormat(), format) << c.name;
    }
}

TEST(PngIcons, NoIconOfNoPicture) {
    TPNGGraphic empty;
    EXPECT_EQ(PngToIcon32(nullptr), nullptr);
    EXPECT_EQ(PngToIcon32(&empty), nullptr);
    EXPECT_EQ(PngToMaskIcon(nullptr, true), nullptr);
    EXPECT_EQ(PngToMaskIcon(&empty, false), nullptr);
}

TEST(PngIcons, WhiteTransparentPixelsBecomeBlack) {
    struct TCase {
        uint32_t before, after;
    } const cases[] = {
        {0x00FFFFFF, 0x00000000}, {0x01FFFFFF, 0x01FFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF},
        {0x00FFFFFE, 0x00FFFFFE}, {0x00FF00FF, 0x00FF00FF}, {0x00000000, 0x00000000},
    };
    Px before, after;
    for (const TCase& c : cases) before.push_back(c.before), after.push_back(c.after);
    auto bitmap = Bitmap32(3, 2, before);
    ClearWhiteTransparentPixels(bitmap.get());
    EXPECT_EQ(Pixels(*bitmap), after);

    // Bitmaps of other formats, and none, are left.
    TBitmap plain;
    plain.SetPixelFormat(pf24bit);
    plain.SetSize(1, 1);
    plain.Canvas()->SetPixel(0, 0, clWhite);
    ClearWhiteTransparentPixels(&plain);
    EXPECT_EQ(plain.Canvas()->Pixel(0, 0), clWhite);
    ClearWhiteTransparentPixels(nullptr);
}

std::unique_ptr<TBitmap> Bitmap8(int width, int height, const std::vector<uint8_t>& bytes) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf8bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap->ScanLine(y)[x] = bytes[size_t(y * width + x)];
    return bitmap;
}
std::vector<uint8_t> Bytes8(TBitmap& bitmap) {
    std::vector<uint8_t> out;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.ScanLine(y)[x]);
    return out;
}

TEST(CopyBitmapChannel, OneByteOfEveryPixelToAnEightBitBitmapAndBack) {
    const Px wide = {0x44332211, 0x88776655, 0xCCBBAA99, 0x00FFEEDD, 0x01020304, 0xF0E0D0C0};
    const std::vector<uint8_t> narrow = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    struct TCase {
        int byteIndex;
        std::vector<uint8_t> out;    // the 8-bit bitmap after copying to it
        Px back;                     // the 32-bit bitmap after copying Narrow back
    } const cases[] = {
        {0, {0x11, 0x55, 0x99, 0xDD, 0x04, 0xC0},
         {0x443322A0, 0x887766A1, 0xCCBBAAA2, 0x00FFEEA3, 0x010203A4, 0xF0E0D0A5}},
        {1, {0x22, 0x66, 0xAA, 0xEE, 0x03, 0xD0},
         {0x4433A011, 0x8877A155, 0xCCBBA299, 0x00FFA3DD, 0x0102A404, 0xF0E0A5C0}},
        {2, {0x33, 0x77, 0xBB, 0xFF, 0x02, 0xE0},
         {0x44A02211, 0x88A16655, 0xCCA2AA99, 0x00A3EEDD, 0x01A40304, 0xF0A5D0C0}},
        {3, {0x44, 0x88, 0xCC, 0x00, 0x01, 0xF0},
         {0xA0332211, 0xA1776655, 0xA2BBAA99, 0xA3FFEEDD, 0xA4020304, 0xA5E0D0C0}},
    };
    for (const TCase& c : cases) {
        auto bitmap32 = Bitmap32(3, 2, wide);
        auto bitmap8 = Bitmap8(3, 2, std::vector<uint8_t>(6, 0));
        CopyBitmapChannel(bitmap32.get(), bitmap8.get(), c.byteIndex, ccToByteBitmap);
        EXPECT_EQ(Bytes8(*bitmap8), c.out) << c.byteIndex;
        EXPECT_EQ(Pixels(*bitmap32), wide) << c.byteIndex;
        auto source8 = Bitmap8(3, 2, narrow);
        CopyBitmapChannel(bitmap32.get(), source8.get(), c.byteIndex, ccFromByteBitmap);
        EXPECT_EQ(Pixels(*bitmap32), c.back) << c.byteIndex;
        EXPECT_EQ(Bytes8(*source8), narrow) << c.byteIndex;
    }
}

TEST(CopyBitmapChannel, MismatchedBitmapsOrIndexesCopyNothing) {
    auto bitmap32 = Bitmap32(2, 2, {0x11223344});
    auto wrongSize = Bitmap8(2, 1, {7, 7});
    auto square = Bitmap8(2, 2, {7, 7, 7, 7});
    auto another32 = Bitmap32(2, 2, {0x55555555});
    for (const TChannelCopy direction : {ccToByteBitmap, ccFromByteBitmap}) {
        CopyBitmapChannel(bitmap32.get(), wrongSize.get(), 0, direction);
        CopyBitmapChannel(bitmap32.get(), square.get(), -1, direction);
        CopyBitmapChannel(bitmap32.get(), square.get(), 4, direction);
        CopyBitmapChannel(bitmap32.get(), another32.get(), 0, direction);
        CopyBitmapChannel(square.get(), square.get(), 0, direction);
        CopyBitmapChannel(nullptr, square.get(), 0, direction);
        CopyBitmapChannel(bitmap32.get(), nullptr, 0, direction);
    }
    EXPECT_EQ(Pixels(*bitmap32), Px(4, 0x11223344));
    EXPECT_EQ(Bytes8(*wrongSize), (std::vector<uint8_t>{7, 7}));
    EXPECT_EQ(Bytes8(*square), (std::vector<uint8_t>(4, 7)));
    EXPECT_EQ(Pixels(*another32), Px(4, 0x55555555));
}

} // namespace
