/*
 * Draws on small bitmaps through GDI calls and compares the resulting pixels, covering blits,
 * masked and stretched copies, scrolling, and solid and patterned fills. A TCanvas gives a DC and
 * direct access to the pixels behind it, so a test sets pixels, draws through the DC and reads the
 * stored values back. Expected pixels are written out, computed by a simple formula in the test,
 * or taken from the same drawing sent down another path, which a clip region or a wider bitmap
 * forces. Colours, brush origin, stretch mode and clip live in the DC and must be set before the
 * call that uses them. Brushes and bitmaps are selected out before they are deleted, except where
 * deletion during selection is the thing tested.
 */
#include "GdiFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/system/SystemColors.h"

namespace {

// A COLORREF keeps red in its low byte while a 32-bit bitmap pixel keeps blue there, so
// comparisons go through Bgr: kRed is 0x000000FF here and 0x00FF0000 in a canvas.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 128, 0), kBlue = RGB(0, 0, 255);

class BlitTest : public GdiTest {};

// Brush drawn where the converted source is white, destination kept where it is black.
constexpr DWORD kPatternWhereSource = 0x00E20746;

// The operation takes the brush where the converted source bit is 1 and the destination where it
// is 0. The extent is fixed at 4x4, and the text and background colours set here stay changed in
// dest afterwards.
void BlitMaskWithBrush(HDC dest, int x, int y, HDC mask, COLORREF brushColor) {
    const HBRUSH brush = CreateSolidBrush(brushColor);
    const HGDIOBJ old = SelectObject(dest, ToGdiObject(brush));
    // A monochrome source is coloured by the destination DC: bit 0 becomes the text colour, bit 1
    // the background colour. White text on black background therefore turns the mask's zeros into
    // the painted area, and swapping the two would paint the frame around the shape instead.
    SetTextColor(dest, RGB(255, 255, 255));
    SetBkColor(dest, RGB(0, 0, 0));
    EXPECT_TRUE(BitBlt(dest, x, y, 4, 4, mask, 0, 0, kPatternWhereSource));
    // The brush has to leave the DC before it is deleted.
    SelectObject(dest, old);
    DeleteObject(ToGdiObject(brush));
}

TEST_F(BlitTest, EmbossingPaintsTheBrushWhereTheMonochromeMaskIsZero) {
    const HBITMAP maskBitmap = MonoBitmap({"1111", "1001", "1001", "1111"});
    {
        // The inner scope ends the life of the DC holding the mask before the bitmap is deleted
        // after it.
        TBitmapDc mask(maskBitmap);
        TCanvas target(4, 4);
        target.Fill(Bgr(kGreen));
        BlitMaskWithBrush(target.dc, 0, 0, mask.dc, kRed);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The zeros of the mask are the 2x2 block in its middle, columns 1 to 2 of rows 1
                // to 2.
                const bool shape = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                EXPECT_EQ(target.At(x, y), Bgr(shape ? kRed : kGreen)) << x << "," << y;
            }

        // The embossed picture: highlight at (1, 1), then shadow at (0, 0).
        const uint32_t face = Bgr(GetSysColor(COLOR_BTNFACE)), light = Bgr(GetSysColor(COLOR_BTNHIGHLIGHT)),
                       shadow = Bgr(GetSysColor(COLOR_BTNSHADOW));
        target.Fill(face);
        // Shifted by one, the 2x2 shape lands on columns and rows 2 to 3, and the part of the 4x4
        // blit that passes the canvas edge is cut off.
        BlitMaskWithBrush(target.dc, 1, 1, mask.dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        // The shadow has to come second: it covers columns and rows 1 to 2 and so replaces the
        // highlight at (2, 2), leaving light only at (3, 2), (2, 3) and (3, 3).
        BlitMaskWithBrush(target.dc, 0, 0, mask.dc, GetSysColor(COLOR_BTNSHADOW));
        const uint32_t expected[4][4] = {{face, face, face, face},
                                         {face, shadow, shadow, face},
                                         {face, shadow, shadow, light},
                                         {face, face, light, light}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(target.At(x, y), expected[y][x]) << x << "," << y;
    }
    DeleteObject(ToGdiObject(maskBitmap));
}

// Transparent stretching in steps: the mask blackens the places to be painted, its inverse
// blackens the key pixels of the source, and an OR joins the two. Each pixel then has a zero on
// one side, so the OR never mixes two colours.
TEST_F(BlitTest, MaskedStretchKeepsTheDestinationUnderKeyPixelsAndDoublesTheRest) {
    constexpr COLORREF key = RGB(255, 0, 255);
    TCanvas source(2, 2);
    source.At(0, 0) = Bgr(kRed);
    source.At(1, 0) = Bgr(key);
    source.At(0, 1) = Bgr(key);
    source.At(1, 1) = Bgr(kBlue);
    TCanvas dest(4, 4);
    dest.Fill(Bgr(kGreen));

    // The mask: key pixels white; its inverse.
    const HBITMAP maskBitmap = CreateBitmap(2, 2, 1, 1, nullptr), inverseBitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    {
        TBitmapDc mask(maskBitmap), inverse(inverseBitmap);
        // Copying colour to monochrome sets a bit to 1 where the pixel equals the source DC's
        // background colour, so the key has to be that colour before the mask is made.
        SetBkColor(source.dc, key);
        ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 2, 2, source.dc, 0, 0, SRCCOPY));
        ASSERT_TRUE(BitBlt(inverse.dc, 0, 0, 2, 2, mask.dc, 0, 0, NOTSRCCOPY));
        TCanvas work(4, 4);
        // The steps run on a copy, so dest changes only once, in the final blit, and never shows
        // the blackened stage between.
        ASSERT_TRUE(BitBlt(work.dc, 0, 0, 4, 4, dest.dc, 0, 0, SRCCOPY));
        // With these colours mask bit 1 reads white and 0 black, so the AND keeps the green under
        // key pixels and clears the rest to 0.
        SetTextColor(work.dc, RGB(0, 0, 0));
        SetBkColor(work.dc, RGB(255, 255, 255));
        // This mode repeats or drops pixels without combining them, so the mask and the colours
        // are doubled in the same way and stay aligned.
        SetStretchBltMode(work.dc, COLORONCOLOR);
        ASSERT_TRUE(StretchBlt(work.dc, 0, 0, 4, 4, mask.dc, 0, 0, 2, 2, SRCAND));
        // Replaces the key background set earlier, which is no longer needed once the mask exists.
        // The inverse is 0 at key pixels, so the AND turns them from magenta to black, and black
        // adds nothing in the OR.
        SetTextColor(source.dc, RGB(0, 0, 0));
        SetBkColor(source.dc, RGB(255, 255, 255));
        ASSERT_TRUE(BitBlt(source.dc, 0, 0, 2, 2, inverse.dc, 0, 0, SRCAND));
        ASSERT_TRUE(StretchBlt(work.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCPAINT));
        ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 4, 4, work.dc, 0, 0, SRCCOPY));
    }
    DeleteObject(ToGdiObject(maskBitmap));
    DeleteObject(ToGdiObject(inverseBitmap));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Each source pixel covers a 2x2 block. Destination (3, 1) comes from source (1, 0), a
            // key pixel, and stays green; (3, 2) comes from (1, 1) and is blue.
            const int sx = x / 2, sy = y / 2;
            const uint32_t expected = sx == sy ? Bgr(sx == 0 ? kRed : kBlue) : Bgr(kGreen);
            EXPECT_EQ(dest.At(x, y), expected) << x << "," << y;
        }
}

