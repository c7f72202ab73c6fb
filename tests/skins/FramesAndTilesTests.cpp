// Frames, tiles, shadows and the glyph layout on bitmaps of a few pixels,
// with every expected pixel and position worked out by hand: border strips
// copied between device contexts, graphic children cut out of the clip,
// nested three-dimensional frames, the dotted focus frame's pattern, the
// rounded shadow's rings, bitmaps, JPEG pictures and skin textures tiled with
// whole and cut tiles and the rectangles the texture modes leave, and glyph
// and caption placed for every layout and alignment.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/ui/graphics/JpegWriter.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/icons/Icons.h"
#include "skins/FramesAndTiles.h"
#include "skins/SkinData.h"
#include "skins/SkinManager.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

constexpr uint32_t kPaper = 0xFF102030; // what lies under every painting
constexpr uint32_t kRgb = 0x00FFFFFF;

std::string Where(int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

HDC DcOf(TBitmap& bitmap) { return bitmap.Canvas()->Handle(); }

// A COLORREF as the pixel GDI writes for it (alpha left out).
uint32_t PixelOf(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// A bitmap whose pixel (x, y) is Id(x, y): every pixel tells where it came from.
uint32_t Id(int x, int y) { return 0xFF000000u | uint32_t(x + 1) << 8 | uint32_t(y + 1); }
std::unique_ptr<TBitmap> Numbered(int width, int height) {
    Px px;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) px.push_back(Id(x, y));
    return Bitmap32(width, height, px);
}

// Checks every pixel of Bitmap against Expected(x, y); nullopt: untouched (kPaper).
void ExpectPixels(TBitmap& bitmap, const std::function<std::optional<uint32_t>(int, int)>& expected,
                  uint32_t compared = 0xFFFFFFFF) {
    int wrong = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t want = expected(x, y).value_or(kPaper) & compared;
            const uint32_t got = Pixel(bitmap, x, y) & compared;
            if (got != want && ++wrong <= 6)
                ADD_FAILURE() << "pixel " << Where(x, y) << ": " << std::hex << got << " instead of " << want;
        }
}

// Checks a picture drawn with one letter per pixel: '.' untouched, any
// other letter the colour Colour gives it.
void ExpectPicture(TBitmap& bitmap, const std::vector<std::string>& picture,
                   const std::function<uint32_t(char)>& colour, uint32_t compared) {
    ASSERT_EQ(int(picture.size()), bitmap.Height());
    ExpectPixels(
        bitmap,
        [&](int x, int y) -> std::optional<uint32_t> {
            const char c = picture[size_t(y)][size_t(x)];
            if (c == '.') return std::nullopt;
            return colour(c);
        },
        compared);
}

// --- Border strips -----------------------------------------------------------

TEST(FramesAndTiles, BorderStripsCopyTheFourEdgesOfTheRectangleOnly) {
    struct TCase {
        const char* name;
        int border;
    };
    const TCase cases[] = {{"two pixels", 2}, {"one pixel", 1}, {"wider than the rectangle", 9}, {"none", 0},
                           {"negative", -3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A 6 x 5 rectangle at (1, 1) from (2, 1) of the source.
        const auto expected = [&](int x, int y) -> std::optional<uint32_t> {
            if (x < 1 || x >= 7 || y < 1 || y >= 6 || c.border < 1) return std::nullopt;
            const int dx = x - 1, dy = y - 1;
            if (dx >= c.border && dx < 6 - c.border && dy >= c.border && dy < 5 - c.border) return std::nullopt;
            return Id(2 + dx, 1 + dy);
        };
        auto src = Numbered(10, 8);
        for (int shape = 0; shape < 2; ++shape) {
            auto dst = Bitmap32(10, 8, {kPaper});
            if (shape == 0)
                BitBltBorderStrips(DcOf(*dst), 1, 1, 6, 5, DcOf(*src), 2, 1, c.border);
            else
                BitBltBorderStrips(DcOf(*dst), 1, 1, c.border, DcOf(*src), 2, 1, 5, 6);
            SCOPED_TRACE(shape == 0 ? "size before the source" : "strip width before the source");
            ExpectPixels(*dst, expected);
        }
    }
}

// --- Graphic children cut out of the clip ------------------------------------

TEST(FramesAndTiles, VisibleGraphicChildrenAreCutOutOfTheClipAtTheirOffsetBounds) {
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 40, 30);
    auto* shown = new TGraphicControl(&parent);
    shown->SetBounds(2, 3, 4, 2);
    shown->SetParent(&parent);
    auto* hidden = new TGraphicControl(&parent);
    hidden->SetBounds(10, 3, 4, 2);
    hidden->SetVisible(false);
    hidden->SetParent(&parent);
    auto* windowed = new TCustomControl(&parent);
    windowed->SetBounds(2, 8, 4, 2);
    windowed->SetParent(&parent);

    auto bmp = Bitmap32(20, 14, {kPaper});
    HDC dc = DcOf(*bmp);
    ExcludeGraphicControls(dc, &parent, 1, 5); // y offset 1, x offset 5
    HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0, 0));
    const RECT all{0, 0, 20, 14};
    FillRect(dc, &all, brush);
    DeleteObject(ToGdiObject(brush));
    SelectClipRgn(dc, nullptr);

    // Only the shown graphic child, moved to (7, 4)..(11, 6), keeps the paper.
    ExpectPixels(
        *bmp,
        [](int x, int y) -> std::optional<uint32_t> {
            if (x >= 7 && x < 11 && y >= 4 && y < 6) return std::nullopt;
            return 0x00FF0000u;
        },
        kRgb);

    // Nothing to cut: a null parent or DC leaves the clip alone.
    ExcludeGraphicControls(dc, nullptr, 0, 0);
    ExcludeGraphicControls(nullptr, &parent, 0, 0);
    RECT box{};
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right - box.left, 20);
    EXPECT_EQ(box.bottom - box.top, 14);
}

