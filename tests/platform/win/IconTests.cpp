/*
 * Checks icons and cursors at two levels: through the Win32 calls that create, copy, draw, load
 * and destroy them, and through the ICO reader and writer directly. Small pictures are built from
 * pixel lists, either as bitmaps handed to CreateIconIndirect or as file bytes from MakeIco, and
 * the results are read back as bitmaps, stored image data or canvas pixels. IconTest compares the
 * number of live icons before and after a test, so private icons must be destroyed before the test
 * ends. The resource tests share pictures that are registered once and stay registered for the
 * rest of the program.
 */
#include "IconFixture.h"

#include "platform/win/icons/IcoFile.h"
#include "platform/win/icons/IconFiles.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"

namespace {

// A 32-bit top-down DIB section holding Pixels (0xAARRGGBB).
HBITMAP Dib32(int width, int height, const std::vector<uint32_t>& pixels) {
    // The negative height asks for top-down rows, so the pixel list can be copied in reading
    // order. Rows of 32-bit pixels need no padding, which is why one memcpy covers the picture.
    const HBITMAP bitmap = NewDibSection(width, -height, 32);
    DIBSECTION section{};
    GetObjectW(ToGdiObject(bitmap), sizeof section, &section);
    // The copy is bounded by the list and not by the bitmap, so Pixels must hold no more than
    // width * height values.
    std::memcpy(section.dsBm.bmBits, pixels.data(), pixels.size() * 4);
    return bitmap;
}

// The stored pixels of a 32-bit top-down DIB section.
std::vector<uint32_t> Pixels32(HBITMAP bitmap) {
    DIBSECTION section{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; a plain bitmap yields the
    // shorter BITMAP. Other depths and bottom-up rows are turned away too, so a wrong kind of
    // bitmap gives an empty list and fails the comparison.
    if (GetObjectW(ToGdiObject(bitmap), sizeof section, &section) != int(sizeof section) || section.dsBm.bmBitsPixel != 32 ||
        section.dsBmih.biHeight > 0)
        return {};
    const auto* bits = static_cast<const uint32_t*>(section.dsBm.bmBits);
    return std::vector<uint32_t>(bits, bits + size_t(section.dsBm.bmWidth) * size_t(section.dsBm.bmHeight));
}

// A mask's rows as '0'/'1' strings.
std::vector<std::string> MaskRows(HBITMAP mask) {
    BITMAP bm{};
    GetObjectW(ToGdiObject(mask), sizeof bm, &bm);
    TBitmapDc dc(mask);
    std::vector<std::string> rows;
    for (int y = 0; y < bm.bmHeight; ++y) {
        std::string row;
        // GetPixel answers with a colour, not a bit: black becomes '0' and any other value '1',
        // including the CLR_INVALID of a failed read.
        for (int x = 0; x < bm.bmWidth; ++x) row += GetPixel(dc.dc, x, y) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

// An icon from colour pixels and mask rows; the caller destroys it.
HICON MakeIcon(int width, int height, const std::vector<uint32_t>& pixels, std::initializer_list<const char*> mask,
               POINT hot = {}, BOOL isIcon = TRUE) {
    // MonoBitmap takes one string per row, so the mask should have as many rows and columns as the
    // colour picture.
    const HBITMAP color = Dib32(width, height, pixels), maskBitmap = MonoBitmap(mask);
    // ICONINFO lists the mask before the colour bitmap; both have the same handle type, so the
    // compiler would not notice a swap.
    ICONINFO info{isIcon, DWORD(hot.x), DWORD(hot.y), maskBitmap, color};
    const HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies the bitmaps, so these two still belong to this function and are
    // deleted whether or not an icon came back.
    DeleteObject(ToGdiObject(color));
    DeleteObject(ToGdiObject(maskBitmap));
    return icon;
}

// Reads the half-open range from..to of one canvas row: Row(canvas, 0, 1, 5) gives the four pixels
// at x = 1 to 4.
std::vector<uint32_t> Row(TCanvas& canvas, int y, int from, int to) {
    std::vector<uint32_t> row;
    for (int x = from; x < to; ++x) row.push_back(canvas.At(x, y));
    return row;
}

// Written as 0x00RRGGBB, the order in which the canvas is filled and read, unlike a COLORREF,
// which keeps red in the lowest byte. The zero top byte matters because most comparisons take in
// all 32 bits.
constexpr uint32_t kIconBlue = 0x000000FF, kIconRed = 0x00FF0000, kIconGreen = 0x0000FF00, kIconWhite = 0x00FFFFFF;

TEST_F(IconTest, CreateIconIndirectCopiesTheBitmapsAndGetIconInfoGivesEqualPixels) {
    // Partly transparent colours show that the values are stored as given. Multiplied by its
    // alpha, 0x40102030 would come back as 0x4004080C.
    const std::vector<uint32_t> pixels{0x80FF0000, 0xFF00FF00, 0x00000000, 0x40102030};
    // FALSE makes this a cursor, so the hot spot is kept as given. An icon's hot spot would be its
    // centre.
    const HICON icon = MakeIcon(2, 2, pixels, {"00", "11"}, POINT{1, 0}, FALSE);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_EQ(Pixels32(info.hbmColor), pixels);
    EXPECT_EQ(MaskRows(info.hbmMask), (std::vector<std::string>{"00", "11"}));
    BITMAP mask{};
    GetObjectW(ToGdiObject(info.hbmMask), sizeof mask, &mask);
    EXPECT_EQ(mask.bmBitsPixel, 1);
    // GetIconInfo makes new bitmaps for its caller, so both are deleted here, apart from the icon
    // itself.
    DeleteObject(ToGdiObject(info.hbmColor));
    DeleteObject(ToGdiObject(info.hbmMask));
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(IconTest, AColourBitmapOfFewerBitsComesBackAs32BitsWithoutAlpha) {
    const HBITMAP color = NewDibSection(2, -1, 24);
    {
        // The inner scope destroys the DC object before the bitmap goes to CreateIconIndirect; GDI
        // lets a bitmap be selected into one DC at a time.
        TBitmapDc dc(color);
        SetPixel(dc.dc, 0, 0, RGB(1, 2, 3));
        SetPixel(dc.dc, 1, 0, RGB(250, 251, 252));
    }
    const HBITMAP mask = MonoBitmap({"01"});
    ICONINFO given{TRUE, 0, 0, mask, color};
    const HICON icon = CreateIconIndirect(&given);
    DeleteObject(ToGdiObject(color));
    DeleteObject(ToGdiObject(mask));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    // RGB(1, 2, 3) is the COLORREF 0x030201 but reads back as the pixel 0x010203. The top byte
    // stays 0, as a 24-bit source has no alpha to give.
    EXPECT_EQ(Pixels32(info.hbmColor), (std::vector<uint32_t>{0x010203, 0xFAFBFC}));
    DeleteObject(ToGdiObject(info.hbmColor));
    DeleteObject(ToGdiObject(info.hbmMask));
    DestroyIcon(icon);
}

// Four pixels over blue: colour with alpha draws by it; without, mask 1 keeps
// the blue and a non-black colour there inverts it.
TEST_F(IconTest, DrawIconExDrawsByAlphaOrByTheMaskRule) {
    // One pixel with a non-zero top byte makes the whole picture an alpha picture. The last pixel
    // here is white with alpha 0 under mask bit 1, so it would invert the blue if the mask rule
    // were applied by mistake.
    const std::vector<uint32_t> alpha{0x80FF0000, 0xFF00FF00, 0x00000000, 0x00FFFFFF};
    const std::vector<uint32_t> opaque{kIconRed, kIconGreen, 0x000000, kIconWhite};
    struct Case {
        const char* what;
        const std::vector<uint32_t>* pixels;
        UINT flags;
        // Half-transparent red over blue gives red 0x80 and blue 255 * 127 / 255 = 0x7F, and the
        // canvas's top byte becomes 0x80, hence 0x8080007F. By the mask rule, white under mask bit
        // 1 is XORed with the blue: 0x0000FF ^ 0xFFFFFF = 0xFFFF00. DI_MASK alone paints bit 0
        // black and bit 1 white.
        std::vector<uint32_t> expected;
    } cases[] = {
        {"alpha, normal", &alpha, DI_NORMAL, {0x8080007F, 0xFF00FF00, kIconBlue, kIconBlue}},
        {"alpha, image", &alpha, DI_IMAGE, {0x8080007F, 0xFF00FF00, kIconBlue, kIconBlue}},
        {"alpha, mask", &alpha, DI_MASK, {0, 0, kIconWhite, kIconWhite}},
        {"mask rule, normal", &opaque, DI_NORMAL, {kIconRed, kIconGreen, kIconBlue, 0xFFFF00}},
        {"mask rule, image", &opaque, DI_IMAGE, {kIconRed, kIconGreen, 0, kIconWhite}},
        {"mask rule, mask", &opaque, DI_MASK, {0, 0, kIconWhite, kIconWhite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HICON icon = MakeIcon(4, 1, *c.pixels, {"0011"});
        TCanvas canvas(6, 1);
        canvas.Fill(kIconBlue);
        // Width and height 0 without DI_DEFAULTSIZE mean the icon's own 4 x 1. Drawing at x = 1
        // leaves a column free on both sides, which must stay blue.
        EXPECT_TRUE(DrawIconEx(canvas.dc, 1, 0, icon, 0, 0, 0, nullptr, c.flags));
        EXPECT_EQ(Row(canvas, 0, 1, 5), c.expected);
        EXPECT_EQ(canvas.At(0, 0), kIconBlue);
        EXPECT_EQ(canvas.At(5, 0), kIconBlue);
        DestroyIcon(icon);
    }
}

TEST_F(IconTest, DrawIconExStretchesFillsTheFlickerFreeBrushFirstAndTakesTheSystemSize) {
    const HICON icon = MakeIcon(2, 1, {kIconRed, 0}, {"01"});
    TCanvas canvas(40, 40);
    canvas.Fill(kIconBlue);
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // The 2 x 1 icon grows to 4 x 2, so each source pixel covers a 2 x 2 block. The brush fills
    // that rectangle first, so the transparent half shows white instead of the canvas's blue,
    // while column 4 and row 2 stay untouched.
    EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 4, 2, 0, white, DI_NORMAL));
    for (int y = 0; y < 2; ++y) EXPECT_EQ(Row(canvas, y, 0, 5), (std::vector<uint32_t>{kIconRed, kIconRed, kIconWhite, kIconWhite, kIconBlue}));
    EXPECT_EQ(canvas.At(0, 2), kIconBlue);
    DeleteObject(ToGdiObject(white));

    canvas.Fill(kIconBlue);
    // DrawIcon takes no size and uses the system's 32 x 32. The red pixel then covers columns 0 to
    // 15 and the transparent one begins at 16; row 32 is the first below the icon.
    EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
    EXPECT_EQ(canvas.At(15, 31), kIconRed);
    EXPECT_EQ(canvas.At(16, 0), kIconBlue);
    EXPECT_EQ(canvas.At(0, 32), kIconBlue);
    DestroyIcon(icon);
}

// AND rows over XOR rows: black, white, what lies beneath, and its inverse.
TEST_F(IconTest, AMonochromeCursorDrawsBlackWhiteTransparentAndInverted) {
    const HBITMAP mask = MonoBitmap({"00", "11", "01", "01"});
    // Without a colour bitmap the mask holds both halves, so its four rows make a cursor two rows
    // high. Each pixel pairs row y of the upper half with row y + 2 of the lower one.
    ICONINFO given{FALSE, 1, 1, mask, nullptr};
    const HCURSOR cursor = reinterpret_cast<HCURSOR>(CreateIconIndirect(&given));
    DeleteObject(ToGdiObject(mask));
    ASSERT_NE(cursor, nullptr);
    TCanvas canvas(2, 2);
    canvas.Fill(kIconBlue);
    EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, reinterpret_cast<HICON>(cursor), 0, 0, 0, nullptr, DI_NORMAL));
    // AND 0 clears what lies beneath and the XOR bit then chooses black or white. In the next row
    // AND 1 keeps the blue, and XOR 1 inverts it to 0xFFFF00.
    EXPECT_EQ(Row(canvas, 0, 0, 2), (std::vector<uint32_t>{0, kIconWhite}));
    EXPECT_EQ(Row(canvas, 1, 0, 2), (std::vector<uint32_t>{kIconBlue, 0xFFFF00}));

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(cursor), &info));
    // A monochrome cursor has no colour bitmap to return, so the double-height mask is all there
    // is to compare and delete.
    EXPECT_EQ(info.hbmColor, nullptr);
    EXPECT_EQ(MaskRows(info.hbmMask), (std::vector<std::string>{"00", "11", "01", "01"}));
    DeleteObject(ToGdiObject(info.hbmMask));

    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    POINT hot{};
    ASSERT_TRUE(CursorPixels(cursor, width, height, pixels, hot));
    // Pixels with alpha cannot express inversion, so the inverted pixel comes back as opaque
    // black, which keeps it visible. The transparent one is 0.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0, 0xFF000000}));
    EXPECT_EQ(hot.x, 1);
    EXPECT_TRUE(DestroyCursor(cursor));
}

TEST_F(IconTest, DestroyedAndUnknownHandlesAreRefused) {
    const HICON icon = MakeIcon(1, 1, {kIconRed}, {"0"});
    const HICON copy = CopyIcon(icon);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is already gone, so the second call must report failure and leave the copy alone.
    EXPECT_FALSE(DestroyIcon(icon));
    TCanvas canvas(1, 1);
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(icon, &info));
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(CopyIcon(nullptr), nullptr);
    // The copy lives on.
    EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kIconRed);
    EXPECT_TRUE(DestroyIcon(copy));
}