TEST_F(BlitTest, MaskBltCopiesTheSourceWhereTheMaskIsZeroAndKeepsTheDestinationWhereItIsOne) {
    TCanvas source(3, 1), dest(3, 1);
    source.Fill(Bgr(kRed));
    dest.Fill(Bgr(kGreen));
    const HBITMAP mask = MonoBitmap({"010"});
    // The first operation of MAKEROP4 applies where the mask is 1, the second where it is 0.
    // 0x00AA0029 leaves the destination as it is, so mask 010 copies the outer two pixels only.
    EXPECT_TRUE(MaskBlt(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY)));
    EXPECT_EQ(dest.At(0, 0), Bgr(kRed));
    EXPECT_EQ(dest.At(1, 0), Bgr(kGreen));
    EXPECT_EQ(dest.At(2, 0), Bgr(kRed));
    // Only that mask operation is drawn.
    dest.Fill(Bgr(kGreen));
    // In a debug build the death test runs its statement in a child process, so this variable
    // keeps TRUE here. With NDEBUG the statement runs in this process and stores the result, which
    // is why only that build checks it.
    [[maybe_unused]] BOOL drawn = TRUE;
    EXPECT_DEBUG_DEATH(drawn = MaskBlt(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, SRCAND)),
                       "not supported");
#ifdef NDEBUG
    EXPECT_FALSE(drawn);
#endif
    // Holds in both builds: the refused call must not have drawn a part of its result before
    // failing.
    EXPECT_EQ(dest.At(0, 0), Bgr(kGreen));
    DeleteObject(ToGdiObject(mask));
}

TEST_F(BlitTest, MaskBltSelectsEachPixelOfWholeMaskBytesInOrderFromAnyMaskColumn) {
    // Rows wider than a mask byte go a byte at a time: mixed, empty and full
    // bytes, reached from mask columns on and off a byte's start.
    const std::string bits = "10110010" "00000000" "11111111" "01100101" "10011100";
    const HBITMAP mask = MonoBitmap({bits.c_str()});
    const struct {
        int maskX, destX, width;
    } cases[] = {{0, 0, 40}, {3, 0, 37}, {8, 2, 30}, {5, 1, 27}, {16, 4, 17}};
    for (const auto& c : cases) {
        TCanvas source(40, 1), dest(44, 1);
        // Each source pixel has its own value, and no byte overflows into the next (3 * 40 is
        // 120), so a pixel taken from a wrong column shows up.
        for (int x = 0; x < 40; ++x) source.At(x, 0) = 0x010203u * uint32_t(x + 1);
        // The destination values differ from each other and from the source values, whose third
        // byte goes no higher than 0x28, so a kept pixel can't pass for a copied one.
        for (int x = 0; x < 44; ++x) dest.At(x, 0) = 0x00F0E0D0u - uint32_t(x);
        ASSERT_TRUE(MaskBlt(dest.dc, c.destX, 0, c.width, 1, source.dc, 0, 0, mask, c.maskX, 0,
                            MAKEROP4(0x00AA0029, SRCCOPY)));
        for (int x = 0; x < 44; ++x) {
            const int i = x - c.destX;
            // The range tests come first and keep the index into bits valid. With maskX 3 and
            // destX 0, pixel 0 looks at bits[3], a '1', and is kept, while pixel 1 looks at
            // bits[4], a '0', and takes source pixel 1.
            const bool copied = i >= 0 && i < c.width && bits[size_t(c.maskX + i)] == '0';
            EXPECT_EQ(dest.At(x, 0), copied ? source.At(i, 0) : 0x00F0E0D0u - uint32_t(x))
                << "mask from " << c.maskX << ", pixel " << x;
        }
    }
    DeleteObject(ToGdiObject(mask));
}

TEST_F(BlitTest, DottedPatternJoinsAcrossOneRowFillsWithTheBrushOriginParity) {
    // Rows 0x55 and 0xAA, each padded to two bytes.
    const uint8_t rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    const HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
    const HBRUSH brush = CreatePatternBrush(patternBitmap);
    constexpr COLORREF fore = RGB(10, 20, 30), back = RGB(200, 210, 220);
    // Each tree row is painted into a bitmap of its own, the origin parity set per row.
    TCanvas picture(12, 6);
    for (int row = 0; row < 6; ++row) {
        TCanvas line(12, 1);
        SetTextColor(line.dc, fore);
        SetBkColor(line.dc, back);
        // The line bitmap has only a row 0, so the origin carries the parity of the row. For an
        // odd row the pattern row is (0 - 1) & 7 = 7, a 0xAA row, and for an even one it is row 0,
        // 0x55.
        SetBrushOrgEx(line.dc, 0, row & 1, nullptr);
        // Three fills of four pixels each must join without a seam, which holds only if the
        // pattern is placed from the brush origin and not from the left edge of each rectangle.
        for (int x = 0; x < 12; x += 4) {
            const RECT part{x, 0, x + 4, 1};
            FillRect(line.dc, &part, brush);
        }
        BitBlt(picture.dc, 0, row, 12, 1, line.dc, 0, 0, SRCCOPY);
    }
    // Where x + y is even the pattern bit is 0 and gives the text colour; where it is odd the bit
    // is 1 and gives the background colour.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(picture.At(x, y), Bgr((x + y) & 1 ? back : fore)) << x << "," << y;
    DeleteObject(ToGdiObject(brush));
    DeleteObject(ToGdiObject(patternBitmap));
}

TEST_F(BlitTest, FillsWriteAlphaZeroAndCopiesBetween32BitBitmapsKeepIt) {
    TCanvas canvas(2, 1), source(2, 1);
    // Starts with the top byte at 0xFF, so that the fill's writing of 0 there can be seen.
    canvas.Fill(0xFFFFFFFF);
    const RECT all{0, 0, 2, 1};
    const HBRUSH brush = CreateSolidBrush(kRed);
    FillRect(canvas.dc, &all, brush);
    EXPECT_EQ(canvas.At(0, 0), 0x00FF0000u);
    // The two pixels differ in their top byte, 0x80 and 0, and a plain copy must carry that byte
    // over as it does the colour.
    source.At(0, 0) = 0x80102030;
    source.At(1, 0) = 0x00405060;
    BitBlt(canvas.dc, 0, 0, 2, 1, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(0, 0), 0x80102030u);
    EXPECT_EQ(canvas.At(1, 0), 0x00405060u);
    DeleteObject(ToGdiObject(brush));
}

TEST_F(BlitTest, PalettedSourcesReadThroughTheirTableAndMissingIndexesReadBlack) {
    // RGBQUAD lists blue, green, red, so the four entries are red, green, blue and white.
    const std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    TCanvas paletted(4, 1, 8, table);
    paletted.bits[0] = 0;
    paletted.bits[1] = 2;
    // The table has four entries, so index 200 names none of them and must read as black, not as
    // the 0x00123456 already in dest.
    paletted.bits[2] = 200;
    paletted.bits[3] = 3;
    TCanvas dest(4, 1);
    dest.Fill(0x00123456);
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 4, 1, paletted.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dest.At(0, 0), 0x00FF0000u);
    EXPECT_EQ(dest.At(1, 0), 0x000000FFu);
    EXPECT_EQ(dest.At(2, 0), 0x00000000u);
    EXPECT_EQ(dest.At(3, 0), 0x00FFFFFFu);
}