// --- Three-dimensional frames ------------------------------------------------

TEST(FramesAndTiles, FrameRectsDrawNestedFramesAndInsetTheRectangle) {
    const auto colour = [](char c) -> uint32_t { return c == 'T' ? 0x00FF0000u : 0x000000FFu; };
    auto bmp = Bitmap32(10, 8, {kPaper});
    TRect r{1, 1, 9, 7};
    int width = 2;
    DrawFrameRects(DcOf(*bmp), r, TColor(0x0000FF), width, TColor(0xFF0000)); // top red, bottom blue
    EXPECT_EQ(r, (TRect{3, 3, 7, 5}));
    EXPECT_EQ(width, 0);
    ExpectPicture(*bmp,
                  {"..........",
                   ".TTTTTTTB.",
                   ".TTTTTTBB.",
                   ".TT....BB.",
                   ".TT....BB.",
                   ".TBBBBBBB.",
                   ".BBBBBBBB.",
                   ".........."},
                  colour, kRgb);
}

TEST(FramesAndTiles, FrameRectsWithSystemColoursNegativeAndHugeWidths) {
    {
        SCOPED_TRACE("system colours are resolved");
        auto bmp = Bitmap32(4, 4, {kPaper});
        TRect r{0, 0, 4, 4};
        int width = 1;
        DrawFrameRects(DcOf(*bmp), r, clBtnHighlight, width, clBtnShadow);
        EXPECT_EQ(Pixel(*bmp, 0, 0) & kRgb, PixelOf(ColorToRGB(clBtnHighlight)));
        EXPECT_EQ(Pixel(*bmp, 3, 3) & kRgb, PixelOf(ColorToRGB(clBtnShadow)));
    }
    {
        SCOPED_TRACE("a negative width draws and insets nothing");
        auto bmp = Bitmap32(4, 4, {kPaper});
        TRect r{0, 0, 4, 4};
        int width = -2;
        DrawFrameRects(DcOf(*bmp), r, clRed, width, clBlue);
        EXPECT_EQ(r, (TRect{0, 0, 4, 4}));
        EXPECT_EQ(width, 0);
        ExpectPixels(*bmp, [](int, int) { return std::nullopt; });
    }
    {
        SCOPED_TRACE("a width far beyond the rectangle fills it and insets by the whole width");
        auto bmp = Bitmap32(6, 6, {kPaper});
        TRect r{1, 1, 5, 5};
        int width = 1000000000;
        DrawFrameRects(DcOf(*bmp), r, clRed, width, clBlue);
        EXPECT_EQ(r, (TRect{1000000001, 1000000001, -999999995, -999999995}));
        EXPECT_EQ(width, 0);
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 5; ++x) EXPECT_NE(Pixel(*bmp, x, y), kPaper) << Where(x, y);
        EXPECT_EQ(Pixel(*bmp, 0, 0), kPaper);
        EXPECT_EQ(Pixel(*bmp, 5, 5), kPaper);
    }
    {
        SCOPED_TRACE("without a DC only the rectangle moves");
        TRect r{0, 0, 10, 10};
        int width = 3;
        DrawFrameRects(nullptr, r, clRed, width, clBlue);
        EXPECT_EQ(r, (TRect{3, 3, 7, 7}));
        EXPECT_EQ(width, 0);
    }
}

// --- Dotted focus frames -----------------------------------------------------

TEST(FramesAndTiles, DottedFocusRectPutsEveryThirdPixelAndThePixelBeforeItInsideTheRectangle) {
    struct TCase {
        const char* name;
        TRect rect;
        std::vector<std::string> picture; // '2' colour 2, '1' colour 1
    };
    const TCase cases[] = {
        // Width 8: offsets 0, 3, 6 along the rows; height 5: offsets 0, 3 down
        // the columns, which are drawn last. The pixel before offset 0 lies
        // outside and is left.
        {"8 x 5", {1, 1, 9, 6},
         {"...........",
          ".2.12.122..",
          "...........",
          ".1......1..",
          ".2......2..",
          ".2.12.12...",
          "...........",
          "..........."}},
        // Width 6: offset 6 is the pixel after the right edge, left alone;
        // the pixel before it is the last of the row.
        {"6 x 4", {2, 1, 8, 5},
         {"...........",
          "..2.12.2...",
          "...........",
          "..1....1...",
          "..2.12.2...",
          "...........",
          "...........",
          "..........."}},
        {"hanging over the left and top edges", {-2, -1, 4, 3},
         {"...........",
          "...1.......",
          "12.2.......",
          "...........",
          "...........",
          "...........",
          "...........",
          "..........."}},
    };
    const auto colour = [](char c) -> uint32_t { return c == '1' ? 0x00FF0000u : 0x0000FF00u; };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bmp = Bitmap32(11, 8, {kPaper});
        DrawDottedFocusRect(bmp->Canvas(), c.rect, TColor(0x0000FF), TColor(0x00FF00));
        std::vector<std::string> picture = c.picture;
        for (auto& row : picture) row.resize(11, '.');
        ExpectPicture(*bmp, picture, colour, kRgb);
    }
}