// --- Copies at another size ---------------------------------------------------

// A Side x Side icon (or cursor) in quadrants: red, green over blue and a
// transparent one (mask 1, alpha 0) at the bottom right.
constexpr uint32_t kQuadrantRed = 0xFFFF0000, kQuadrantGreen = 0xFF00FF00, kQuadrantBlue = 0xFF0000FF;
HICON QuadrantIcon(int side, POINT hot = {}, BOOL isIcon = TRUE) {
    std::vector<uint32_t> pixels(size_t(side * side));
    // CreateBitmap expects mask rows padded to 16 bits: a side of 4 takes (4 + 15) / 16 * 2 = 2
    // bytes a row, a side of 32 takes 4.
    const size_t stride = size_t(side + 15) / 16 * 2;
    std::vector<uint8_t> maskBits(stride * size_t(side));
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool right = x >= half, bottom = y >= half;
            const uint32_t top = right ? kQuadrantGreen : kQuadrantRed;
            pixels[size_t(y * side + x)] = !bottom ? top : right ? 0 : kQuadrantBlue;
            // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in
            // byte 1 of the row.
            if (right && bottom) maskBits[size_t(y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    const HBITMAP color = Dib32(side, side, pixels), mask = CreateBitmap(side, side, 1, 1, maskBits.data());
    ICONINFO info{isIcon, DWORD(hot.x), DWORD(hot.y), mask, color};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(ToGdiObject(color));
    DeleteObject(ToGdiObject(mask));
    return icon;
}

TEST_F(IconTest, CopyImageMakesANewIconStretchedToTheSizeAsked) {
    const HICON icon = QuadrantIcon(32);
    ASSERT_NE(icon, nullptr);
    const auto small = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(small, nullptr);
    EXPECT_NE(small, icon);
    EXPECT_TRUE(DestroyIcon(icon)); // the copy is an icon of its own
    // The stored image is examined directly, so colour and mask can be checked apart. The pointer
    // belongs to the live icon and must not be used once small is destroyed.
    const TIconObject* copy = FindIcon(small);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->image.width, 16);
    EXPECT_EQ(copy->image.height, 16);
    EXPECT_TRUE(copy->isIcon);
    struct TProbe {
        int x, y;
        uint32_t color;
        uint8_t mask;
    };
    // Halving moves the quadrant border from 16 to 8. The probes include pixels on both sides of
    // it, at 7 and 8, where a shifted or blended stretch would show.
    for (const TProbe& p : {TProbe{0, 0, kQuadrantRed, 0}, TProbe{7, 7, kQuadrantRed, 0},
                            TProbe{8, 0, kQuadrantGreen, 0}, TProbe{15, 7, kQuadrantGreen, 0},
                            TProbe{0, 8, kQuadrantBlue, 0}, TProbe{7, 15, kQuadrantBlue, 0}, TProbe{8, 8, 0, 1},
                            TProbe{15, 15, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(copy->image.Color(p.x, p.y), p.color);
        EXPECT_EQ(copy->image.Mask(p.x, p.y), p.mask);
    }
    // Drawn, the copy shows the small picture over what lies beneath.
    TCanvas canvas(16, 16);
    canvas.Fill(kIconWhite);
    EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL));
    // Only the colour is compared, because drawing with alpha may also write the canvas's top
    // byte.
    EXPECT_EQ(canvas.At(3, 3) & 0xFFFFFF, kQuadrantRed & 0xFFFFFF);
    EXPECT_EQ(canvas.At(12, 12) & 0xFFFFFF, kIconWhite);
    const size_t live = LiveIcons();
    EXPECT_TRUE(DestroyIcon(small));
    EXPECT_EQ(LiveIcons(), live - 1);

    // The sizes: 0 is the image's own, or the system size of the type with LR_DEFAULTSIZE.
    const HICON wide = QuadrantIcon(32);
    struct TSize {
        int width, height;
        UINT type, flags;
        int expectedWidth, expectedHeight;
    };
    // Width and height are settled separately: 0 x 8 keeps the icon's width of 32, and 20 x 0 with
    // LR_DEFAULTSIZE takes just the height from the system. The type asked for, not the kind of
    // the source, picks icon or cursor metrics.
    for (const TSize& c : {TSize{0, 0, IMAGE_ICON, 0, 32, 32}, TSize{48, 24, IMAGE_ICON, 0, 48, 24},
                           TSize{0, 8, IMAGE_ICON, 0, 32, 8},
                           TSize{0, 0, IMAGE_ICON, LR_DEFAULTSIZE, GetSystemMetrics(SM_CXICON),
                                 GetSystemMetrics(SM_CYICON)},
                           TSize{0, 0, IMAGE_CURSOR, LR_DEFAULTSIZE, GetSystemMetrics(SM_CXCURSOR),
                                 GetSystemMetrics(SM_CYCURSOR)},
                           TSize{20, 0, IMAGE_ICON, LR_DEFAULTSIZE, 20, GetSystemMetrics(SM_CYICON)}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " flags " << c.flags);
        const auto sized = static_cast<HICON>(CopyImage(wide, c.type, c.width, c.height, c.flags));
        ASSERT_NE(sized, nullptr);
        EXPECT_EQ(FindIcon(sized)->image.width, c.expectedWidth);
        EXPECT_EQ(FindIcon(sized)->image.height, c.expectedHeight);
        DestroyIcon(sized);
    }
    DestroyIcon(wide);
}

// The hot spot scales with the picture: from 32 to 16 pixels, (20, 12) becomes 20 * 16 / 32 = 10
// and 12 * 16 / 32 = 6.
TEST_F(IconTest, ACopiedCursorKeepsItsHotSpotWhereThePictureTakesIt) {
    const HICON cursor = QuadrantIcon(32, POINT{20, 12}, FALSE);
    struct TCase {
        int side;
        POINT hot;
    };
    for (const TCase& c : {TCase{16, {10, 6}}, TCase{64, {40, 24}}, TCase{32, {20, 12}}}) {
        SCOPED_TRACE(c.side);
        const auto copy = static_cast<HCURSOR>(CopyImage(cursor, IMAGE_CURSOR, c.side, c.side, 0));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(copy), &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, DWORD(c.hot.x));
        EXPECT_EQ(info.yHotspot, DWORD(c.hot.y));
        DeleteObject(ToGdiObject(info.hbmColor));
        DeleteObject(ToGdiObject(info.hbmMask));
        DestroyCursor(copy);
    }
    DestroyIcon(cursor);
}