// Covers bitmaps of 4, 8 and 24 bits a pixel. The brush colour is not in the tables, so the index
// written has to come from a search for the closest entry.
TEST_F(BlitTest, FillsOnPalettedAnd24BitSectionsWriteTheNearestEntry) {
    const std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    TCanvas four(3, 1, 4, table);
    const HBRUSH nearRed = CreateSolidBrush(RGB(230, 20, 10));
    // Columns 1 and 2 only. The same rectangle is used below on bitmaps two pixels wide, where its
    // right part lies outside and must be cut off.
    const RECT two{1, 0, 3, 1};
    FillRect(four.dc, &two, nearRed);
    // Two pixels share a byte, the left one in the high half. Filling columns 1 and 2 with entry 1
    // changes the low half of byte 0 and the high half of byte 1, and leaves column 0 at 0.
    EXPECT_EQ(four.bits[0], 0x01);
    EXPECT_EQ(four.bits[1], 0x10);
    EXPECT_EQ(four.Pixel(2, 0), RGB(255, 0, 0));

    // 8 bits: one entry for the whole area, rows clipped alike; no table writes index 0.
    const std::vector<RGBQUAD> greys = {{0, 0, 0, 0}, {128, 128, 128, 0}, {255, 255, 255, 0}};
    TCanvas eight(5, 3, 8, greys);
    // 7 is no index of the three-entry table, so a byte the fill left alone can be told from a
    // written one. The count goes by the stride and so includes the padding of each row.
    std::fill_n(eight.bits, size_t(eight.stride) * 3, uint8_t(7));
    // Closer to white, off by 55, 65 and 45, than to the middle grey, off by 72, 62 and 82, so
    // entry 2 is expected.
    const HBRUSH lightGrey = CreateSolidBrush(RGB(200, 190, 210));
    // Leaves out row 0, so the fill of rows 0 to 2 may change rows 1 and 2 only.
    const HRGN clip = CreateRectRgn(0, 1, 5, 3);
    SelectClipRgn(eight.dc, clip);
    const RECT most{1, 0, 4, 3};
    FillRect(eight.dc, &most, lightGrey);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(eight.bits[y * eight.stride + x], y > 0 && x >= 1 && x < 4 ? 2 : 7) << x << ", " << y;
    // With no colour table there is nothing to search. Column 1 gets index 0, while column 0 lies
    // outside the rectangle and keeps 5.
    TCanvas bare(2, 1, 8, {});
    bare.bits[0] = bare.bits[1] = 5;
    FillRect(bare.dc, &two, lightGrey);
    EXPECT_EQ(bare.bits[0], 5);
    EXPECT_EQ(bare.bits[1], 0);
    DeleteObject(ToGdiObject(clip));
    DeleteObject(ToGdiObject(lightGrey));

    TCanvas rgb(2, 1, 24);
    FillRect(rgb.dc, &two, nearRed);
    // Pixel 1 takes bytes 3 to 5, stored as blue, green, red; the fill must leave byte 0 of pixel
    // 0 as it was.
    EXPECT_EQ(rgb.bits[3], 10);
    EXPECT_EQ(rgb.bits[4], 20);
    EXPECT_EQ(rgb.bits[5], 230);
    EXPECT_EQ(rgb.bits[0], 0);
    DeleteObject(ToGdiObject(nearRed));
}

