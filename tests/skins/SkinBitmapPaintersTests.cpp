// The bitmap painters of skinned windows and buttons on bitmaps of a few
// pixels with values worked out by hand: a bordered template drawn in nine
// parts (corners copied, edges and centre tiled or stretched by averaging,
// margins limited to the smaller of the two), a button glyph picked from its
// images and copied, blended or greyed with its bottom-left colour
// transparent, and solid fills of a device context that leave it as it was.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Colors.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/win/gdi/Gdi.h"
#include "skins/ButtonGlyph.h"
#include "skins/DcFills.h"
#include "skins/StretchBorderedBitmap.h"

namespace {
namespace bitmap_painters { // apart from the names of the tests built with these

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

// Template pixel (x, y) of the bordered-bitmap tests: unique, opaque.
constexpr uint32_t TemplatePixel(int x, int y) { return 0xFF000000u | uint32_t(y) << 8 | uint32_t(x + 1); }

std::unique_ptr<TBitmap> TemplateBitmap(int width, int height) {
    Px pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(TemplatePixel(x, y));
    return Bitmap32(width, height, pixels);
}

// The target pixels when target column x shows template column Columns[x]
// and row y template row Rows[y] (-1: left as Background).
Px Mapped(const std::vector<int>& columns, const std::vector<int>& rows, uint32_t background) {
    Px out;
    for (int y : rows)
        for (int x : columns) out.push_back(x < 0 || y < 0 ? background : TemplatePixel(x, y));
    return out;
}

struct TBorderedCase {
    const char* name;
    int targetWidth, targetHeight;
    TRect dstRect, dstMargins, srcMargins, edgeModes;
    bool drawCentre;
    int centreMode;
    std::vector<int> columns, rows; // template column and row of each target pixel, -1 untouched
};

TEST(StretchBorderedBitmap, CopiesCornersAndTilesEdgesAndCentreWithinTheSmallerMargins) {
    constexpr uint32_t kBack = 0x11111111;
    const TRect tile{0, 0, 0, 0};
    const TBorderedCase cases[] = {
        // Template 5 x 4, margins 1: edges of three columns and two rows.
        {"the same size copies the template", 5, 4, {0, 0, 5, 4}, {1, 1, 1, 1}, {1, 1, 1, 1}, tile, true, 0,
         {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {"wider and taller tile from each edge's start, the last tile cut", 9, 6, {0, 0, 9, 6}, {1, 1, 1, 1},
         {1, 1, 1, 1}, tile, true, 0, {0, 1, 2, 3, 1, 2, 3, 1, 4}, {0, 1, 2, 1, 2, 3}},
        {"the centre is left without its flag", 7, 4, {0, 0, 7, 4}, {1, 1, 1, 1}, {1, 1, 1, 1}, tile, false, 0,
         {0, 1, 2, 3, 1, 2, 4}, {0, 1, 2, 3}},
        {"larger target margins are limited to the template's", 7, 4, {0, 0, 7, 4}, {3, 2, 3, 2}, {1, 1, 1, 1},
         tile, true, 0, {0, 1, 2, 3, 1, 2, 4}, {0, 1, 2, 3}},
        {"larger template margins are limited to the target's", 5, 4, {0, 0, 5, 4}, {1, 1, 1, 1}, {2, 1, 2, 1},
         tile, true, 0, {0, 1, 2, 3, 4}, {0, 1, 2, 3}},
        {"margins wider than the target share it", 2, 4, {0, 0, 2, 4}, {2, 1, 2, 1}, {2, 1, 2, 1}, tile, true, 0,
         {0, 4}, {0, 1, 2, 3}},
        {"a target rectangle partly outside the bitmap is cut", 4, 3, {-2, -1, 5, 3}, {1, 1, 1, 1}, {1, 1, 1, 1},
         tile, true, 0, {2, 3, 1, 2}, {1, 2, 3}},
        {"an empty target rectangle draws nothing", 3, 2, {1, 1, 1, 2}, {1, 1, 1, 1}, {1, 1, 1, 1}, tile, true, 0,
         {-1, -1, -1}, {-1, -1}},
    };
    auto source = TemplateBitmap(5, 4);
    for (const TBorderedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Bitmap32(c.targetWidth, c.targetHeight, {kBack});
        StretchBorderedBitmap(target.get(), source.get(), c.dstRect, c.drawCentre, c.centreMode, c.edgeModes,
                              c.dstMargins, c.srcMargins, TRect{0, 0, 5, 4});
        Px expected = Mapped(c.columns, c.rows, kBack);
        if (!c.drawCentre) // the centre columns 2..4 of rows 1..2 stay
            for (int y = 1; y <= 2; ++y)
                for (int x = 1; x <= 5; ++x) expected[size_t(y * c.targetWidth + x)] = kBack;
        EXPECT_EQ(Pixels(*target), expected);
    }
}

TEST(StretchBorderedBitmap, StretchedEdgesAverageTheTemplateAsHalftoneDoes) {
    // One row: corners 7 and 9, an edge of 0, 90 and 180 in every byte.
    const auto grey = [](uint32_t level) { return level * 0x01010101u; };
    auto source = Bitmap32(5, 1, {7, grey(0), grey(90), grey(180), 9});
    struct TCase {
        const char* name;
        int width;
        TRect dstMargins;
        Px expected;
    };
    const TCase cases[] = {
        // Three edge pixels into two weigh two thirds and one third.
        {"shrunk", 4, {1, 0, 1, 0}, {7, grey(30), grey(150), 9}},
        {"grown twice", 8, {1, 0, 1, 0}, {7, grey(0), grey(0), grey(90), grey(90), grey(180), grey(180), 9}},
        // The template's margin of 1 also limits the target's margin of 2.
        {"within the smaller margin", 4, {2, 0, 2, 0}, {7, grey(30), grey(150), 9}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Bitmap32(c.width, 1, {0x11111111});
        StretchBorderedBitmap(target.get(), source.get(), TRect{0, 0, c.width, 1}, true, kBorderedStretch,
                              TRect{1, 1, 1, 1}, c.dstMargins, TRect{1, 0, 1, 0}, TRect{0, 0, 5, 1});
        EXPECT_EQ(Pixels(*target), c.expected);
    }

    // A column stretched down the left edge; the stretch mode of the target's DC is put back.
    auto column = Bitmap32(1, 4, {7, grey(0), grey(180), 9});
    auto tall = Bitmap32(1, 5, {0x11111111});
    const int mode = SetStretchBltMode(tall->Canvas()->Handle(), COLORONCOLOR);
    StretchBorderedBitmap(tall.get(), column.get(), TRect{0, 0, 1, 5}, false, 0, TRect{kBorderedStretch, 0, 0, 0},
                          TRect{1, 1, 0, 1}, TRect{1, 1, 0, 1}, TRect{0, 0, 1, 4});
    EXPECT_EQ(Pixels(*tall), (Px{7, grey(0), grey(90), grey(180), 9}));
    EXPECT_EQ(SetStretchBltMode(tall->Canvas()->Handle(), mode), COLORONCOLOR);
}

TEST(StretchBorderedBitmap, TemplateAreasAreClippedAndOtherBitmapsDrawNothing) {
    auto source = TemplateBitmap(5, 4);
    // A template rectangle reaching past the bitmap uses the part inside it.
    auto target = Bitmap32(5, 4, {0x11111111});
    StretchBorderedBitmap(target.get(), source.get(), TRect{0, 0, 5, 4}, true, 0, TRect{}, TRect{1, 1, 1, 1},
                          TRect{1, 1, 1, 1}, TRect{-3, -3, 9, 9});
    EXPECT_EQ(Pixels(*target), Mapped({0, 1, 2, 3, 4}, {0, 1, 2, 3}, 0));

    auto paletted = std::make_unique<TBitmap>();
    paletted->SetPixelFormat(pf8bit);
    paletted->SetSize(5, 4);
    auto empty = std::make_unique<TBitmap>();
    struct TCase {
        const char* name;
        TBitmap *dst, *src;
        TRect dstRect, srcRect;
    };
    auto fresh = Bitmap32(5, 4, {0x11111111});
    const TCase cases[] = {
        {"null template", fresh.get(), nullptr, {0, 0, 5, 4}, {0, 0, 5, 4}},
        {"null target", nullptr, source.get(), {0, 0, 5, 4}, {0, 0, 5, 4}},
        {"empty template", fresh.get(), empty.get(), {0, 0, 5, 4}, {0, 0, 5, 4}},
        {"8-bit template", fresh.get(), paletted.get(), {0, 0, 5, 4}, {0, 0, 5, 4}},
        {"template rectangle outside the template", fresh.get(), source.get(), {0, 0, 5, 4}, {5, 0, 9, 4}},
        {"huge target rectangle", fresh.get(), source.get(), {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        StretchBorderedBitmap(c.dst, c.src, c.dstRect, true, kBorderedStretch, TRect{1, 1, 1, 1}, TRect{1, 1, 1, 1},
                              TRect{1, 1, 1, 1}, c.srcRect);
        EXPECT_EQ(Pixels(*fresh), Px(20, 0x11111111));
    }
    // A huge target: its centre is more than StretchBlt can be asked to stretch
    // over, and tiles counted from its far-away start.
    const TRect huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    StretchBorderedBitmap(fresh.get(), source.get(), huge, true, kBorderedStretch, TRect{1, 1, 1, 1},
                          TRect{1, 1, 1, 1}, TRect{1, 1, 1, 1}, TRect{0, 0, 5, 4});
    EXPECT_EQ(Pixels(*fresh), Px(20, 0x11111111));
    StretchBorderedBitmap(fresh.get(), source.get(), huge, true, kBorderedTile, TRect{}, TRect{1, 1, 1, 1},
                          TRect{1, 1, 1, 1}, TRect{0, 0, 5, 4});
    // Column 2 lies 2^31 + 1 = 3 * 715827883 pixels into the centre, row 2 an odd number.
    EXPECT_EQ(Pixel(*fresh, 2, 2), TemplatePixel(1, 2));
    EXPECT_EQ(Pixel(*fresh, 3, 1), TemplatePixel(2, 1));
}

// Button glyphs: the target's pixels start as kGround (alpha 0x80, colour bytes 16).
constexpr uint32_t kGround = 0x80101010;
constexpr uint32_t kKey = 0x0000FF00;     // the glyph's bottom-left colour
constexpr uint32_t kP = 0x00C08030;       // red 192, green 128, blue 48
constexpr uint32_t kQ = 0x00808080;       // grey 128
constexpr uint32_t kMagenta = 0x00FF00FF; // not the key here: drawn like any colour

struct TGlyphCase {
    const char* name;
    TRect rect;
    int state, percent, kind, flags;
    bool enabled;
    Px expected; // 4 x 3 target
};

TEST(DrawButtonGlyph, OneImageIsKeyedByItsBottomLeftColourAndCopiedBlendedOrGreyed) {
    // Glyph 3 x 2: P M Q over key Q key.
    auto glyph = Bitmap32(3, 2, {kP, kMagenta, kQ, kKey, kQ, kKey});
    const uint32_t g = kGround;
    // Blends give round(S - (S - D) * F) per colour byte and keep the target's alpha; ties go to even.
    const TGlyphCase cases[] = {
        {"enabled kind 1 copies opaque", {1, 1, 4, 3}, 0, 50, 1, 0, true,
         {g, g, g, g, g, 0xFFC08030, 0xFFFF00FF, 0xFF808080, g, g, 0xFF808080, g}},
        {"kind 0 without a percent copies", {1, 1, 4, 3}, 0, 0, 0, 0, true,
         {g, g, g, g, g, 0xFFC08030, 0xFFFF00FF, 0xFF808080, g, g, 0xFF808080, g}},
        {"kind 0 blends by the percent", {1, 1, 4, 3}, 0, 25, 0, 0, true,
         {g, g, g, g, g, 0x80946428, 0x80C304C3, 0x80646464, g, g, 0x80646464, g}},
        {"disabled without flags copies", {1, 1, 4, 3}, 0, 25, 0, 0, false,
         {g, g, g, g, g, 0xFFC08030, 0xFFFF00FF, 0xFF808080, g, g, 0xFF808080, g}},
        {"disabled grey", {1, 1, 4, 3}, 0, 0, 0, kButtonGlyphGray, false,
         {g, g, g, g, g, 0xFF7A7A7A, 0xFFAAAAAA, 0xFF808080, g, g, 0xFF808080, g}},
        {"disabled half blend", {1, 1, 4, 3}, 0, 0, 0, kButtonGlyphHalfBlend, false,
         {g, g, g, g, g, 0x80684820, 0x80880888, 0x80484848, g, g, 0x80484848, g}},
        {"disabled grey, then half blend", {1, 1, 4, 3}, 0, 0, 0, kButtonGlyphGray | kButtonGlyphHalfBlend, false,
         {g, g, g, g, g, 0x80454545, 0x805D5D5D, 0x80484848, g, g, 0x80484848, g}},
        {"cut to the rectangle", {1, 1, 3, 2}, 0, 0, 1, 0, true,
         {g, g, g, g, g, 0xFFC08030, 0xFFFF00FF, g, g, g, g, g}},
        {"cut at the target's left and bottom", {-1, 2, 2, 5}, 0, 0, 1, 0, true,
         {g, g, g, g, g, g, g, g, 0xFFFF00FF, 0xFF808080, g, g}},
        {"a rectangle outside the target", {4, 0, 8, 3}, 0, 0, 1, 0, true, Px(12, g)},
    };
    for (const TGlyphCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int count : {1, 0, -3}) { // a count below 1 counts as 1
            SCOPED_TRACE(count);
            auto target = Bitmap32(4, 3, {kGround});
            DrawButtonGlyph(glyph.get(), target.get(), c.rect, c.state, c.percent, c.kind, c.flags, c.enabled, count);
            EXPECT_EQ(Pixels(*target), c.expected);
        }
    }
    // The glyph itself is left as it was.
    EXPECT_EQ(Pixels(*glyph), (Px{kP, kMagenta, kQ, kKey, kQ, kKey}));
}

TEST(DrawButtonGlyph, SeveralImagesArePickedByKindStateAndEnabling) {
    // Four images of 1 x 2 pixels side by side, each keyed by its bottom pixel.
    constexpr uint32_t kImage[4] = {0x00000011, 0x00000022, 0x00000033, 0x00000044};
    auto glyph = Bitmap32(4, 2, {kImage[0], kImage[1], kImage[2], kImage[3], kKey, kKey, kKey, kKey});
    struct TCase {
        const char* name;
        int state, percent, kind;
        bool enabled;
        int count;
        uint32_t expected;          // the target's top-left pixel
        uint32_t right = kGround; // the one right of it
    };
    const TCase cases[] = {
        {"kind 0", 1, 0, 0, true, 4, 0xFF000011},
        {"kind 1", 1, 0, 1, true, 4, 0xFF000022},
        {"kind 2, state 0", 0, 0, 2, true, 4, 0xFF000033},
        {"kind 2, state 1", 1, 0, 2, true, 4, 0xFF000044},
        {"kind 2, a state past the images takes image 1", 2, 0, 2, true, 4, 0xFF000022},
        {"kind 2, a negative state takes image 1", -3, 0, 2, true, 4, 0xFF000022},
        {"kind 2 with two images of two columns", 0, 0, 2, true, 2, 0xFF000033, 0xFF000044},
        {"an unknown kind", 0, 0, 5, true, 4, 0xFF000011},
        {"disabled kind 1", 0, 0, 1, false, 4, 0xFF000011},
        {"disabled kind 2", 1, 0, 2, false, 4, 0xFF000011},
        // Blue 0x11 with the target's 0x10 at factor 0.5 is 16.5, to even; green and red 0 give 8.
        {"disabled kind 0 blends by the percent", 0, 50, 0, false, 4, 0x80080810},
        {"enabled kind 0 copies despite a percent", 0, 50, 0, true, 4, 0xFF000011},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Bitmap32(2, 2, {kGround});
        DrawButtonGlyph(glyph.get(), target.get(), TRect{0, 0, 2, 2}, c.state, c.percent, c.kind, 0, c.enabled,
                        c.count);
        EXPECT_EQ(Pixels(*target), (Px{c.expected, c.right, kGround, kGround}));
    }

    // More images than pixels: none is a pixel wide.
    auto target = Bitmap32(2, 2, {kGround});
    DrawButtonGlyph(glyph.get(), target.get(), TRect{0, 0, 2, 2}, 0, 0, 0, 0, true, 5);
    EXPECT_EQ(Pixels(*target), Px(4, kGround));
}

TEST(DrawButtonGlyph, OtherFormatsAreReadAsColoursAndFourBitGlyphsKeepTheFirstImage) {
    // A 24-bit glyph of two images: white and black over grey keys.
    auto glyph = std::make_unique<TBitmap>();
    glyph->SetPixelFormat(pf24bit);
    glyph->SetSize(2, 2);
    uint8_t* top = glyph->ScanLine(0);
    uint8_t* bottom = glyph->ScanLine(1);
    for (int i = 0; i < 3; ++i) {
        top[i] = 0xFF, top[3 + i] = 0x00;
        bottom[i] = bottom[3 + i] = 0x80;
    }
    auto target = Bitmap32(1, 1, {kGround});
    DrawButtonGlyph(glyph.get(), target.get(), TRect{0, 0, 1, 1}, 0, 0, 1, 0, true, 2);
    EXPECT_EQ(Pixel(*target, 0, 0), 0xFF000000u) << "image 1 of a 24-bit glyph";

    // The same glyph in 4 bits: kind 1 keeps image 0.
    glyph->SetPixelFormat(pf4bit);
    ASSERT_EQ(glyph->PixelFormat(), pf4bit);
    target = Bitmap32(1, 1, {kGround});
    DrawButtonGlyph(glyph.get(), target.get(), TRect{0, 0, 1, 1}, 0, 0, 1, 0, true, 2);
    EXPECT_EQ(Pixel(*target, 0, 0), 0xFFFFFFFFu) << "image 0 of a 4-bit glyph";

    // Nothing for a null or empty glyph or a target that is not 32-bit.
    auto empty = std::make_unique<TBitmap>();
    auto paletted = std::make_unique<TBitmap>();
    paletted->SetPixelFormat(pf8bit);
    paletted->SetSize(1, 1);
    target = Bitmap32(1, 1, {kGround});
    DrawButtonGlyph(nullptr, target.get(), TRect{0, 0, 1, 1}, 0, 0, 0, 0, true, 1);
    DrawButtonGlyph(empty.get(), target.get(), TRect{0, 0, 1, 1}, 0, 0, 0, 0, true, 1);
    EXPECT_EQ(Pixel(*target, 0, 0), kGround);
    DrawButtonGlyph(glyph.get(), paletted.get(), TRect{0, 0, 1, 1}, 0, 0, 0, 0, true, 1);
    DrawButtonGlyph(glyph.get(), nullptr, TRect{0, 0, 1, 1}, 0, 0, 0, 0, true, 1);
}

// Fills of a DC: the pixels of a 5 x 4 bitmap, '#' where the colour lands.
Px FilledAt(const std::vector<std::string>& rows, uint32_t fill, uint32_t background) {
    Px out;
    for (const std::string& row : rows)
        for (char c : row) out.push_back(c == '#' ? fill : background);
    return out;
}

// The state FillDCRect and FillDCEdges must leave as it was.
struct TDcState {
    HGDIOBJ brush, pen;
    COLORREF text;
    int stretchMode;
    size_t liveBrushes;
    friend bool operator==(const TDcState&, const TDcState&) = default;
};
TDcState StateOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_PEN), GetTextColor(dc), GetStretchBltMode(dc),
            GdiLiveObjects(OBJ_BRUSH)};
}

TEST(DcFills, FillDCRectFillsWithTheColourAndLeavesTheContextAsItWas) {
    auto bitmap = Bitmap32(5, 4, {0x11111111});
    HDC dc = bitmap->Canvas()->Handle();
    const HBRUSH own = CreateSolidBrush(RGB(1, 2, 3));
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(own));
    SetTextColor(dc, RGB(9, 9, 9));
    const TDcState before = StateOf(dc);
    FillDCRect(dc, TRect{1, 1, 4, 3}, TColor(0x0000FF)); // red
    EXPECT_EQ(Pixels(*bitmap), FilledAt({".....", ".###.", ".###.", "....."}, 0x00FF0000, 0x11111111));
    EXPECT_EQ(StateOf(dc), before);
    // A system colour is filled as it resolves.
    FillDCRect(dc, TRect{0, 0, 1, 1}, clBtnFace);
    EXPECT_EQ(Pixel(*bitmap, 0, 0), 0x00FFFFFFu & (ColorToRGB(clBtnFace) >> 16 | (ColorToRGB(clBtnFace) & 0xFF00) |
                                                   (ColorToRGB(clBtnFace) & 0xFF) << 16));
    // An inverted rectangle paints nothing.
    FillDCRect(dc, TRect{4, 4, 1, 1}, TColor(0));
    EXPECT_EQ(Pixel(*bitmap, 2, 2), 0x00FF0000u);
    EXPECT_EQ(StateOf(dc), before);
    SelectObject(dc, old);
    DeleteObject(ToGdiObject(own));
}

TEST(DcFills, FillDCEdgesFillsFourStripsInsideTheRectangle) {
    struct TCase {
        const char* name;
        int left, bottom, right, top;
        std::vector<std::string> expected;
    };
    const TCase cases[] = {
        {"widths 0 paint nothing", 0, 0, 0, 0, {".....", ".....", ".....", "....."}},
        {"one pixel all round", 1, 1, 1, 1, {"#####", "#...#", "#...#", "#####"}},
        {"only the top", 0, 0, 0, 2, {"#####", "#####", ".....", "....."}},
        {"left and bottom", 2, 1, 0, 0, {"##...", "##...", "##...", "#####"}},
        {"negative widths count as 0", -1, -5, 1, -2, {"....#", "....#", "....#", "....#"}},
        {"widths past the rectangle stay inside it", INT_MAX, INT_MAX, INT_MAX, INT_MAX,
         {"#####", "#####", "#####", "#####"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Bitmap32(5, 4, {0x11111111});
        HDC dc = bitmap->Canvas()->Handle();
        const TDcState before = StateOf(dc);
        FillDCEdges(dc, TRect{0, 0, 5, 4}, c.left, TColor(0x00FF00), c.bottom, c.right, c.top);
        EXPECT_EQ(Pixels(*bitmap), FilledAt(c.expected, 0x0000FF00, 0x11111111));
        EXPECT_EQ(StateOf(dc), before);
    }
    // Strips of a rectangle inside the bitmap.
    auto bitmap = Bitmap32(5, 4, {0x11111111});
    FillDCEdges(bitmap->Canvas()->Handle(), TRect{1, 1, 4, 4}, 1, TColor(0x00FF00), 0, 0, 1);
    EXPECT_EQ(Pixels(*bitmap), FilledAt({".....", ".###.", ".#...", ".#..."}, 0x0000FF00, 0x11111111));
}

} // namespace bitmap_painters
} // namespace