// --- Round shadows -----------------------------------------------------------

// Background 128 grey, black shadow: a mask level m leaves 128 * m >> 8.
uint32_t Shaded(int level) {
    const uint32_t v = uint32_t(128 * level >> 8);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

TEST(FramesAndTiles, RoundShadowRingsDeepenInwardAndAreLimitedToHalfTheSmallerSide) {
    // An 8 x 6 rectangle: half the smaller side is 3, so shadows of 3 and
    // of 50 are one and the same. Core 40 %: G = 102; the level after ring
    // i is 102 + round(153 / 4 * (3 - i)): 217, 178 (76.5 to even), 140.
    // Ring 0 is white, ring 1 at 217, ring 2 at 178; ring 3 and the core
    // have no area left.
    const std::vector<std::string> picture = {
        "..........",
        ".wwwwwwww.",
        ".waaaaaaw.",
        ".wabbbbaw.",
        ".wabbbbaw.",
        ".waaaaaaw.",
        ".wwwwwwww.",
        ".........."};
    const auto colour = [](char c) { return Shaded(c == 'w' ? 255 : c == 'a' ? 217 : 178); };
    for (int size : {3, 50, INT_MAX}) {
        SCOPED_TRACE("shadow size " + std::to_string(size));
        auto bmp = Bitmap32(10, 8, {0xFF808080});
        PaintRoundShadow(bmp.get(), {1, 1, 9, 7}, 40, 0, size, clBlack);
        ExpectPixels(*bmp, [&](int x, int y) -> std::optional<uint32_t> {
            const char c = picture[size_t(y)][size_t(x)];
            return c == '.' ? 0xFF808080u : colour(c);
        });
    }
}

TEST(FramesAndTiles, RoundShadowCoreAndRoundedCornersAreTheSameFromEverySide) {
    // 12 x 10 with a 2-pixel shadow: core 0 % leaves a black core.
    auto bmp = Bitmap32(12, 10, {0xFF808080});
    PaintRoundShadow(bmp.get(), {0, 0, 12, 10}, 0, 4, 2, clBlack);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 10; ++x) EXPECT_EQ(Pixel(*bmp, x, y), 0xFF000000u) << Where(x, y);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(Pixel(*bmp, x, y), Pixel(*bmp, 11 - x, y)) << "mirrored across " << Where(x, y);
            EXPECT_EQ(Pixel(*bmp, x, y), Pixel(*bmp, x, 9 - y)) << "mirrored down " << Where(x, y);
        }
    // The rounded corner keeps more of the background than the edge beside it.
    EXPECT_GT(Pixel(*bmp, 1, 1) & 0xFF, Pixel(*bmp, 4, 1) & 0xFF);
}

TEST(FramesAndTiles, RoundShadowCutByTheBitmapKeepsTheWholeRectanglesRings) {
    // The same shadow painted whole and hanging over every edge of a
    // smaller bitmap gives the same pixels where the two overlap.
    auto whole = Bitmap32(12, 10, {0xFF808080});
    PaintRoundShadow(whole.get(), {1, 1, 11, 9}, 20, 3, 3, TColor(0x0000FF));
    auto cut = Bitmap32(6, 4, {0xFF808080});
    PaintRoundShadow(cut.get(), {-2, -3, 8, 5}, 20, 3, 3, TColor(0x0000FF));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(*cut, x, y), Pixel(*whole, x + 3, y + 4)) << Where(x, y);

    // Nothing for an empty rectangle, one outside the bitmap, or a bitmap
    // that is not 32-bit.
    auto untouched = Bitmap32(6, 4, {0xFF808080});
    for (const TRect& r : {TRect{2, 2, 2, 4}, TRect{6, 0, 9, 4}, TRect{4, 3, 1, 1}}) {
        PaintRoundShadow(untouched.get(), r, 0, 0, 2, clBlack);
        EXPECT_EQ(Pixels(*untouched), Px(24, 0xFF808080u));
    }
    TBitmap bits24;
    bits24.SetPixelFormat(pf24bit);
    bits24.SetSize(4, 4);
    PaintRoundShadow(&bits24, {0, 0, 4, 4}, 0, 0, 2, clBlack);
    PaintRoundShadow(nullptr, {0, 0, 4, 4}, 0, 0, 2, clBlack);
}

TEST(FramesAndTiles, RoundShadowOverAVastRectangleWorksOnlyTheRingsTheBitmapShows) {
    // A 3-pixel shadow over a rectangle reaching two billion pixels right and
    // down from (-2, -1): the rings seen are 1 (level 191, ring 0 lies
    // outside), 2 (128, 127.5 rounded to even) and 3 with the core (0).
    // A pixel's ring is its distance from the nearer of the left and top edges.
    auto bmp = Bitmap32(6, 4, {0xFF808080});
    PaintRoundShadow(bmp.get(), {-2, -1, 2000000000, 2000000000}, 0, 0, 3, clBlack);
    ExpectPixels(*bmp, [](int x, int y) -> std::optional<uint32_t> {
        const int ring = std::min(x + 2, y + 1);
        return Shaded(ring == 1 ? 191 : ring == 2 ? 128 : 0);
    });
    // As many rings as half the rectangle, and rounded: the call returns at
    // once, and the bitmap lies in the outermost rings, next to white.
    auto vast = Bitmap32(6, 4, {0xFF808080});
    PaintRoundShadow(vast.get(), {-2, -1, 2000000000, 2000000000}, 0, 5, INT_MAX, clBlack);
    for (uint32_t p : Pixels(*vast)) EXPECT_GE(p & 0xFF, 126u);
}