TEST_F(IconTest, CopyImageRefusesUnknownImagesBitmapsAndNegativeSizes) {
    // The icon created next must not be given this freed handle value, or the two destroyed cases
    // below would find a live icon.
    const HICON destroyed = QuadrantIcon(4);
    DestroyIcon(destroyed);
    const HICON icon = QuadrantIcon(4);
    const HBITMAP bitmap = NewDibSection(4, -4, 32);
    struct TCase {
        const char* name;
        HANDLE image;
        UINT type;
        // Passed as the height too.
        int width;
        DWORD error;
    };
    // The unknown type and the negative size come with a live icon, so the argument under test is
    // the sole cause of the refusal. A bitmap is refused in two ways: as an unsupported type, or,
    // under IMAGE_ICON, as a handle that is no icon.
    for (const TCase& c : {TCase{"null", nullptr, IMAGE_ICON, 16, ERROR_INVALID_CURSOR_HANDLE},
                           TCase{"destroyed icon", destroyed, IMAGE_ICON, 16, ERROR_INVALID_CURSOR_HANDLE},
                           TCase{"destroyed cursor", destroyed, IMAGE_CURSOR, 0, ERROR_INVALID_CURSOR_HANDLE},
                           TCase{"a bitmap", bitmap, IMAGE_BITMAP, 0, ERROR_INVALID_PARAMETER},
                           TCase{"a bitmap as an icon", bitmap, IMAGE_ICON, 0, ERROR_INVALID_CURSOR_HANDLE},
                           TCase{"an unknown type", icon, 7, 16, ERROR_INVALID_PARAMETER},
                           TCase{"a negative size", icon, IMAGE_ICON, -16, ERROR_INVALID_PARAMETER}}) {
        SCOPED_TRACE(c.name);
        // Cleared so that an error left by the previous case cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(CopyImage(c.image, c.type, c.width, c.width, LR_COPYFROMRESOURCE), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    DeleteObject(ToGdiObject(bitmap));
    DestroyIcon(icon);
}

// --- The ICO and CUR reader ---------------------------------------------------

struct DecodeCase {
    const char* what;
    TIcoImage image;
    std::vector<uint32_t> colors; // decoded, top row first
    std::vector<uint8_t> mask;
    // Speaks for the whole picture: 32-bit pixels whose top bytes are all 0 count as having no
    // alpha.
    bool alpha;
};

TEST(IcoReaderTest, DecodesEveryDepthWithItsMask) {
    // RGBQUAD runs blue, green, red, so steel {30, 20, 10} decodes to 0x0A141E and red {0, 0, 255}
    // to 0xFF0000.
    const RGBQUAD black{0, 0, 0, 0}, steel{30, 20, 10, 0}, red{0, 0, 255, 0};
    // Five-bit channels are widened to the full range: 31 becomes 255, and 16 becomes 16 * 255 /
    // 31, about 132, or 0x84. Where the mask rows are missing, a pixel with alpha 0 gets mask 1
    // but keeps its colour bits.
    const DecodeCase cases[] = {
        {"1 bit", {2, 2, 1, {black, steel}, {0, 1, 1, 0}, {0, 1, 0, 0}}, {0, 0x0A141E, 0x0A141E, 0}, {0, 1, 0, 0}, false},
        {"4 bits, an index past the table reads black",
         {3, 1, 4, {steel, red}, {1, 0, 5}, {0, 0, 1}}, {0xFF0000, 0x0A141E, 0}, {0, 0, 1}, false},
        {"8 bits", {2, 1, 8, {black, red, steel}, {2, 1}, {1, 0}}, {0x0A141E, 0xFF0000}, {1, 0}, false},
        {"16 bits, five per channel", {3, 1, 16, {}, {0x7C00, 0x03E0, 0x0010}, {0, 0, 0}}, {0xFF0000, 0x00FF00, 0x000084},
         {0, 0, 0}, false},
        {"24 bits", {2, 1, 24, {}, {0x123456, 0xABCDEF}, {0, 1}}, {0x123456, 0xABCDEF}, {0, 1}, false},
        {"32 bits with alpha", {2, 1, 32, {}, {0x80123456, 0}, {0, 1}}, {0x80123456, 0}, {0, 1}, true},
        {"32 bits without alpha", {2, 1, 32, {}, {0x123456, 0}, {0, 1}}, {0x123456, 0}, {0, 1}, false},
        {"32 bits without mask rows: the alpha says", {2, 1, 32, {}, {0xFF123456, 0x00FFFFFF}, {}}, {0xFF123456, 0x00FFFFFF},
         {0, 1}, true},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // MakeIco stores rows bottom-up while the expected values are top row first. The 1-bit
        // case has two different rows, so forgetting to flip them would be noticed.
        const std::vector<uint8_t> file = MakeIco({c.image});
        TIcoDirectory directory;
        ASSERT_TRUE(ReadIcoDirectory(file, directory));
        ASSERT_EQ(directory.entries.size(), 1u);
        TIconImage image;
        ASSERT_TRUE(DecodeIcoEntry(directory.entries[0], image));
        EXPECT_EQ(image.width, c.image.width);
        EXPECT_EQ(image.height, c.image.height);
        EXPECT_EQ(image.color, c.colors);
        EXPECT_EQ(image.mask, c.mask);
        EXPECT_EQ(image.alpha, c.alpha);
    }
}

TEST(IcoReaderTest, RefusesWhatItCannotRead) {
    // The file takes 74 bytes: 6 for the header, 16 for the entry, 40 for the bitmap header, 8 for
    // the padded colour row and 4 for the mask row.
    const TIcoImage good{2, 1, 24, {}, {1, 2}, {0, 0}};
    std::vector<uint8_t> png = MakeIco({good});
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The first image starts at 6 + 16 = 22, so the signature replaces the first eight bytes of
    // the bitmap header.
    std::memcpy(png.data() + 22, signature, sizeof signature);
    std::vector<uint8_t> cut = MakeIco({good});
    // The entry still claims 52 bytes from offset 22, but the file now ends at 66 instead of 74.
    // The mask row and half of the colour row are gone.
    cut.resize(cut.size() - 8);
    std::vector<uint8_t> twoBits = MakeIco({good});
    // Byte 14 of the BITMAPINFOHEADER is the low byte of its bit count, which was 24.
    twoBits[22 + 14] = 2;
    TIcoDirectory directory;
    TIconImage image;
    for (const auto& [what, file] : {std::pair{"PNG entry", png}, std::pair{"colour rows cut", cut},
                                     std::pair{"2 bits a pixel", twoBits}}) {
        SCOPED_TRACE(what);
        // One unusable entry must not spoil the directory: reading it succeeds, and the entry is
        // either dropped here or refused when decoded.
        ASSERT_TRUE(ReadIcoDirectory(file, directory));
        // An entry whose data runs past the file is left out of the directory.
        EXPECT_TRUE(directory.entries.empty() || !DecodeIcoEntry(directory.entries[0], image));
    }
    std::vector<uint8_t> noImages = MakeIco({good});
    // Byte 4 is the low byte of the image count, byte 2 below that of the file type: 1 for icons,
    // 2 for cursors, and 3 for neither.
    noImages[4] = 0;
    std::vector<uint8_t> otherKind = MakeIco({good});
    otherKind[2] = 3;
    EXPECT_FALSE(ReadIcoDirectory(noImages, directory));
    EXPECT_FALSE(ReadIcoDirectory(otherKind, directory));
    EXPECT_FALSE(ReadIcoDirectory(std::vector<uint8_t>(10, 0), directory));
}

// --- Resources ----------------------------------------------------------------

TIcoImage Square(int side, int bpp, uint32_t pixel) {
    // The colour table is left empty, so the pixel is a direct colour and the depth should be
    // above 8 bits. The zero mask makes the whole square opaque.
    return TIcoImage{side, side, bpp, {}, std::vector<uint32_t>(size_t(side * side), pixel),
                     std::vector<uint8_t>(size_t(side * side), 0)};
}

// Adds pictures registered as resources to the leak check. The two helpers read a stored image by
// handle and give a value that matches no expectation when the handle is unknown.
class IconResourceTest : public IconTest {
protected:
    // Runs once, before the first test of the suite. The registrations last for the whole program,
    // so doing this in SetUp would add the same names again for each test.
    static void SetUpTestSuite() {
        // The two sizes differ in colour, so the first pixel of a loaded icon tells which entry it
        // came from, even after stretching.
        AddTestResource(u"ICON", u"TWOSIZES", MakeIco({Square(16, 32, 0xFFFF0000), Square(32, 24, kIconBlue)}));
        // The name "#7" is the text form of the numeric resource id 7, which a test below asks for
        // with MAKEINTRESOURCEW.
        AddTestResource(u"ICON", u"#7", MakeIco({Square(16, 24, kIconGreen)}));
        TIcoImage cursor = Square(32, 24, kIconWhite);
        cursor.hotSpot = POINT{6, 10};
        // The true flag writes the cursor file type and puts the hot spot in the entry fields that
        // hold planes and bit count for an icon.
        AddTestResource(u"CURSOR", u"HOTCURSOR", MakeIco({cursor}, true));
    }
    static uint32_t FirstPixel(HICON icon) {
        const TIconObject* object = FindIcon(icon);
        return object ? object->image.color[0] : 0xDEADBEEF;
    }
    static int Width(HICON icon) {
        const TIconObject* object = FindIcon(icon);
        return object ? object->image.width : -1;
    }
};

TEST_F(IconResourceTest, AnIconResourceLoadsEachOfItsSizes) {
    // The name differs in case from the registered TWOSIZES, so each load also relies on names
    // matching without regard to case. Without LR_SHARED the icon is the caller's to destroy.
    const auto load = [](int side, UINT flags = 0) {
        return static_cast<HICON>(LoadImageW(nullptr, u"TwoSizes", IMAGE_ICON, side, side, flags));
    };
    struct Case {
        int asked;
        UINT flags;
        int width;
        uint32_t pixel;
    } cases[] = {
        {16, 0, 16, 0xFFFF0000}, {32, 0, 32, kIconBlue},
        {0, 0, 16, 0xFFFF0000},            // the first image's size
        {0, LR_DEFAULTSIZE, 32, kIconBlue},    // the system size
        {24, 0, 24, kIconBlue},                // the next larger image, stretched
        {40, 0, 40, kIconBlue},                // the largest one, stretched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const HICON icon = load(c.asked, c.flags);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(Width(icon), c.width);
        EXPECT_EQ(FirstPixel(icon), c.pixel);
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST_F(IconResourceTest, LoadIconSharesOneIconPerResourceAndNumbersNameResources) {
    // This shared icon outlives the test, so the count compared in TearDown has to leave shared
    // icons out.
    const HICON icon = LoadIconW(nullptr, u"twosizes");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, u"TWOSIZES"), icon);
    EXPECT_EQ(Width(icon), 32);
    // Destroying a shared icon reports success but frees nothing, as other callers may hold the
    // same handle.
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(Width(icon), 32); // still there

    // The lookup succeeds with a module handle as well as with the null used elsewhere.
    const HICON numbered = LoadIconW(reinterpret_cast<HINSTANCE>(uintptr_t{0x400000}), MAKEINTRESOURCEW(7));
    EXPECT_EQ(FirstPixel(numbered), kIconGreen);

    SetLastError(0);
    EXPECT_EQ(LoadIconW(nullptr, u"NoSuchIcon"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The kind is part of the lookup: the name exists as an icon, which does not make it a cursor.
    EXPECT_EQ(LoadImageW(nullptr, u"TwoSizes", IMAGE_CURSOR, 0, 0, 0), nullptr);
}

TEST_F(IconResourceTest, ACursorResourceKeepsItsHotSpot) {
    const HCURSOR cursor = LoadCursorW(nullptr, u"HotCursor");
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(cursor), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 6u);
    EXPECT_EQ(info.yHotspot, 10u);
    DeleteObject(ToGdiObject(info.hbmColor));
    DeleteObject(ToGdiObject(info.hbmMask));
    EXPECT_EQ(LoadCursorW(nullptr, u"HotCursor"), cursor);

    // Scaled with the picture.
    const auto half = static_cast<HCURSOR>(LoadImageW(nullptr, u"HotCursor", IMAGE_CURSOR, 16, 16, 0));
    // The entry's hot spot (6, 10) is halved along with the 32-pixel picture.
    EXPECT_EQ(FindCursor(half)->hotSpot.x, 3);
    EXPECT_EQ(FindCursor(half)->hotSpot.y, 5);
    EXPECT_TRUE(DestroyCursor(half));

    // Standard cursors stay markers.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), reinterpret_cast<HCURSOR>(uintptr_t{32512}));
    // The returned value is just the cursor's id, with no cursor object behind it, so code that
    // calls FindCursor must expect null for it.
    EXPECT_EQ(FindCursor(LoadCursorW(nullptr, IDC_ARROW)), nullptr);
}

TEST_F(IconResourceTest, CopyFromResourceDecodesTheNearestEntryOfTheResourceAgain) {
    const HICON shared = LoadIconW(nullptr, u"TwoSizes"); // the blue 32 x 32 entry
    struct TCase {
        const char* name;
        int side;
        UINT flags;
        uint32_t pixel;
    };
    // The colour shows the source: at 16 pixels the flag fetches the red entry from the resource,
    // while a plain copy shrinks the blue picture already loaded. At 24 the larger entry is
    // preferred to enlarging the small one.
    for (const TCase& c : {TCase{"the small entry", 16, LR_COPYFROMRESOURCE, 0xFFFF0000},
                           TCase{"stretched without the flag", 16, 0, kIconBlue},
                           TCase{"its own size", 0, LR_COPYFROMRESOURCE, kIconBlue},
                           TCase{"the next larger entry, stretched", 24, LR_COPYFROMRESOURCE, kIconBlue}}) {
        SCOPED_TRACE(c.name);
        const auto copy = static_cast<HICON>(CopyImage(shared, IMAGE_ICON, c.side, c.side, c.flags));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Width(copy), c.side ? c.side : 32);
        EXPECT_EQ(FirstPixel(copy), c.pixel);
        // The copy is no shared icon: destroying it frees it.
        const size_t live = LiveIcons();
        EXPECT_TRUE(DestroyIcon(copy));
        EXPECT_EQ(LiveIcons(), live - 1);
    }
    // A copy still knows the resource it came from.
    const auto small = static_cast<HICON>(CopyImage(shared, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
    // The small copy is red, so enlarging its own pixels would give red. Blue proves that the
    // resource was read again.
    const auto large = static_cast<HICON>(CopyImage(small, IMAGE_ICON, 32, 32, LR_COPYFROMRESOURCE));
    EXPECT_EQ(FirstPixel(large), kIconBlue);
    DestroyIcon(small);
    DestroyIcon(large);

    // A cursor decoded again keeps the hot spot of its entry, scaled.
    const HCURSOR cursor = LoadCursorW(nullptr, u"HotCursor");
    const auto half = static_cast<HCURSOR>(CopyImage(cursor, IMAGE_CURSOR, 16, 16, LR_COPYFROMRESOURCE));
    ASSERT_NE(half, nullptr);
    // Decoding again must also keep the kind; as an icon the picture would lose its meaning for
    // the hot spot.
    EXPECT_FALSE(FindCursor(half)->isIcon);
    EXPECT_EQ(FindCursor(half)->hotSpot.x, 3);
    EXPECT_EQ(FindCursor(half)->hotSpot.y, 5);
    DestroyCursor(half);
}

TEST_F(IconResourceTest, TheStockIconsAreOurOwnArtworkWithAlpha) {
    for (LPCWSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        // These ids are small numbers cast to string pointers. They are printed as numbers, since
        // following them as text would read an invalid address.
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(id));
        const HICON icon = LoadIconW(nullptr, id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(LoadIconW(nullptr, id), icon);
        const TIconObject& object = *FindIcon(icon);
        EXPECT_EQ(object.image.width, 32);
        EXPECT_TRUE(object.image.alpha);
        // The centre must be opaque and the corner clear, and the mask has to agree with the
        // alpha: 0 at the centre, 1 in the corner.
        EXPECT_EQ(object.image.Color(16, 16) >> 24, 255u);
        EXPECT_EQ(object.image.Color(0, 0) >> 24, 0u);
        EXPECT_EQ(object.image.Mask(0, 0), 1);
        EXPECT_EQ(object.image.Mask(16, 16), 0);
        const auto small = static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, 16, 16, 0));
        EXPECT_EQ(Width(small), 16);
        // The small icon is a private copy and is destroyed, unlike the shared one from LoadIconW.
        DestroyIcon(small);
    }
    // A system bitmap goes through the same call but comes back as a GDI object, so DeleteObject
    // frees it.
    const HANDLE bitmap = LoadImageW(nullptr, MAKEINTRESOURCEW(OBM_COMBO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(bitmap)), OBJ_BITMAP);
    DeleteObject(static_cast<HGDIOBJ>(bitmap));
}


TEST_F(IconTest, IcoFilesBecomeIconsOfTheSizeAskedForAndIconsBecomeIcoFiles) {
    // The first image is blue with a transparent pixel at the top right, the second plain red, so
    // the first pixel tells them apart and the hole tests the mask.
    const std::vector<uint8_t> file =
        MakeIco({TIcoImage{2, 2, 32, {}, {0xFF0000FF, 0, 0xFF0000FF, 0xFF0000FF}, {0, 1, 0, 0}},
                 TIcoImage{4, 4, 32, {}, std::vector<uint32_t>(16, 0xFFFF0000), std::vector<uint8_t>(16, 0)}});
    // Size 0 takes the first image, an exact match takes its own entry, and 8 stretches the
    // largest one.
    const struct {
        int width, height;
        int expectedWidth;
        uint32_t firstPixel;
    } cases[] = {{0, 0, 2, 0xFF0000FF}, {4, 4, 4, 0xFFFF0000}, {8, 8, 8, 0xFFFF0000}, {2, 2, 2, 0xFF0000FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const HICON icon = ReadIconFile(file, c.width, c.height);
        ASSERT_NE(icon, nullptr);
        const TIconObject* object = FindIcon(icon);
        EXPECT_EQ(object->image.width, c.expectedWidth);
        EXPECT_EQ(object->image.Color(0, 0), c.firstPixel);

        // Writing and reading back must be lossless. Size 0 on the second read takes the written
        // image unscaled, so colours and mask can be compared whole.
        const std::vector<uint8_t> written = WriteIconFile(icon);
        const HICON again = ReadIconFile(written, 0, 0);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(FindIcon(again)->image.color, object->image.color);
        EXPECT_EQ(FindIcon(again)->image.mask, object->image.mask);
        DestroyIcon(again);
        DestroyIcon(icon);
    }
    // Six zero bytes make a complete header, but with type 0 and no images.
    EXPECT_EQ(ReadIconFile(std::vector<uint8_t>(6, 0), 0, 0), nullptr);
    // The file type alone decides here: the same bytes marked as an icon file would hold a
    // readable 32-bit image.
    EXPECT_EQ(ReadIconFile(MakeIco({TIcoImage{2, 2, 32, {}, std::vector<uint32_t>(4, 0), {}, {5, 5}}}, true), 0, 0),
              nullptr); // a cursor file
    EXPECT_TRUE(WriteIconFile(nullptr).empty());
}

} // namespace