// In both directions the colours come from the DC of the colour bitmap: as the destination it
// supplies the two colours for the bits, as the source it supplies the one colour that becomes 1.
TEST_F(BlitTest, MonochromeMeetsColourThroughTextAndBackgroundColours) {
    const HBITMAP monoBitmap = MonoBitmap({"01"});
    {
        TBitmapDc mono(monoBitmap);
        TCanvas colour(2, 1);
        SetTextColor(colour.dc, kRed);
        SetBkColor(colour.dc, kBlue);
        BitBlt(colour.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(colour.At(0, 0), Bgr(kRed));
        EXPECT_EQ(colour.At(1, 0), Bgr(kBlue));

        // Back: pixels of the source's background colour become 1.
        colour.At(0, 0) = Bgr(kGreen);
        colour.At(1, 0) = Bgr(kRed);
        // The background was blue for the first blit. It must be green now, so that only pixel 0
        // matches and gets bit 1; red, like any other colour, becomes 0.
        SetBkColor(colour.dc, kGreen);
        BitBlt(mono.dc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(GetPixel(mono.dc, 0, 0), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0));
    }
    DeleteObject(ToGdiObject(monoBitmap));
}

// One blit of a single pixel: the source and destination values before it, and the destination
// value after it.
struct TRopCase {
    DWORD rop;
    uint32_t source, dest, expected;
};

TEST_F(BlitTest, RasterOperationsCombineSourceBrushAndDestination) {
    // The values are compared with all 32 bits. The inverting operations are expected to leave the
    // top byte 0: NOTSRCCOPY of 0x00FF0000 gives 0x0000FFFF, not 0xFF00FFFF. The last case shows
    // that the CAPTUREBLT flag does not change the result of the operation it is added to.
    const TRopCase cases[] = {
        {SRCCOPY, 0x00F0F0F0, 0x000F0F0F, 0x00F0F0F0},    {SRCAND, 0x00FF00FF, 0x00F0F0F0, 0x00F000F0},
        {SRCPAINT, 0x00FF0000, 0x000000FF, 0x00FF00FF},   {NOTSRCCOPY, 0x00FF0000, 0x00123456, 0x0000FFFF},
        {PATCOPY, 0x00FF0000, 0x00123456, Bgr(kGreen)},   {DSTINVERT, 0x00FF0000, 0x00FFFF00, 0x000000FF},
        {PATCOPY | CAPTUREBLT, 0, 0x00123456, Bgr(kGreen)},
    };
    TCanvas source(1, 1), dest(1, 1);
    const HBRUSH brush = CreateSolidBrush(kGreen);
    // The brush stays selected for the whole loop, though only the PATCOPY cases use it, and it
    // has to be replaced by a stock one before it is deleted.
    SelectObject(dest.dc, ToGdiObject(brush));
    for (const TRopCase& c : cases) {
        source.At(0, 0) = c.source;
        dest.At(0, 0) = c.dest;
        EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(dest.At(0, 0), c.expected) << std::hex << c.rop;
    }
    SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(ToGdiObject(brush));
}

TEST_F(BlitTest, StretchModesShrinkKeepingBlackOrWhiteAndNegativeExtentsMirror) {
    TCanvas source(4, 1), dest(2, 1);
    source.At(0, 0) = 0x00FFFFFF;
    source.At(1, 0) = 0x00000000;
    source.At(2, 0) = 0x00FFFFFF;
    source.At(3, 0) = 0x00FFFFFF;
    // Shrinking four columns to two merges pairs. This mode joins them with AND, so white with
    // black gives black, and white with white stays white.
    SetStretchBltMode(dest.dc, BLACKONWHITE);
    StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
    // Only the three colour bytes are compared; the top byte is left open here.
    EXPECT_EQ(dest.At(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(dest.At(1, 0) & 0xFFFFFF, 0xFFFFFFu);
    // Joins the pairs with OR instead, so a single white pixel wins over black.
    SetStretchBltMode(dest.dc, WHITEONBLACK);
    source.At(0, 0) = 0;
    source.At(1, 0) = 0x00FFFFFF;
    source.At(2, 0) = 0;
    source.At(3, 0) = 0;
    StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(dest.At(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dest.At(1, 0) & 0xFFFFFF, 0u);

    TCanvas wide(4, 1);
    // Only the first two source pixels are stretched below, so the values left in columns 2 and 3
    // do not matter.
    source.At(0, 0) = 1;
    source.At(1, 0) = 2;
    SetStretchBltMode(wide.dc, COLORONCOLOR);
    StretchBlt(wide.dc, 0, 0, 4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ((std::vector<uint32_t>{wide.At(0, 0), wide.At(1, 0), wide.At(2, 0), wide.At(3, 0)}),
              (std::vector<uint32_t>{1, 1, 2, 2}));
    // Starting at 4 with width -4 covers the same columns 0 to 3 but runs right to left, so 1, 1,
    // 2, 2 becomes 2, 2, 1, 1.
    StretchBlt(wide.dc, 4, 0, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ((std::vector<uint32_t>{wide.At(0, 0), wide.At(1, 0), wide.At(2, 0), wide.At(3, 0)}),
              (std::vector<uint32_t>{2, 2, 1, 1}));
}

// One grey level in all four bytes.
constexpr uint32_t Grey(uint32_t level) { return level * 0x01010101u; }

// One stretch: the source picture, the size of the destination bitmap, then the two rectangles
// given to StretchBlt, which may have negative extents or lie partly outside. The cases fill the
// fields by position, so their order matters, and sourceBpp stands last so that it can be left
// out.
struct THalftoneCase {
    const char* name;
    int sourceWidth, sourceHeight;
    std::vector<uint32_t> source; // rows top down
    int destWidth, destHeight;
    int x, y, width, height, sx, sy, sw, sh;
    RECT clip; // empty: none
    DWORD rop;
    std::vector<uint32_t> expected; // untouched pixels keep 0x11111111
    int sourceBpp = 32;              // other depths: the pixels converted by a copy
};

TEST_F(BlitTest, HalftoneAveragesTheSourcePixelsEachDestinationPixelCovers) {
    constexpr uint32_t kUntouched = 0x11111111;
    const uint32_t a = 0x10203040, b = 0x50607080;
    const RECT none{};
    // Each average weighs source pixels by how much of them the destination pixel covers. For 0,
    // 90, 180 into two columns, the first covers 1.5 pixels: (0 + 90 * 0.5) / 1.5 = 30, and the
    // second gives (90 * 0.5 + 180) / 1.5 = 150. Clipping must not change these weights, so the
    // case clipped to column 1 still expects 150. In the SRCPAINT case the average is 0x20, and
    // ORed with 0x11111111 it gives 0x11111131.
    const THalftoneCase cases[] = {
        {"twice as wide copies each pixel twice", 2, 1, {a, b}, 4, 1, 0, 0, 4, 1, 0, 0, 2, 1, none, SRCCOPY,
         {a, a, b, b}},
        {"half the size averages 2x2 blocks", 4, 2,
         {0x00000000, 0x04080C10, Grey(100), Grey(200), 0x08101820, 0x0C182430, Grey(0), Grey(100)}, 2, 1, 0, 0, 2,
         1, 0, 0, 4, 2, none, SRCCOPY, {0x060C1218, Grey(100)}},
        {"three columns into two weigh two thirds and one third", 3, 1, {Grey(0), Grey(90), Grey(180)}, 2, 1, 0, 0,
         2, 1, 0, 0, 3, 1, none, SRCCOPY, {Grey(30), Grey(150)}},
        {"two rows into three share the middle one", 1, 2, {Grey(0), Grey(180)}, 1, 3, 0, 0, 1, 3, 0, 0, 1, 2, none,
         SRCCOPY, {Grey(0), Grey(90), Grey(180)}},
        {"a negative destination width mirrors", 3, 1, {Grey(0), Grey(90), Grey(180)}, 2, 1, 2, 0, -2, 1, 0, 0, 3, 1,
         none, SRCCOPY, {Grey(150), Grey(30)}},
        {"a negative source height mirrors", 1, 3, {Grey(0), Grey(90), Grey(180)}, 1, 2, 0, 0, 1, 2, 0, 3, 1, -3,
         none, SRCCOPY, {Grey(150), Grey(30)}},
        {"the clip keeps the averages of the whole stretch", 3, 1, {Grey(0), Grey(90), Grey(180)}, 3, 1, 0, 0, 2, 1,
         0, 0, 3, 1, RECT{1, 0, 3, 1}, SRCCOPY, {kUntouched, Grey(150), kUntouched}},
        {"a destination partly left of the bitmap", 3, 1, {Grey(0), Grey(90), Grey(180)}, 2, 1, -1, 0, 2, 1, 0, 0, 3,
         1, none, SRCCOPY, {Grey(150), kUntouched}},
        {"opaque and clear alpha average to half", 2, 1, {0xFF000000, 0x00000000}, 1, 1, 0, 0, 1, 1, 0, 0, 2, 1, none,
         SRCCOPY, {0x80000000}},
        {"the average joins the destination by the operation", 2, 1, {0x00000010, 0x00000030}, 1, 1, 0, 0, 1, 1, 0,
         0, 2, 1, none, SRCPAINT, {0x11111131}},
        {"five columns and two rows into one pixel", 5, 2,
         {Grey(0), Grey(50), Grey(100), Grey(150), Grey(200), Grey(10), Grey(60), Grey(110), Grey(160), Grey(210)}, 1,
         1, 0, 0, 1, 1, 0, 0, 5, 2, none, SRCCOPY, {Grey(105)}},
        {"five rows into one", 1, 5, {Grey(0), Grey(50), Grey(100), Grey(150), Grey(200)}, 1, 1, 0, 0, 1, 1, 0, 0, 1,
         5, none, SRCCOPY, {Grey(100)}},
        {"a 24-bit source averages with alpha 0", 2, 1, {0x00102030, 0x00304050}, 1, 1, 0, 0, 1, 1, 0, 0, 2, 1, none,
         SRCCOPY, {0x00203040}, 24},
    };
    for (const THalftoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCanvas source(c.sourceWidth, c.sourceHeight), dest(c.destWidth, c.destHeight);
        for (int y = 0; y < c.sourceHeight; ++y)
            for (int x = 0; x < c.sourceWidth; ++x) source.At(x, y) = c.source[size_t(y * c.sourceWidth + x)];
        TCanvas converted(c.sourceWidth, c.sourceHeight, c.sourceBpp);
        // Pixels are always set in the 32-bit canvas and reach the other depth by a copy. A 24-bit
        // pixel has no top byte, so its average is expected with 0 there.
        if (c.sourceBpp != 32) {
            ASSERT_TRUE(BitBlt(converted.dc, 0, 0, c.sourceWidth, c.sourceHeight, source.dc, 0, 0, SRCCOPY));
        }
        const HDC from = c.sourceBpp != 32 ? converted.dc : source.dc;
        dest.Fill(kUntouched);
        // The call returns the mode it replaces, which in a new DC is BLACKONWHITE.
        EXPECT_EQ(SetStretchBltMode(dest.dc, HALFTONE), BLACKONWHITE);
        // An empty rectangle means no clip at all. Passing it on would instead clip everything
        // away.
        if (c.clip.right > c.clip.left) IntersectClipRect(dest.dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        ASSERT_TRUE(StretchBlt(dest.dc, c.x, c.y, c.width, c.height, from, c.sx, c.sy, c.sw, c.sh, c.rop));
        std::vector<uint32_t> pixels;
        for (int y = 0; y < c.destHeight; ++y)
            for (int x = 0; x < c.destWidth; ++x) pixels.push_back(dest.At(x, y));
        EXPECT_EQ(pixels, c.expected);
    }

    // Odd sizes against the exact coverage averages (within one level of
    // rounding), clipped to start at an odd column so that the columns are
    // weighed in pairs from either parity.
    TCanvas picture(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            picture.At(x, y) = uint32_t((x * 37 + y * 11) % 256) | uint32_t(x * y * 29 % 256) << 8 |
                               uint32_t(200 - x * 20 - y * 3) << 16 | uint32_t((x * 53 + y * 71) % 256) << 24;
    // Between them the sizes widen and shrink: 11x3 and 13x2 widen the seven columns and shrink
    // the five rows, 4x9 does the opposite, and 3x4 shrinks both.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{11, 3}, {4, 9}, {13, 2}, {3, 4}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        TCanvas dest(width, height);
        dest.Fill(kUntouched);
        SetStretchBltMode(dest.dc, HALFTONE);
        IntersectClipRect(dest.dc, 1, 0, width, height);
        ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, width, height, picture.dc, 0, 0, 7, 5, SRCCOPY));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (x == 0) {
                    EXPECT_EQ(dest.At(x, y), kUntouched);
                    continue;
                }
                // The destination pixel covers [x * 7 / width, (x + 1) * 7 / width) and the same down.
                for (int shift = 0; shift < 32; shift += 8) {
                    double sum = 0;
                    for (int sy = 0; sy < 5; ++sy)
                        for (int sx = 0; sx < 7; ++sx) {
                            // The length of source column sx that lies inside the destination
                            // pixel; a negative difference means no overlap and counts as 0. For
                            // width 4 and x 1 the pixel covers 1.75 to 3.5, which takes 0.25 of
                            // column 1, all of column 2 and half of column 3.
                            const double cx = std::max(0.0, std::min((x + 1) * 7.0 / width, sx + 1.0) -
                                                                std::max(x * 7.0 / width, double(sx)));
                            const double cy = std::max(0.0, std::min((y + 1) * 5.0 / height, sy + 1.0) -
                                                                std::max(y * 5.0 / height, double(sy)));
                            sum += cx * cy * double(picture.At(sx, sy) >> shift & 0xFF);
                        }
                    // Divides by the area covered, which is also the sum of the weights, so a
                    // picture of one level would keep that level.
                    const double exact = sum / (7.0 / width) / (5.0 / height);
                    EXPECT_NEAR(double(dest.At(x, y) >> shift & 0xFF), exact, 1.0)
                        << x << "," << y << " byte " << shift / 8;
                }
            }
    }

    // Shrinking a row onto its own start reads the pixels from before the blit.
    TCanvas row(4, 1);
    for (int x = 0; x < 4; ++x) row.At(x, 0) = Grey(uint32_t(40 * x));
    SetStretchBltMode(row.dc, HALFTONE);
    // Source and destination share the row. The pairs 0, 40 and 80, 120 average to 20 and 100, and
    // columns 2 and 3 keep their values. Were 100 stored in column 1 before column 0 was computed,
    // column 0 would come out as 50.
    ASSERT_TRUE(StretchBlt(row.dc, 0, 0, 2, 1, row.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ((std::vector<uint32_t>{row.At(0, 0), row.At(1, 0), row.At(2, 0), row.At(3, 0)}),
              (std::vector<uint32_t>{Grey(20), Grey(100), Grey(80), Grey(120)}));
}

TEST_F(BlitTest, EmptyExtentsPaintNothingAndUnknownOperationsFail) {
    TCanvas source(2, 2), dest(2, 2);
    // No destination pixel starts as 1, so any copied source pixel would be noticed.
    source.Fill(1);
    const HBITMAP mask = MonoBitmap({"00", "00"});
    const uint8_t rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    const HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
    const HBRUSH pattern = CreatePatternBrush(patternBitmap);
    // PatBlt has no brush argument and takes the one selected here.
    const HGDIOBJ oldBrush = SelectObject(dest.dc, ToGdiObject(pattern));
    constexpr DWORD kMaskCopy = MAKEROP4(0x00AA0029, SRCCOPY);
    // The drawing is kept as a function and run later, after the destination has been given fresh
    // values.
    struct TCase {
        const char* name;
        std::function<void()> draw;
    };
    const TCase cases[] = {
        {"stretch from no columns", [&] { StretchBlt(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 0, 2, SRCCOPY); }},
        {"stretch from no rows", [&] { StretchBlt(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 0, SRCCOPY); }},
        {"stretch to no columns", [&] { StretchBlt(dest.dc, 0, 0, 0, 2, source.dc, 0, 0, 2, 2, SRCCOPY); }},
        {"mirrored stretch from nothing", [&] { StretchBlt(dest.dc, 2, 2, -2, -2, source.dc, 0, 0, 0, 0, SRCCOPY); }},
        {"colour-on-colour shrink to nothing",
         [&] {
             // The mode stays in dest for the cases after this one, none of which stretches.
             SetStretchBltMode(dest.dc, COLORONCOLOR);
             StretchBlt(dest.dc, 0, 0, 2, 0, source.dc, 0, 0, 2, 2, SRCCOPY);
         }},
        {"mask blit of nothing", [&] { MaskBlt(dest.dc, 0, 0, 0, 0, source.dc, 0, 0, mask, 0, 0, kMaskCopy); }},
        {"mask blit of no columns", [&] { MaskBlt(dest.dc, 0, 0, 0, 2, source.dc, 0, 0, mask, 0, 0, kMaskCopy); }},
        {"pattern blit of no columns", [&] { PatBlt(dest.dc, 0, 0, 0, 5, PATCOPY); }},
        {"pattern fill of no rows",
         [&] {
             const RECT flat{0, 1, 2, 1};
             FillRect(dest.dc, &flat, pattern);
         }},
        {"pattern fill of an inverted rectangle",
         [&] {
             // Left is greater than right. Unlike a negative extent in a stretch, this does not
             // mirror but paints nothing.
             const RECT inverted{2, 0, 0, 2};
             FillRect(dest.dc, &inverted, pattern);
         }},
        {"scrolling an empty rectangle",
         [&] {
             const RECT empty{1, 1, 1, 1};
             RECT uncovered{5, 5, 5, 5};
             EXPECT_TRUE(ScrollDC(dest.dc, 1, 0, &empty, nullptr, nullptr, &uncovered));
             EXPECT_TRUE(uncovered.left >= uncovered.right || uncovered.top >= uncovered.bottom);
         }},
        {"scrolling inside an empty clip",
         [&] {
             // Left equals right, so no pixel may move, yet the call still has to report success.
             const RECT empty{0, 0, 0, 2};
             EXPECT_TRUE(ScrollDC(dest.dc, 1, 1, nullptr, &empty, nullptr, nullptr));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) dest.At(x, y) = uint32_t(7 + x + 2 * y);
        c.draw();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(dest.At(x, y), uint32_t(7 + x + 2 * y)) << x << "," << y;
    }
    // Must come before the pattern brush is deleted, as dest outlives this part of the test.
    SelectObject(dest.dc, oldBrush);
    DeleteObject(ToGdiObject(pattern));
    DeleteObject(ToGdiObject(patternBitmap));

    // SRCINVERT is not among the operations drawn.
    dest.Fill(7);
    [[maybe_unused]] BOOL drawn = TRUE;
    EXPECT_DEBUG_DEATH(drawn = BitBlt(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 0x00660046), "not supported");
#ifdef NDEBUG
    EXPECT_FALSE(drawn);
#endif
    EXPECT_EQ(dest.At(1, 1), 7u);
    DeleteObject(ToGdiObject(mask));
}

TEST_F(BlitTest, ScrollDcMovesPixelsInsideTheClipAndAnswersTheUncoveredPart) {
    TCanvas canvas(4, 1);
    for (int x = 0; x < 4; ++x) canvas.At(x, 0) = uint32_t(x + 1);
    // ScrollDC fills a region that exists already, so an empty one is made for it and later
    // deleted here.
    const HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT uncovered{};
    const RECT clip{0, 0, 3, 1};
    // Moves the pixels one column to the right within columns 0 to 2. Values 1 and 2 arrive in
    // columns 1 and 2, value 3 is overwritten, column 3 lies outside the clip and keeps 4, and
    // column 0 keeps its old 1 but is reported as uncovered.
    ASSERT_TRUE(ScrollDC(canvas.dc, 1, 0, nullptr, &clip, update, &uncovered));
    EXPECT_EQ((std::vector<uint32_t>{canvas.At(0, 0), canvas.At(1, 0), canvas.At(2, 0), canvas.At(3, 0)}),
              (std::vector<uint32_t>{1, 1, 2, 4}));
    EXPECT_EQ(uncovered, (RECT{0, 0, 1, 1}));
    RECT box{};
    EXPECT_EQ(GetRgnBox(update, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 1, 1}));
    DeleteObject(ToGdiObject(update));
}

} // namespace

// Every pixel of a 32-bit canvas, rows top down, however it is stored.
std::vector<uint32_t> Stored(const TCanvas& canvas, bool topDown) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < canvas.height; ++y) {
        // A bottom-up bitmap stores its lowest row first, so with 9 rows the top one is stored row
        // 8. The stride counts bytes, so the offset is added before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(canvas.bits +
                                                            size_t(topDown ? y : canvas.height - 1 - y) * canvas.stride);
        pixels.insert(pixels.end(), row, row + canvas.width);
    }
    return pixels;
}

// A pixel of its own at every stored place, the same for any width of bitmap.
void FillDistinct(TCanvas& canvas) {
    // Goes by stored rows, so in a bottom-up canvas the first values land at the bottom of the
    // picture. The number y * 64 + x does not depend on the width, which lets canvases of
    // different widths start alike, and it is unique while the width is at most 64. The top byte
    // is 0x80, whereas fills write 0 there, so an unpainted pixel can't match a painted one.
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            reinterpret_cast<uint32_t*>(canvas.bits + size_t(y) * canvas.stride)[x] =
                0x80000000u | (uint32_t(y * 64 + x) * 2654435761u >> 8);
}

// Fills of an unclipped memory bitmap go straight into its rows; a clip
// region as large as the bitmap sends the same fill through the general path,
// and a smaller one gives what the fill of the rectangle's part inside it gives.
TEST_F(BlitTest, FillsOfUnclippedBitmapsGiveThePixelsOfTheClippedPath) {
    const uint8_t rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    const HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
    const HBRUSH dots = CreatePatternBrush(patternBitmap);
    const HBRUSH solid = CreateSolidBrush(RGB(10, 20, 30));
    const HBRUSH grey = CreateSolidBrush(RGB(64, 64, 64)); // one byte repeated
    // One fill. The rectangle is in logical coordinates, which the viewport origin shifts, while
    // the clip is in device coordinates.
    struct TCase {
        const char* name;
        RECT rect;
        HBRUSH brush;
        bool topDown = true;
        POINT viewport{};
        POINT brushOrigin{};
        RECT clip{0, 0, 0, 0}; // empty: none but the bitmap
    };
    const TCase cases[] = {
        {"whole bitmap, solid", {0, 0, 37, 9}, solid},
        {"whole bitmap, one byte repeated", {0, 0, 37, 9}, grey},
        {"whole bitmap, pattern", {0, 0, 37, 9}, dots},
        {"one pixel", {5, 4, 6, 5}, solid},
        {"one pixel of pattern", {5, 4, 6, 5}, dots, true, {}, {0, 1}},
        {"empty", {5, 4, 5, 8}, solid},
        {"inverted", {9, 4, 3, 2}, dots},
        {"odd width 3", {2, 1, 5, 8}, solid},
        {"odd width 13, pattern", {3, 0, 16, 7}, dots, true, {}, {1, 1}},
        {"odd width 33, pattern", {1, 2, 34, 3}, dots, true, {}, {3, 0}},
        {"one column, pattern", {8, 0, 9, 9}, dots, true, {}, {0, 1}},
        {"partly outside left and top", {-5, -3, 4, 2}, dots},
        {"partly outside right and bottom", {30, 6, 50, 20}, solid},
        {"all outside", {40, 0, 50, 9}, solid},
        {"over the whole and beyond", {-100, -100, 100, 100}, dots, true, {}, {2, 5}},
        {"viewport origin", {0, 0, 11, 3}, dots, true, {5, 2}, {1, 0}},
        {"bottom-up bitmap", {2, 1, 19, 8}, dots, false, {}, {0, 1}},
        {"bottom-up bitmap, solid", {-2, 3, 15, 12}, solid, false},
        {"clipped", {-4, -4, 30, 30}, dots, true, {}, {1, 1}, {3, 2, 20, 7}},
        {"clipped, solid", {4, 1, 30, 6}, solid, true, {}, {}, {0, 3, 9, 9}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both canvases start with the same pixels and get the same DC settings; general differs
        // by its clip region, which decides the path.
        TCanvas direct(37, 9, 32, {}, c.topDown), general(37, 9, 32, {}, c.topDown);
        FillDistinct(direct);
        FillDistinct(general);
        const bool clipped = c.clip.left < c.clip.right;
        const RECT whole{0, 0, 37, 9};
        const HRGN region = CreateRectRgnIndirect(clipped ? &c.clip : &whole);
        SelectClipRgn(general.dc, region);
        // Selecting a clip region copies it, so the handle can go at once.
        DeleteObject(ToGdiObject(region));
        RECT rect = c.rect;
        // For the case "clipped, solid" the rectangle 4, 1, 30, 6 and the clip 0, 3, 9, 9 meet in
        // 4, 3, 9, 6. Direct fills that part with no clip set, and general fills the full
        // rectangle through the clip.
        if (clipped) {
            // The direct fill paints only what the clip lets through (the clip in device coordinates).
            rect = RECT{std::max(c.rect.left, c.clip.left - c.viewport.x),
                        std::max(c.rect.top, c.clip.top - c.viewport.y),
                        std::min(c.rect.right, c.clip.right - c.viewport.x),
                        std::min(c.rect.bottom, c.clip.bottom - c.viewport.y)};
        }
        for (TCanvas* canvas : {&direct, &general}) {
            SetViewportOrgEx(canvas->dc, c.viewport.x, c.viewport.y, nullptr);
            SetBrushOrgEx(canvas->dc, c.brushOrigin.x, c.brushOrigin.y, nullptr);
            SetTextColor(canvas->dc, RGB(1, 2, 3));
            SetBkColor(canvas->dc, RGB(250, 240, 230));
        }
        EXPECT_TRUE(FillRect(direct.dc, &rect, c.brush));
        EXPECT_TRUE(FillRect(general.dc, &c.rect, c.brush));
        EXPECT_EQ(Stored(direct, c.topDown), Stored(general, c.topDown));
    }
    for (HBRUSH brush : {dots, solid, grey}) DeleteObject(ToGdiObject(brush));
    DeleteObject(ToGdiObject(patternBitmap));
}

// A pattern fill gives each pixel of the rectangle the brush's pixel at its
// place from the brush origin (a set bit of the monochrome brush the
// background colour, a clear one the text colour), on the direct path and on
// the general one alike: the dotted lines of a tree, columns and short rows at
// odd and even places.
TEST_F(BlitTest, PatternFillsGiveTheBrushPixelOfEachPlace) {
    const uint8_t rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    const HBITMAP patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
    const HBRUSH dots = CreatePatternBrush(patternBitmap);
    // The text and background colours set below, RGB(1, 2, 3) and RGB(250, 240, 230), in the form
    // a 32-bit bitmap stores them.
    constexpr uint32_t kFore = 0x00010203, kBack = 0x00FAF0E6;
    struct TCase {
        const char* name;
        RECT rect;
        POINT brushOrigin{};
        bool topDown = true;
    };
    const TCase cases[] = {
        {"a column at an even place", {8, 0, 9, 20}},
        {"a column at an odd place", {9, 0, 10, 20}, {0, 1}},
        {"a column from an odd row", {3, 5, 4, 18}, {1, 0}},
        {"a column shorter than the pattern", {4, 2, 5, 7}, {3, 5}},
        {"a column of one pixel", {6, 6, 7, 7}},
        {"a column partly outside", {2, -4, 3, 30}, {0, 1}},
        {"a column of a bottom-up bitmap", {5, 1, 6, 19}, {0, 1}, false},
        {"a row of seven at an odd place", {9, 10, 16, 11}, {0, 1}},
        {"a row of seven at an even place", {8, 11, 15, 12}},
        {"a row of three", {1, 3, 4, 4}, {2, 3}},
        {"odd width 9 over odd rows", {3, 3, 12, 8}, {1, 1}},
        {"empty", {5, 4, 5, 9}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCanvas direct(21, 20, 32, {}, c.topDown), general(21, 20, 32, {}, c.topDown);
        const RECT whole{0, 0, 21, 20};
        const HRGN region = CreateRectRgnIndirect(&whole);
        SelectClipRgn(general.dc, region);
        DeleteObject(ToGdiObject(region));
        FillDistinct(direct);
        // Starts from the untouched pixels, so the comparison also catches painting outside the
        // rectangle. Stored gives them top row first, and so the loop below can index by picture
        // row for bottom-up canvases as well.
        std::vector<uint32_t> expected = Stored(direct, c.topDown);
        // The bounds are cut to the 21x20 canvas, which keeps the index valid for rectangles
        // partly outside; an empty one runs no step.
        for (int y = std::max<LONG>(c.rect.top, 0); y < std::min<LONG>(c.rect.bottom, 20); ++y)
            for (int x = std::max<LONG>(c.rect.left, 0); x < std::min<LONG>(c.rect.right, 21); ++x) {
                // The mask by 7 also wraps negative distances: row 2 with origin 5 gives -3 & 7 =
                // 5, the sixth row of the pattern.
                const int u = (x - c.brushOrigin.x) & 7, v = (y - c.brushOrigin.y) & 7;
                // The index is doubled because each pattern row has a padding byte after it, and
                // the shift runs from 7 down because the highest bit is the leftmost pixel. At (8,
                // 0) with origin 0, bit 7 of 0x55 is 0 and gives kFore.
                expected[size_t(y) * 21 + x] = rows[v * 2] >> (7 - u) & 1 ? kBack : kFore;
            }
        for (TCanvas* canvas : {&direct, &general}) {
            FillDistinct(*canvas);
            SetBrushOrgEx(canvas->dc, c.brushOrigin.x, c.brushOrigin.y, nullptr);
            SetTextColor(canvas->dc, RGB(1, 2, 3));
            SetBkColor(canvas->dc, RGB(250, 240, 230));
            EXPECT_TRUE(FillRect(canvas->dc, &c.rect, dots));
            EXPECT_EQ(Stored(*canvas, c.topDown), expected) << (canvas == &direct ? "direct" : "general");
        }
    }
    DeleteObject(ToGdiObject(dots));
    DeleteObject(ToGdiObject(patternBitmap));
}

// PolyPatBlt paints each rectangle as PatBlt does with the rectangle's brush
// selected (the DC's own where it names none), compared with single PatBlts
// through a clip region, which take the general path.
TEST_F(BlitTest, PolyPatBltPaintsEachRectangleAsPatBltWithItsBrush) {
    const uint8_t dotRows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    // Blocks four pixels wide and two rows high, so mixing up this brush with the dots, or
    // misplacing it by a row, changes the picture.
    const uint8_t stripeRows[16] = {0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0};
    const HBITMAP dotBitmap = CreateBitmap(8, 8, 1, 1, dotRows), stripeBitmap = CreateBitmap(8, 8, 1, 1, stripeRows);
    const HBRUSH dots = CreatePatternBrush(dotBitmap), stripes = CreatePatternBrush(stripeBitmap);
    const HBRUSH solid = CreateSolidBrush(RGB(10, 20, 30)), selected = CreateSolidBrush(RGB(90, 80, 70));
    // A stock object, so it is missing from the deletions at the end.
    const auto hollow = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    struct TCase {
        const char* name;
        // Each entry gives left, top, width, height and brush: extents, not a right and bottom
        // edge as in a RECT.
        std::vector<PATRECT> rects;
        POINT brushOrigin{};
        DWORD rop = PATCOPY;
        bool topDown = true;
        POINT viewport{};
        RECT clip{0, 0, 0, 0}; // empty: none
    };
    // Some rectangles overlap, so their order counts: in the case with changing brushes, pixel (4,
    // 2) belongs to the first two and must end up with the solid colour of the second. In the
    // inverting case the overlap at columns and rows 3 to 4 is inverted twice and gets its colour
    // bits back.
    const TCase cases[] = {
        {"a tree row: columns and stubs at even places",
         {{8, 0, 1, 9, dots}, {9, 4, 7, 1, dots}, {24, 0, 1, 5, dots}, {25, 4, 7, 1, dots}}},
        {"a tree row: columns and stubs at odd places, odd brush origin",
         {{7, 1, 1, 8, dots}, {8, 5, 7, 1, dots}, {23, 0, 1, 9, dots}, {24, 3, 3, 1, dots}},
         {1, 1}},
        {"right to left: negative extents reach left and up",
         {{30, 9, 1, -9, dots}, {30, 4, -7, 1, dots}, {14, 6, -1, -6, dots}},
         {0, 1}},
        {"brushes changing between rectangles",
         {{0, 0, 5, 3, dots}, {4, 2, 6, 4, solid}, {10, 1, 1, 7, stripes}, {11, 1, 1, 7, dots}, {12, 0, 20, 9, stripes}},
         {3, 2}},
        {"no brush named: the DC's", {{2, 2, 5, 5, nullptr}, {9, 0, 1, 9, dots}, {10, 0, 4, 9, nullptr}}},
        {"a hollow brush paints nothing", {{1, 1, 5, 5, hollow}, {6, 1, 3, 3, dots}}},
        {"partly outside and empty",
         {{-3, -2, 6, 5, dots}, {34, 5, 10, 10, dots}, {5, 5, 0, 3, dots}, {40, 0, 5, 5, solid}}},
        {"viewport origin", {{0, 0, 1, 9, dots}, {1, 4, 7, 1, dots}}, {0, 1}, PATCOPY, true, {5, 2}},
        {"bottom-up bitmap", {{8, 0, 1, 9, dots}, {9, 4, 7, 1, dots}, {0, 7, 37, 2, solid}}, {1, 0}, PATCOPY, false},
        {"clipped", {{8, 0, 1, 9, dots}, {0, 4, 37, 1, dots}, {20, 1, 9, 7, stripes}}, {0, 1}, PATCOPY, true, {},
         {3, 2, 24, 7}},
        {"inverting", {{1, 1, 4, 4, nullptr}, {3, 3, 5, 5, dots}}, {}, DSTINVERT},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCanvas poly(37, 9, 32, {}, c.topDown), single(37, 9, 32, {}, c.topDown);
        const bool clipped = c.clip.left < c.clip.right;
        const RECT whole{0, 0, 37, 9};
        for (TCanvas* canvas : {&poly, &single}) {
            FillDistinct(*canvas);
            // single always draws through a clip region, while poly has one only in the clipped
            // case, so the other cases compare the two paths.
            if (clipped || canvas == &single) {
                const HRGN region = CreateRectRgnIndirect(clipped ? &c.clip : &whole);
                SelectClipRgn(canvas->dc, region);
                DeleteObject(ToGdiObject(region));
            }
            SetViewportOrgEx(canvas->dc, c.viewport.x, c.viewport.y, nullptr);
            SetBrushOrgEx(canvas->dc, c.brushOrigin.x, c.brushOrigin.y, nullptr);
            SetTextColor(canvas->dc, RGB(1, 2, 3));
            SetBkColor(canvas->dc, RGB(250, 240, 230));
            // The brush that entries without one must use; it matches none of the brushes named in
            // the list.
            SelectObject(canvas->dc, ToGdiObject(selected));
        }
        EXPECT_TRUE(PolyPatBlt(poly.dc, c.rop, c.rects.data(), int(c.rects.size()), 0));
        for (const PATRECT& r : c.rects) {
            // The entry's brush is put back after its PatBlt, so a later entry without a brush
            // paints with the DC's own and not with the one used before it.
            const HGDIOBJ old = r.hBrush ? SelectObject(single.dc, ToGdiObject(r.hBrush)) : nullptr;
            EXPECT_TRUE(PatBlt(single.dc, r.nXLeft, r.nYLeft, r.nWidth, r.nHeight, c.rop));
            if (old) SelectObject(single.dc, old);
        }
        EXPECT_EQ(Stored(poly, c.topDown), Stored(single, c.topDown));
        // Frees the selected brush from both DCs while they still exist; the loop needs it again
        // in the next case.
        for (TCanvas* canvas : {&poly, &single}) SelectObject(canvas->dc, GetStockObject(WHITE_BRUSH));
    }
    for (HBRUSH brush : {dots, stripes, solid, selected}) DeleteObject(ToGdiObject(brush));
    for (HBITMAP bitmap : {dotBitmap, stripeBitmap}) DeleteObject(ToGdiObject(bitmap));
}

// A memory DC draws into the bitmap selected now: after a selection, after
// RestoreDC brings an earlier one back, and into a bitmap deleted while it is
// selected, which goes when it is selected out.
TEST_F(BlitTest, FillsGoToTheBitmapSelectedNow) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP first = NewDibSection(4, -2, 32), second = NewDibSection(4, -2, 32);
    const HBITMAP mono = CreateBitmap(4, 2, 1, 1, nullptr);
    const HBRUSH red = CreateSolidBrush(kRed), green = CreateSolidBrush(kGreen), blue = CreateSolidBrush(kBlue);
    const RECT all{0, 0, 4, 2};
    const HGDIOBJ original = SelectObject(dc, ToGdiObject(first));
    FillRect(dc, &all, green);
    // Saves the state with the first bitmap selected, which is what RestoreDC has to bring back
    // later.
    const int saved = SaveDC(dc);
    SelectObject(dc, ToGdiObject(second));
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 3, 1), kRed);
    SelectObject(dc, ToGdiObject(mono));
    FillRect(dc, &all, red); // nearer black than white on a monochrome bitmap
    EXPECT_EQ(GetPixel(dc, 3, 1), RGB(0, 0, 0));
    ASSERT_TRUE(RestoreDC(dc, saved));
    // Still green, so the red fills made in between went to the other two bitmaps, and the DC now
    // reads the first one again.
    EXPECT_EQ(GetPixel(dc, 3, 1), kGreen);
    // The bitmap is selected at this point, so the deletion has to wait: the blue fill and the
    // read after it must still work on it.
    DeleteObject(ToGdiObject(first));
    FillRect(dc, &all, blue);
    EXPECT_EQ(GetPixel(dc, 3, 1), kBlue);
    SelectObject(dc, ToGdiObject(second));
    // The second bitmap kept its red through the restore and the blue fill, which a DC still
    // drawing to an old bitmap would have broken.
    EXPECT_EQ(GetPixel(dc, 3, 1), kRed);
    SelectObject(dc, original);
    // Type 0 means the handle no longer names an object. Selecting the first bitmap out completed
    // its deletion, so it is not among those deleted below.
    EXPECT_EQ(GetObjectType(ToGdiObject(first)), 0u);
    DeleteDC(dc);
    for (HGDIOBJ object : {ToGdiObject(second), ToGdiObject(mono), ToGdiObject(red), ToGdiObject(green),
                           ToGdiObject(blue)})
        DeleteObject(object);
}

// Copies of whole rows between bitmaps of one width go as one block; the same
// copy into a wider bitmap goes row by row and must leave the same pixels.
TEST_F(BlitTest, CopiesOfWholeRowsGiveThePixelsOfTheRowByRowPath) {
    // One copy of full-width rows from column 0: y is the first destination row, sy the first
    // source row, and either may lie outside its bitmap.
    struct TCase {
        const char* name;
        int width, height;
        int y, sy, rows;
        bool sourceTopDown = true, destTopDown = true;
        RECT clip{0, 0, 0, 0}; // empty: none but the bitmap
    };
    // In "rows above the source", rows -3 to 2 are asked for, and only 0 to 2 exist, which belong
    // at destination rows 5 to 7. The test does not spell out the pixels of such cases but demands
    // that both canvases agree. Where just one bitmap is bottom-up, the rows lie in opposite
    // orders in memory.
    const TCase cases[] = {
        {"a band", 13, 10, 3, 0, 4},
        {"from lower rows", 13, 10, 0, 5, 4},
        {"one pixel", 1, 1, 0, 0, 1},
        {"one column", 1, 7, 2, 1, 3},
        {"no rows", 13, 10, 3, 0, 0},
        {"odd width 33", 33, 6, 1, 2, 3},
        {"rows above the source", 13, 10, 2, -3, 6},
        {"rows below the source", 13, 10, 1, 7, 6},
        {"rows outside the destination", 13, 10, -2, 0, 15},
        {"bottom-up both", 13, 10, 2, 3, 5, false, false},
        {"bottom-up source only", 13, 10, 2, 3, 5, false, true},
        {"bottom-up destination only", 13, 10, 2, 3, 5, true, false},
        {"clipped to rows", 13, 10, 0, 0, 10, true, true, {0, 2, 13, 5}},
        {"clipped to columns", 13, 10, 0, 0, 10, true, true, {3, 0, 8, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TCanvas source(c.width, c.height, 32, {}, c.sourceTopDown);
        // Three extra columns keep the copy from filling whole rows of wide, though the call has
        // the same arguments.
        TCanvas band(c.width, c.height, 32, {}, c.destTopDown), wide(c.width + 3, c.height, 32, {}, c.destTopDown);
        FillDistinct(source);
        FillDistinct(band);
        // FillDistinct gives wide the same pixels as band in the columns they share, so places the
        // copy leaves alone compare equal too.
        FillDistinct(wide);
        if (c.clip.left < c.clip.right)
            for (TCanvas* canvas : {&band, &wide}) {
                const HRGN region = CreateRectRgnIndirect(&c.clip);
                SelectClipRgn(canvas->dc, region);
                DeleteObject(ToGdiObject(region));
            }
        // Taken after the fill and before the copy, to show that the three extra columns stay as
        // they were.
        const std::vector<uint32_t> before = Stored(wide, c.destTopDown);
        EXPECT_TRUE(BitBlt(band.dc, 0, c.y, c.width, c.rows, source.dc, 0, c.sy, SRCCOPY));
        EXPECT_TRUE(BitBlt(wide.dc, 0, c.y, c.width, c.rows, source.dc, 0, c.sy, SRCCOPY));
        const std::vector<uint32_t> banded = Stored(band, c.destTopDown), rowByRow = Stored(wide, c.destTopDown);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width + 3; ++x) {
                // The two pictures have different row lengths: with width 13, pixel (2, 1) is
                // number 18 in the wide one and 15 in the band.
                const size_t at = size_t(y) * size_t(c.width + 3) + size_t(x);
                if (x < c.width)
                    EXPECT_EQ(banded[size_t(y) * size_t(c.width) + size_t(x)], rowByRow[at]) << x << "," << y;
                else
                    EXPECT_EQ(rowByRow[at], before[at]) << x << "," << y;
            }
    }
}