// --- Tiled graphics ----------------------------------------------------------

TEST(FramesAndTiles, TileGraphicLaysWholeAndCutBitmapTilesFromTheRectanglesCorner) {
    struct TCase {
        const char* name;
        TRect rect;
    };
    const TCase cases[] = {{"inside", {1, 1, 9, 6}},
                           {"hanging over the top-left corner", {-2, -1, 5, 4}},
                           {"past the bitmap", {7, 5, 40, 40}},
                           {"empty", {3, 3, 3, 6}}};
    auto tile = Numbered(3, 2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bmp = Bitmap32(10, 8, {kPaper});
        TileGraphic(bmp->Canvas(), c.rect, tile.get());
        ExpectPixels(*bmp, [&](int x, int y) -> std::optional<uint32_t> {
            if (x < c.rect.Left || x >= c.rect.Right || y < c.rect.Top || y >= c.rect.Bottom) return std::nullopt;
            return Id((x - c.rect.Left) % 3, (y - c.rect.Top) % 2);
        });
        // The canvas's clip is as it was.
        RECT box{};
        GetClipBox(DcOf(*bmp), &box);
        EXPECT_EQ(box.right, 10);
        EXPECT_EQ(box.bottom, 8);
    }
}

uint8_t Blocks(int x, int y, int c, int, int) {
    // Flat 8 x 8 blocks survive compression nearly unchanged.
    const int block = (x / 8) + 2 * (y / 8);
    return uint8_t(40 + 60 * ((block + c) % 4));
}

TEST(FramesAndTiles, TileGraphicDrawsJpegPicturesClippedToTheRectangle) {
    TJpegOptions options;
    options.width = 16;
    options.height = 16;
    const std::vector<uint8_t> file = WriteJpeg(options, Blocks);
    TJPEGImage jpeg;
    TBytesStream stream(TBytes(file.begin(), file.end()));
    jpeg.LoadFromStream(stream);
    TBitmap* decoded = jpeg.Bitmap();
    ASSERT_NE(decoded, nullptr);
    auto expectedPixel = [&](int x, int y) {
        const uint8_t* p = decoded->ScanLine(y) + x * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    };

    auto bmp = Bitmap32(48, 40, {kPaper});
    const TRect rect{2, 3, 40, 30};
    TileGraphic(bmp->Canvas(), rect, &jpeg);
    ExpectPixels(
        *bmp,
        [&](int x, int y) -> std::optional<uint32_t> {
            if (x < rect.Left || x >= rect.Right || y < rect.Top || y >= rect.Bottom) return std::nullopt;
            return expectedPixel((x - rect.Left) % 16, (y - rect.Top) % 16);
        },
        kRgb);
    // Drawing through the canvas leaves the clip as it was.
    RECT box{};
    GetClipBox(DcOf(*bmp), &box);
    EXPECT_EQ(box.right, 48);
    EXPECT_EQ(box.bottom, 40);
}

TEST(FramesAndTiles, TileGraphicDrawsNothingForIconsEmptyGraphicsAndNoCanvas) {
    auto colour = Bitmap32(4, 4, {0xFFFF0000});
    const HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour->Handle()};
    TIcon icon;
    icon.SetHandle(CreateIconIndirect(&info));
    DeleteObject(ToGdiObject(mask));
    ASSERT_FALSE(icon.Empty());
    TBitmap empty;
    empty.SetPixelFormat(pf32bit);
    TJPEGImage emptyJpeg;

    auto bmp = Bitmap32(10, 8, {kPaper});
    for (TGraphic* graphic : std::initializer_list<TGraphic*>{&icon, &empty, &emptyJpeg, nullptr})
        TileGraphic(bmp->Canvas(), {0, 0, 10, 8}, graphic);
    TileGraphic(nullptr, {0, 0, 10, 8}, colour.get());
    EXPECT_EQ(Pixels(*bmp), Px(80, kPaper));
}

// --- Skin textures -----------------------------------------------------------

// A mask whose texture is W x H pixels Id(0..W-1, 0..H-1), framed by one
// pixel of another colour in its own bitmap: the frame shows any read
// outside the area.
struct TTexture {
    std::unique_ptr<TBitmap> bitmap;
    TsMaskData mask;
    TTexture(int w, int h) {
        Px px;
        for (int y = 0; y < h + 2; ++y)
            for (int x = 0; x < w + 2; ++x)
                px.push_back(x == 0 || y == 0 || x > w || y > h ? 0xFFEEEEEEu : Id(x - 1, y - 1));
        bitmap = Bitmap32(w + 2, h + 2, px);
        mask.Bmp = bitmap.get();
        mask.R = {1, 1, w + 1, h + 1};
    }
};

TEST(FramesAndTiles, PaintTextureModesPaintTheirPartAndReturnWhatIsLeft) {
    constexpr TRect kNothing{-1, -1, -1, -1};
    struct TCase {
        const char* name;
        int mode;
        TRect rect, left;
        // The texture pixel painted at (x, y) of the rectangle's own
        // coordinates (dx, dy), or nullopt.
        std::function<std::optional<TPoint>(int dx, int dy)> texel;
    };
    using P = std::optional<TPoint>;
    // A 2 x 2 texture over 5 x 5 rectangles: cut tiles at the right and bottom.
    const TCase cases[] = {
        {"0 tiles everything", 0, {1, 1, 6, 6}, kNothing, [](int dx, int dy) -> P { return TPoint{dx % 2, dy % 2}; }},
        {"10 leaves the cut bottom row", 10, {1, 1, 6, 6}, kNothing,
         [](int dx, int dy) -> P { return dy < 4 ? P(TPoint{dx % 2, dy % 2}) : std::nullopt; }},
        {"2 a row along the top", 2, {1, 1, 6, 6}, {1, 3, 6, 6},
         [](int dx, int dy) -> P { return dy < 2 ? P(TPoint{dx % 2, dy}) : std::nullopt; }},
        {"3 a column along the left", 3, {1, 1, 6, 6}, {3, 1, 6, 6},
         [](int dx, int dy) -> P { return dx < 2 ? P(TPoint{dx, dy % 2}) : std::nullopt; }},
        {"6 a row along the bottom", 6, {1, 1, 6, 6}, {1, 1, 6, 4},
         [](int dx, int dy) -> P { return dy >= 3 ? P(TPoint{dx % 2, dy - 3}) : std::nullopt; }},
        {"7 a column along the right", 7, {1, 1, 6, 6}, {1, 1, 4, 6},
         [](int dx, int dy) -> P { return dx >= 3 ? P(TPoint{dx - 3, dy % 2}) : std::nullopt; }},
        // Stretches by whole factors, so that every pixel's source is plain.
        {"1 stretched over everything", 1, {1, 1, 5, 7}, kNothing,
         [](int dx, int dy) -> P { return TPoint{dx / 2, dy / 3}; }},
        {"4 stretched across the top", 4, {1, 1, 7, 6}, {1, 3, 7, 6},
         [](int dx, int dy) -> P { return dy < 2 ? P(TPoint{dx / 3, dy}) : std::nullopt; }},
        {"5 stretched down the left", 5, {1, 1, 6, 7}, {3, 1, 6, 7},
         [](int dx, int dy) -> P { return dx < 2 ? P(TPoint{dx, dy / 3}) : std::nullopt; }},
        // Strips thicker than the rectangle stay inside it and leave an
        // empty rectangle, never one turned inside out.
        {"2 on one row", 2, {1, 1, 6, 2}, {1, 2, 6, 2}, [](int dx, int) -> P { return TPoint{dx % 2, 0}; }},
        {"6 on one row shows the texture's last row", 6, {1, 5, 6, 6}, {1, 5, 6, 5},
         [](int dx, int) -> P { return TPoint{dx % 2, 1}; }},
        {"7 on one column shows the texture's last column", 7, {5, 1, 6, 6}, {5, 1, 5, 6},
         [](int, int dy) -> P { return TPoint{1, dy % 2}; }},
        {"8 is no mode", 8, {1, 1, 6, 6}, {1, 1, 6, 6}, [](int, int) -> P { return std::nullopt; }},
        {"an empty rectangle", 0, {4, 1, 4, 6}, {4, 1, 4, 6}, [](int, int) -> P { return std::nullopt; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTexture texture(2, 2);
        auto bmp = Bitmap32(8, 8, {kPaper});
        TRect rect = c.rect;
        PaintTexture(bmp->Canvas(), rect, nullptr, c.mode, texture.mask);
        EXPECT_EQ(rect, c.left);
        ExpectPixels(*bmp, [&](int x, int y) -> std::optional<uint32_t> {
            if (x < c.rect.Left || x >= c.rect.Right || y < c.rect.Top || y >= c.rect.Bottom) return std::nullopt;
            const auto t = c.texel(x - c.rect.Left, y - c.rect.Top);
            if (!t) return std::nullopt;
            return Id(t->X, t->Y);
        });
    }
}

TEST(FramesAndTiles, PaintTextureBottomRowOfATenRowTextureLeavesNinetyRows) {
    TTexture texture(3, 10);
    auto bmp = Bitmap32(5, 100, {kPaper});
    TRect rect{0, 0, 5, 100};
    PaintTexture(bmp->Canvas(), rect, nullptr, 6, texture.mask);
    EXPECT_EQ(rect, (TRect{0, 0, 5, 90}));
    ExpectPixels(*bmp, [](int x, int y) -> std::optional<uint32_t> {
        if (y < 90) return std::nullopt;
        return Id(x % 3, y - 90);
    });
}

TEST(FramesAndTiles, PaintTextureTakesTheMastersAreaOrTilesAGivenBitmapWhole) {
    TsSkinManager manager(nullptr);
    // The texture is the 2 x 2 area at (3, 1) of the master bitmap.
    manager.MasterBitmap = Numbered(6, 4);
    TsMaskData mask;
    mask.Manager = &manager;
    mask.R = {3, 1, 5, 3};
    {
        SCOPED_TRACE("from the master bitmap");
        auto bmp = Bitmap32(6, 6, {kPaper});
        TRect rect{0, 0, 5, 6};
        PaintTexture(bmp->Canvas(), rect, nullptr, 3, mask);
        EXPECT_EQ(rect, (TRect{2, 0, 5, 6}));
        ExpectPixels(*bmp, [](int x, int y) -> std::optional<uint32_t> {
            if (x >= 2) return std::nullopt;
            return Id(3 + x, 1 + y % 2);
        });
    }
    {
        SCOPED_TRACE("an empty bitmap argument changes nothing");
        TBitmap empty;
        auto bmp = Bitmap32(6, 6, {kPaper});
        TRect rect{0, 0, 6, 6};
        PaintTexture(bmp->Canvas(), rect, &empty, 0, mask);
        EXPECT_EQ(rect, (TRect{-1, -1, -1, -1}));
        ExpectPixels(*bmp, [](int x, int y) -> std::optional<uint32_t> { return Id(3 + x % 2, 1 + y % 2); });
    }
    {
        SCOPED_TRACE("a given bitmap is tiled over the whole rectangle whatever the mode");
        auto given = Numbered(4, 3);
        auto bmp = Bitmap32(9, 8, {kPaper});
        TRect rect{1, 1, 8, 7};
        PaintTexture(bmp->Canvas(), rect, given.get(), 6, mask);
        EXPECT_EQ(rect, (TRect{-1, -1, -1, -1}));
        ExpectPixels(*bmp, [](int x, int y) -> std::optional<uint32_t> {
            if (x < 1 || x >= 8 || y < 1 || y >= 7) return std::nullopt;
            return Id((x - 1) % 4, (y - 1) % 3);
        });
    }
}

TEST(FramesAndTiles, PaintTextureWithoutASourceOrWithAnAreaUnderOnePixelPaintsNothing) {
    TsSkinManager manager(nullptr);
    manager.MasterBitmap = Numbered(6, 4);
    struct TCase {
        const char* name;
        TsMaskData mask;
    };
    TsMaskData noWidth, noHeight, outside, inverted, noSource, noMaster;
    noWidth.Manager = noHeight.Manager = outside.Manager = inverted.Manager = &manager;
    noWidth.R = {2, 0, 2, 3};
    noHeight.R = {0, 1, 4, 1};
    outside.R = {6, 4, 9, 8};
    inverted.R = {4, 3, 1, 1};
    noSource.R = {0, 0, 2, 2};
    TsSkinManager bare(nullptr);
    noMaster.Manager = &bare;
    noMaster.R = {0, 0, 2, 2};
    const TCase cases[] = {{"no width", noWidth},   {"no height", noHeight}, {"outside the master", outside},
                           {"inverted", inverted},  {"no bitmap nor manager", noSource},
                           {"a manager without a master bitmap", noMaster}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
            auto bmp = Bitmap32(6, 6, {kPaper});
            TRect rect{0, 0, 6, 6};
            PaintTexture(bmp->Canvas(), rect, nullptr, mode, c.mask);
            EXPECT_EQ(rect, (TRect{0, 0, 6, 6})) << "mode " << mode;
            EXPECT_EQ(Pixels(*bmp), Px(36, kPaper)) << "mode " << mode;
        }
    }
    // An area partly outside the source is cut to it: (4, 2)..(6, 4).
    TsMaskData partly;
    partly.Manager = &manager;
    partly.R = {4, 2, 9, 9};
    auto bmp = Bitmap32(6, 6, {kPaper});
    TRect rect{0, 0, 6, 6};
    PaintTexture(bmp->Canvas(), rect, nullptr, 0, partly);
    ExpectPixels(*bmp, [](int x, int y) -> std::optional<uint32_t> { return Id(4 + x % 2, 2 + y % 2); });
}

TEST(FramesAndTiles, PaintTextureOverAVastRectangleTilesOnlyWhatTheBitmapShows) {
    // One-pixel tiles over a rectangle of about four billion pixels each way:
    // the bitmap's pixels are painted, counted from the rectangle's corner,
    // and the call returns at once.
    TTexture texture(1, 1);
    auto bmp = Bitmap32(4, 3, {kPaper});
    TRect rect{INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX};
    PaintTexture(bmp->Canvas(), rect, nullptr, 0, texture.mask);
    EXPECT_EQ(rect, (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(Pixels(*bmp), Px(12, Id(0, 0)));

    TTexture tall(3, 2);
    auto strip = Bitmap32(4, 3, {kPaper});
    TRect wide{INT_MIN + 1, 1, INT_MAX, 3};
    PaintTexture(strip->Canvas(), wide, nullptr, 2, tall.mask);
    EXPECT_EQ(wide, (TRect{INT_MIN + 1, 3, INT_MAX, 3}));
    // Columns counted from INT_MIN + 1: x = 0 lies (2^31 - 1) % 3 = 1 into a tile.
    ExpectPixels(*strip, [](int x, int y) -> std::optional<uint32_t> {
        if (y < 1) return std::nullopt;
        return Id((x + 1) % 3, y - 1);
    });
}

TEST(FramesAndTiles, TilingKeepsTheCanvasClipAndStretchMode) {
    // A clip cut out of the canvas beforehand stays out of every painting,
    // and the canvas has its clip and stretch mode back afterwards.
    TTexture texture(2, 2);
    auto given = Numbered(3, 3);
    struct TCase {
        const char* name;
        std::function<void(TCanvas*)> paint;
    };
    const TCase cases[] = {
        {"tiled texture", [&](TCanvas* c) { TRect r{0, 0, 6, 6}; PaintTexture(c, r, nullptr, 0, texture.mask); }},
        {"stretched texture", [&](TCanvas* c) { TRect r{0, 0, 6, 6}; PaintTexture(c, r, nullptr, 1, texture.mask); }},
        {"tiled bitmap", [&](TCanvas* c) { TileGraphic(c, {0, 0, 6, 6}, given.get()); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bmp = Bitmap32(6, 6, {kPaper});
        HDC dc = DcOf(*bmp);
        SetStretchBltMode(dc, HALFTONE);
        ExcludeClipRect(dc, 2, 2, 4, 4);
        c.paint(bmp->Canvas());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Pixel(*bmp, x, y) == kPaper, x >= 2 && x < 4 && y >= 2 && y < 4) << Where(x, y);
        EXPECT_EQ(GetStretchBltMode(dc), HALFTONE);
        EXPECT_FALSE(PtVisible(dc, 2, 2));
        EXPECT_FALSE(PtVisible(dc, 3, 3));
        EXPECT_TRUE(PtVisible(dc, 4, 4));
        EXPECT_TRUE(PtVisible(dc, 0, 5));
    }
}

TEST(FramesAndTiles, ManySmallTilesAreLaidAsOnTheirOwn) {
    // Enough 3 x 2 tiles that they are laid in blocks: every pixel still
    // comes from the tile grid of the rectangle's corner, whole rows only in
    // mode 10, around a hole cut out of the clip, and never past the rectangle.
    TTexture texture(3, 2);
    auto tile = Numbered(3, 2);
    const TRect r{1, 2, 98, 87};
    struct TCase {
        const char* name;
        std::function<void(TCanvas*)> paint;
        std::function<bool(int dx, int dy)> painted;
        int originY; // the grid's first row, relative to the rectangle
    };
    const TCase cases[] = {
        {"mode 0", [&](TCanvas* c) { TRect t = r; PaintTexture(c, t, nullptr, 0, texture.mask); },
         [](int, int) { return true; }, 0},
        {"mode 10", [&](TCanvas* c) { TRect t = r; PaintTexture(c, t, nullptr, 10, texture.mask); },
         [](int, int dy) { return dy < 84; }, 0},
        {"mode 3", [&](TCanvas* c) { TRect t = r; PaintTexture(c, t, nullptr, 3, texture.mask); },
         [](int dx, int) { return dx < 3; }, 0},
        {"mode 6", [&](TCanvas* c) { TRect t = r; PaintTexture(c, t, nullptr, 6, texture.mask); },
         [](int, int dy) { return dy >= 83; }, 83},
        {"a bitmap", [&](TCanvas* c) { TileGraphic(c, r, tile.get()); }, [](int, int) { return true; }, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bmp = Bitmap32(100, 90, {kPaper});
        ExcludeClipRect(DcOf(*bmp), 40, 30, 47, 41);
        c.paint(bmp->Canvas());
        ExpectPixels(*bmp, [&](int x, int y) -> std::optional<uint32_t> {
            if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return std::nullopt;
            if (x >= 40 && x < 47 && y >= 30 && y < 41) return std::nullopt;
            const int dx = x - r.Left, dy = y - r.Top;
            if (!c.painted(dx, dy)) return std::nullopt;
            return Id(dx % 3, (dy - c.originY) % 2);
        });
    }
}

TEST(FramesAndTiles, TilesOfA24BitBitmapAreTheSameOneByOneAndInBlocks) {
    TBitmap tile;
    tile.SetPixelFormat(pf24bit);
    tile.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* p = tile.ScanLine(y) + x * 3;
            p[0] = uint8_t(10 * x), p[1] = uint8_t(20 + y), p[2] = 200;
        }
    auto few = Bitmap32(6, 4, {kPaper});
    TileGraphic(few->Canvas(), {0, 0, 6, 4}, &tile);
    auto many = Bitmap32(60, 40, {kPaper});
    TileGraphic(many->Canvas(), {0, 0, 60, 40}, &tile);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) EXPECT_EQ(Pixel(*many, x, y), Pixel(*few, x % 6, y % 4)) << Where(x, y);
}

TEST(FramesAndTiles, RectanglesAtTheEndsOfTheIntRangePaintOnlyInsideThemselves) {
    // Every painter, given rectangles that overflow when measured in int,
    // start or end at the limits, or are turned inside out, returns at once
    // and leaves every pixel outside the rectangle as it was.
    const TRect rects[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                           {INT_MIN, 2, INT_MAX, 5},
                           {-3, INT_MIN, 4, INT_MAX},
                           {INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX},
                           {INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1},
                           {5, 5, -5, -5},
                           {2, 1, 7, 6}};
    TTexture texture(2, 3);
    auto tile = Numbered(3, 2);
    struct TPainter {
        const char* name;
        std::function<void(TBitmap&, const TRect&)> paint;
    };
    const TPainter painters[] = {
        {"frames",
         [](TBitmap& b, const TRect& r) {
             TRect t = r;
             int w = 3;
             DrawFrameRects(DcOf(b), t, clRed, w, clBlue);
         }},
        {"focus", [](TBitmap& b, const TRect& r) { DrawDottedFocusRect(b.Canvas(), r, clRed, clBlue); }},
        {"shadow", [](TBitmap& b, const TRect& r) { PaintRoundShadow(&b, r, 30, 4, INT_MAX, clBlack); }},
        {"tiles", [&](TBitmap& b, const TRect& r) { TileGraphic(b.Canvas(), r, tile.get()); }},
        {"texture", [&](TBitmap& b, const TRect& r) {
             for (int mode : {0, 1, 2, 3, 4, 5, 6, 7, 10}) {
                 TRect t = r;
                 PaintTexture(b.Canvas(), t, nullptr, mode, texture.mask);
             }
         }},
    };
    for (const TPainter& p : painters)
        for (const TRect& r : rects) {
            SCOPED_TRACE(std::string(p.name) + " over " + Where(r.Left, r.Top) + "-" + Where(r.Right, r.Bottom));
            auto bmp = Bitmap32(9, 8, {kPaper});
            p.paint(*bmp, r);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 9; ++x) {
                    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) {
                        EXPECT_EQ(Pixel(*bmp, x, y), kPaper) << Where(x, y);
                    }
                }
        }
}

// --- Glyph and caption layout ------------------------------------------------

TEST(FramesAndTiles, GlyphCaptionLayoutPlacesBothForEveryLayoutAndAlignment) {
    // Client (10, 20)-(110, 60): W = 100, H = 40. Along a horizontal layout
    // the glyph is centred at y (40 - 16 + 1) div 2 = 12 and a 12-high caption
    // at 14; along a vertical one a 16-wide glyph at x 42, a 30-wide caption at 35.
    struct TCase {
        const char* name;
        TSize glyph, caption;
        int flags, gap, margin, alignment, layout;
        TPoint glyphPos;
        TRect captionRect;
    };
    const TSize g{16, 16}, c{30, 12};
    const TCase cases[] = {
        // Margin -1 with a gap: 2 at the start and end, centring with alignment 2.
        {"left, start", g, c, 0, 4, -1, 0, 0, {12, 32}, {32, 34, 62, 46}},
        {"left, end", g, c, 0, 4, -1, 1, 0, {58, 32}, {78, 34, 108, 46}},
        {"left, centre", g, c, 0, 4, -1, 2, 0, {35, 32}, {55, 34, 85, 46}},
        {"right, start", g, c, 0, 3, 5, 0, 1, {48, 32}, {15, 34, 45, 46}},
        {"right, end", g, c, 0, 3, 5, 1, 1, {89, 32}, {56, 34, 86, 46}},
        {"right, centre", g, c, 0, 3, -1, 2, 1, {68, 32}, {35, 34, 65, 46}},
        // Vertical layouts ignore the alignment and the margin.
        {"above", g, c, 0, 2, -1, 0, 2, {52, 25}, {45, 43, 75, 55}},
        {"above, end alignment", g, c, 0, 2, 7, 1, 2, {52, 25}, {45, 43, 75, 55}},
        {"below", g, c, 0, 2, -1, 0, 3, {52, 39}, {45, 25, 75, 37}},
        // Negative gaps: with margin -1 margin and gap are a third of the
        // free length each; with a margin, the gap is half of what is left.
        {"left, negative gap, no margin", g, c, 0, -1, -1, 0, 0, {28, 32}, {62, 34, 92, 46}},
        {"left, end, negative gap, margin 4", g, c, 0, -1, 4, 1, 0, {35, 32}, {76, 34, 106, 46}},
        {"above, negative gap, no margin", g, c, 0, -1, -1, 0, 2, {52, 24}, {45, 44, 75, 56}},
        {"below, negative gap, margin 2", g, c, 0, -5, 2, 0, 3, {52, 41}, {45, 24, 75, 36}},
        // A zero width drops the gap.
        {"no caption width", g, {0, 12}, 0, 6, -1, 2, 0, {52, 32}, {68, 34, 68, 46}},
        {"no glyph width", {0, 16}, c, 0, 5, 3, 0, 1, {43, 32}, {13, 34, 43, 46}},
        // Right-to-left reading exchanges left and right; other flags do not.
        {"right-to-left turns left into right", g, c, 2, 3, 5, 0, 0, {48, 32}, {15, 34, 45, 46}},
        {"right-to-left turns right into left", g, c, 2, 4, -1, 0, 1, {12, 32}, {32, 34, 62, 46}},
        {"right-to-left keeps above", g, c, 2, 2, -1, 0, 2, {52, 25}, {45, 43, 75, 55}},
        {"flag 1 swaps nothing", g, c, 1, 4, -1, 0, 0, {12, 32}, {32, 34, 62, 46}},
        // A long caption at the start is cut at the client's edge less the margin.
        {"caption cut at the right", g, {90, 12}, 0, 4, 2, 0, 0, {12, 32}, {32, 34, 108, 46}},
        {"caption with no room left", g, c, 0, 4, 90, 0, 0, {100, 32}, {120, 34, 120, 46}},
        // Odd free heights put the odd pixel above.
        {"odd heights", {16, 15}, {30, 11}, 0, 0, 2, 0, 0, {12, 33}, {28, 35, 58, 46}},
    };
    const TRect client{10, 20, 110, 60};
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.name);
        TRect captionRect{1, 2, 3, 4};
        TPoint glyphPos{5, 6};
        CalcGlyphCaptionLayout(client, t.glyph, t.caption, t.flags, captionRect, glyphPos, t.gap, t.margin,
                               t.alignment, t.layout);
        EXPECT_EQ(glyphPos, t.glyphPos);
        EXPECT_EQ(captionRect, t.captionRect);
    }
}

} // namespace
