/*
 * Checks bitmaps by writing pixels one way and reading them another: raw bytes through ScanLine
 * against colours through the canvas, or a saved stream against the loaded copy. PutPixel and
 * PaintKeyed build the inputs, and drawing tests read a TDibDc row back as a string with one
 * letter per pixel. Two small published classes carry a bitmap through the component stream.
 * Changes of format, size or handle may replace the pixel storage, so the tests fetch scan lines
 * again after such a call.
 */
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "GraphicsFixture.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiErrors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/win/backend/qt/QtShapeRasterizer.h"
#include "platform/win/gdi/Bitmaps.h"

namespace {

// A COLORREF keeps red in its low byte, so kRed is 0x0000FF and kBlue 0xFF0000, while scan lines
// store blue first.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class BitmapTest : public GraphicsTest {};

// Writes Color into pixel X of a 24- or 32-bit scan line.
void PutPixel(TBitmap& bitmap, int x, int y, COLORREF color) {
    // Bytes go in as blue, green, red; the fourth byte of a 32-bit pixel is left as it was. Every
    // format other than pf32bit is stepped by 3, and x is not checked against the width. Pixel 2
    // of a 32-bit row starts at byte 8.
    uint8_t* p = bitmap.ScanLine(y) + x * (bitmap.PixelFormat() == pf32bit ? 4 : 3);
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
}

TEST_F(BitmapTest, ScanLineZeroIsTheTopRowAtTheHighestAddressOfABottomUpDib) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(3, 2);
    uint8_t* top = bitmap.ScanLine(0);
    uint8_t* bottom = bitmap.ScanLine(1);
    EXPECT_GT(top, bottom);
    // Three pixels of 4 bytes make 12 bytes, with row 1 stored before row 0.
    EXPECT_EQ(top - bottom, 12); // the step callers take between rows
    DIBSECTION section{};
    ASSERT_EQ(GetObjectW(ToGdiObject(bitmap.Handle()), sizeof section, &section), int(sizeof section));
    // A positive height marks a bottom-up DIB, whose bmBits point at the lowest address, here the
    // bottom row.
    EXPECT_EQ(section.dsBmih.biHeight, 2);
    EXPECT_EQ(section.dsBm.bmBits, static_cast<void*>(bottom));
    EXPECT_EQ(bitmap.HandleType(), bmDIB);

    PutPixel(bitmap, 2, 0, kRed);
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 0), TColor(kRed));
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 1), TColor(kWhite)); // new pixels are white
    // Two rows give the valid indexes 0 and 1; one step beyond either end raises instead of
    // returning a stray pointer.
    EXPECT_THROW(bitmap.ScanLine(2), EInvalidGraphicOperation);
    EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphicOperation);
}

TEST_F(BitmapTest, ConvertingTo32BitsKeepsTheColoursWithAlphaZero) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 1);
    PutPixel(bitmap, 0, 0, RGB(10, 20, 30));
    PutPixel(bitmap, 1, 0, kBlue);
    bitmap.SetPixelFormat(pf32bit);
    const uint8_t* row = bitmap.ScanLine(0);
    // RGB(10, 20, 30) lies in memory as 30, 20, 10 and blue as 255, 0, 0, each followed by an
    // alpha of 0.
    const uint8_t expected[] = {30, 20, 10, 0, 255, 0, 0, 0};
    EXPECT_EQ(std::memcmp(row, expected, sizeof expected), 0);
}

TEST_F(BitmapTest, IndexesPastAShortPaletteConvertAndDrawAsBlack) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    // Four entries written as 0xRRGGBB, so indexes 0 to 3 are valid and index 2 is blue. The
    // pixels 9 and 255 written below point past the end.
    bitmap.SetPalette(MakePalette({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    bitmap.SetSize(3, 1);
    uint8_t* row = bitmap.ScanLine(0);
    row[0] = 9;
    row[1] = 2;
    row[2] = 255;

    TDibDc target(3, 1);
    TCanvas canvas;
    canvas.SetHandle(target.dc);
    canvas.Draw(0, 0, &bitmap);
    // Drawing resolves 9, 2, 255 to black, blue, black.
    EXPECT_EQ(target.Row(0, {{0, 'k'}, {kBlue, 'b'}}), "kbk");

    // The conversion has to replace indexes by colours itself, and must agree with what drawing
    // showed for the missing entries.
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), TColor(0));
    EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), TColor(kBlue));
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 0), TColor(0));
    // Takes the canvas off the target's DC before both go out of scope.
    canvas.SetHandle(nullptr);
}

TEST_F(BitmapTest, ConversionsKeepTheColoursTheTargetFormatHolds) {
    const struct {
        TPixelFormat format;
        // One bit holds only black and white here, and red falls to black. No palette is set, so
        // at 4 and 8 bits the colour table that comes with the conversion has to contain pure red.
        COLORREF red; // what pure red becomes
    } cases[] = {{pf1bit, 0}, {pf4bit, kRed}, {pf8bit, kRed}, {pf24bit, kRed}, {pf32bit, kRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(3, 1);
        PutPixel(bitmap, 0, 0, 0);
        PutPixel(bitmap, 1, 0, kWhite);
        PutPixel(bitmap, 2, 0, kRed);
        bitmap.SetPixelFormat(c.format);
        EXPECT_EQ(bitmap.PixelFormat(), c.format);
        EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), TColor(0));
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), TColor(kWhite));
        EXPECT_EQ(bitmap.Canvas()->Pixel(2, 0), TColor(c.red));
    }
    TBitmap bitmap;
    // A refused format leaves the bitmap at pfDevice, the format it started with.
    EXPECT_THROW(bitmap.SetPixelFormat(pf16bit), EInvalidGraphic);
    EXPECT_THROW(bitmap.SetPixelFormat(pfCustom), EInvalidGraphic);
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
}

TEST_F(BitmapTest, BmpFilesRoundTripEveryDepthWithItsColourTable) {
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(int(format));
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        if (format == pf8bit) bitmap.SetPalette(MakePalette({0x000000, 0x102030, 0xFF0000, 0x00FF00, 0xABCDEF}));
        bitmap.SetSize(8, 3); // whole bytes per row at every depth
        // Eight pixels take as many bytes as a pixel has bits: 1, 4, 8, 24 or 32. Comparing just
        // these leaves out the padding that follows, such as three bytes in the 1-bit row.
        const size_t rowBytes = size_t(8 * BitsOfPixelFormat(format) / 8);
        // At 8 bits the values stay below 5 so that each one has a palette entry. The other depths
        // take a varied byte pattern: row 0 starts 1, 38, 75 and row 1 starts at 12. At 32 bits
        // this fills the fourth byte too, so alpha has to survive the file.
        for (int y = 0; y < 3; ++y)
            for (size_t i = 0; i < rowBytes; ++i)
                bitmap.ScanLine(y)[i] = uint8_t(format == pf8bit ? (i + size_t(y)) % 5 : i * 37 + size_t(y) * 11 + 1);

        TMemoryStream stream;
        bitmap.SaveToStream(stream);
        stream.SetPosition(0);
        TBitmap loaded;
        loaded.LoadFromStream(stream);
        // Loading must consume exactly what saving wrote, or whatever follows a bitmap in a stream
        // would be read from the wrong place.
        EXPECT_EQ(stream.Position(), stream.Size());
        ASSERT_EQ(loaded.PixelFormat(), format);
        ASSERT_EQ(loaded.Width(), 8);
        ASSERT_EQ(loaded.Height(), 3);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(loaded.ScanLine(y), bitmap.ScanLine(y), rowBytes), 0) << "row " << y;
        if (format == pf8bit) {
            PALETTEENTRY entries[256];
            // The five entries come back as five, not padded to 256.
            EXPECT_EQ(GetPaletteEntries(loaded.Palette(), 0, 256, entries), 5u);
            // 0xABCDEF has red 0xAB and blue 0xEF; a swap of the two between palette and file
            // would show here.
            EXPECT_EQ(entries[4].peRed, 0xAB);
            EXPECT_EQ(entries[4].peBlue, 0xEF);
        }
    }
}

// An object publishing a bitmap, as components publish glyphs and pictures.
class TBitmapHolder : public TPersistent {
    RTL_CLASS(TBitmapHolder, TPersistent);

public:
    TBitmap* Picture() const { return picture_.get(); }
    // Copies the content into the bitmap the holder already owns, so a pointer from Picture()
    // stays valid after a set.
    void SetPicture(TBitmap* value) { picture_->Assign(value); }

private:
    // Made together with the holder and not reset anywhere, so Picture() does not return null.
    std::unique_ptr<TBitmap> picture_ = std::make_unique<TBitmap>();
};
RTL_PUBLISHED(TBitmapHolder, c) { c.Property("Picture", &TBitmapHolder::Picture, &TBitmapHolder::SetPicture); }

class TBitmapHolderComponent : public TComponent {
    RTL_CLASS(TBitmapHolderComponent, TComponent);

public:
    using TComponent::TComponent;
    TBitmapHolder* Holder() const { return holder_.get(); }
    // Does nothing, and yet the test below gets its picture back: the reader fills the holder that
    // is already there instead of replacing it.
    void SetHolder(TBitmapHolder*) {}

private:
    std::unique_ptr<TBitmapHolder> holder_ = std::make_unique<TBitmapHolder>();
};
RTL_PUBLISHED(TBitmapHolderComponent, c) {
    c.Property("Holder", &TBitmapHolderComponent::Holder, &TBitmapHolderComponent::SetHolder);
}

TEST_F(BitmapTest, PublishedBitmapsTravelThroughTheComponentStream) {
    TBitmapHolderComponent written(nullptr);
    TBitmap& picture = *written.Holder()->Picture();
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(5, 3);
    PutPixel(picture, 4, 2, kRed);
    PutPixel(picture, 0, 0, kBlue);
    TBitmapHolderComponent blank(nullptr);

    // One source has a picture, the other an empty bitmap.
    for (TBitmapHolderComponent* source : {&written, &blank}) {
        TMemoryStream stream;
        WriteComponent(stream, source);
        stream.SetPosition(0);
        TBitmapHolderComponent read(nullptr);
        // A 2 x 2 size put in beforehand tells the two outcomes apart: a stream with a picture
        // turns it into 5 x 3, one without leaves it alone.
        read.Holder()->Picture()->SetSize(2, 2);
        ReadComponent(stream, &read);
        const TBitmap& loaded = *read.Holder()->Picture();
        if (source == &blank) {
            EXPECT_EQ(loaded.Width(), 2) << "an empty bitmap is not written";
            continue;
        }
        ASSERT_EQ(loaded.Width(), 5);
        ASSERT_EQ(loaded.Height(), 3);
        // Five pixels of 3 bytes fill 15 bytes; the sixteenth is row padding and is not compared.
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(read.Holder()->Picture()->ScanLine(y), picture.ScanLine(y), 15), 0) << "row " << y;
    }
}

TEST_F(BitmapTest, LoadingReadsTopDownFilesBottomUpAndRefusesOtherData) {
    // The negative height asks for a top-down section, with row 0 at the lowest address.
    const HBITMAP topDown = NewDibSection(2, -2, 24);
    {
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, ToGdiObject(topDown));
        SetPixel(dc, 0, 0, kRed);
        // A bitmap can be selected into only one DC at a time, so it is taken out here before the
        // bitmap object starts to use it.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    TBitmap bitmap;
    // The test does not delete topDown after handing it over.
    bitmap.SetHandle(topDown);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    // Byte 2 is the red sample of the top left pixel, the one painted above.
    EXPECT_EQ(bitmap.ScanLine(0)[2], 255);
    // The rows now run bottom up although the section handed in ran top down, so callers can rely
    // on one direction.
    EXPECT_GT(bitmap.ScanLine(0), bitmap.ScanLine(1));

    TMemoryStream garbage;
    // The signature is right and the 62 bytes are enough for a 14-byte file header and a 40-byte
    // info header. The refusal therefore has to come from the header fields, not from the first
    // two letters or a short stream.
    const std::string bytes = "BM" + std::string(60, 'x');
    garbage.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    garbage.SetPosition(0);
    EXPECT_THROW(bitmap.LoadFromStream(garbage), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 2); // kept
}

TEST_F(BitmapTest, ImpossibleSizesRaiseAndLeaveTheBitmapUsable) {
    // The sizes aim at different limits. 65536 x 32768 x 4 is 2^33, which a 32-bit product would
    // turn into 0 and accept as tiny. With INT_MAX pixels in a row, rounding the width up to a
    // multiple of 32 bits would overflow an int. The last case is a plain negative width.
    const struct {
        TPixelFormat format;
        int width, height;
    } cases[] = {
        {pf32bit, 100000, 100000}, // 40 GB
        {pf32bit, 65536, 32768},   // 2^33 bytes: nothing left in 32 bits
        {pf1bit, INT_MAX, INT_MAX},
        {pf24bit, -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(2, 2);
        // A marker pixel, read again after the failed resize and after a valid one.
        bitmap.Canvas()->SetPixel(1, 1, TColor(kGreen));
        EXPECT_THROW(bitmap.SetSize(c.width, c.height), EOutOfResources);
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 2);
        // The 1-bit bitmap has no green and stores the marker as black.
        const TColor kept = c.format == pf1bit ? TColor(0) : TColor(kGreen);
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), kept);
        // A valid resize must still work and carry the marker along, which shows that the failure
        // left no half-changed state.
        bitmap.SetSize(3, 3);
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), kept);
    }
}

TEST_F(BitmapTest, ResizingKeepsThePixelsThatRemainAndMakesTheNewOnesWhite) {
    for (TPixelFormat format : {pfDevice, pf1bit, pf4bit, pf24bit}) {
        SCOPED_TRACE(int(format));
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(2, 2);
        bitmap.Canvas()->SetPixel(0, 0, TColor(0));
        bitmap.Canvas()->SetPixel(1, 1, TColor(0));
        // Drops row 1 with its black pixel and adds column 2. Pixel (1, 0) was white before and
        // stays so.
        bitmap.SetSize(3, 1);
        EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), TColor(0));
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), TColor(kWhite));
        EXPECT_EQ(bitmap.Canvas()->Pixel(2, 0), TColor(kWhite));
        // Pixel (1, 1) was black before the bitmap shrank. It must come back white, not with its
        // old value.
        bitmap.SetSize(2, 2);
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), TColor(kWhite));
    }
}

// A 3x2 picture: green at the bottom left and the top right, red and blue elsewhere.
void PaintKeyed(TBitmap& bitmap) {
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 2);
    // Rows are listed top down. The corners matter: the bottom left one is green and the top left
    // one red.
    const COLORREF rows[2][3] = {{kRed, kBlue, kGreen}, {kGreen, kRed, kBlue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) PutPixel(bitmap, x, y, rows[y][x]);
}

TEST_F(BitmapTest, TransparentBitmapsDrawWithoutTheirKeyColour) {
    TBitmap bitmap;
    PaintKeyed(bitmap);
    bitmap.SetTransparent(true);
    EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
    // In automatic mode the key is green, the colour of the bottom left pixel; a key taken from
    // the top left would be red.
    EXPECT_EQ(bitmap.TransparentColor(), TColor(kGreen));

    TDibDc target(6, 4);
    TCanvas canvas;
    canvas.SetHandle(target.dc);
    const std::initializer_list<std::pair<COLORREF, char>> keys = {
        {kWhite, '.'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}};
    canvas.Draw(0, 0, &bitmap);
    // Row 0 is red, blue, green, and the green pixel leaves the white target showing. In row 1 the
    // gap comes first.
    EXPECT_EQ(target.Row(0, keys), "rb....");
    EXPECT_EQ(target.Row(1, keys), ".rb...");

    // Skipped pixels show what lies beneath, so the target is cleared before the next drawing is
    // read.
    target.Fill(kWhite);
    canvas.StretchDraw(TRect{0, 0, 6, 4}, &bitmap);
    // Doubling turns each pixel into a 2 x 2 block: target rows 0 and 1 come from source row 0,
    // rows 2 and 3 from source row 1.
    EXPECT_EQ(target.Row(0, keys), "rrbb..");
    EXPECT_EQ(target.Row(3, keys), "..rrbb");

    target.Fill(kWhite);
    // Setting a colour also switches the mode to tmFixed. Blue now drops out and green is drawn.
    bitmap.SetTransparentColor(TColor(kBlue));
    EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
    canvas.Draw(0, 0, &bitmap);
    EXPECT_EQ(target.Row(0, keys), "r.g...");
    EXPECT_EQ(target.Row(1, keys), "gr....");

    bitmap.SetTransparent(false);
    // Drawn over the last result without clearing, since an opaque bitmap covers all three pixels.
    canvas.Draw(0, 0, &bitmap);
    EXPECT_EQ(target.Row(0, keys), "rbg...");
    canvas.SetHandle(nullptr);
}

TEST_F(BitmapTest, MasksAreMonochromeAndWhiteWhereTheKeyColourIs) {
    TBitmap bitmap;
    PaintKeyed(bitmap);
    const HBITMAP mask = bitmap.MaskHandle();
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(ToGdiObject(mask), sizeof info, &info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(bitmap.MaskHandle(), mask); // kept until the bitmap changes

    // Turns the bitmap itself into the mask, unlike MaskHandle, which left it alone. The red
    // pixels (0, 0) and (1, 1) become white and the blue one at (1, 0) black.
    bitmap.Mask(TColor(kRed));
    EXPECT_TRUE(bitmap.Monochrome());
    EXPECT_EQ(bitmap.HandleType(), bmDDB);
    EXPECT_EQ(bitmap.Canvas()->Pixel(0, 0), TColor(kWhite));
    EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), TColor(0));
    EXPECT_EQ(bitmap.Canvas()->Pixel(1, 1), TColor(kWhite));
}

TEST_F(BitmapTest, DeviceBitmapsBecomeDibsForScanLinesAndSurviveDormancy) {
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
    EXPECT_EQ(bitmap.HandleType(), bmDDB);
    bitmap.Canvas()->SetPixel(1, 0, TColor(kBlue));
    // Gives up the GDI handle but not the picture; the next use of the canvas makes a device
    // bitmap again.
    bitmap.Dormant();
    EXPECT_FALSE(bitmap.HandleAllocated());
    EXPECT_EQ(bitmap.Canvas()->Pixel(1, 0), TColor(kBlue));
    EXPECT_EQ(bitmap.HandleType(), bmDDB);

    // Byte 4 is the blue sample of the second 32-bit pixel. Asking for a scan line is what turns
    // the device bitmap into a DIB, so the checks of the DDB state have to come before it.
    EXPECT_EQ(bitmap.ScanLine(0)[4], 255);
    EXPECT_EQ(bitmap.HandleType(), bmDIB);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);

    // Monochrome goes back to a device bitmap. The handle type can then be changed without losing
    // the 1-bit format.
    bitmap.SetMonochrome(true);
    EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
    EXPECT_EQ(bitmap.HandleType(), bmDDB);
    bitmap.SetHandleType(bmDIB);
    EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
    EXPECT_EQ(bitmap.HandleType(), bmDIB);

    // Ownership passes to the caller, which is why the test deletes the handle; the bitmap still
    // knows its size.
    const HBITMAP released = bitmap.ReleaseHandle();
    EXPECT_FALSE(bitmap.HandleAllocated());
    EXPECT_EQ(bitmap.Width(), 2);
    DeleteObject(ToGdiObject(released));
}

// Closed shapes on a bitmap's canvas: the brush fills the inside, the pen
// draws the outline, whatever the bitmap's depth.
TEST_F(BitmapTest, ClosedShapesFillWithTheBrushInsideThePensOutline) {
    InstallQtShapeRasterizer();
    // The slanted side runs along x + y = 19. The probe (5, 5) has the sum 10 and lies inside,
    // (15, 15) has 30 and lies outside, and (10, 2) is on the top edge.
    const TPoint triangle[] = {{2, 2}, {17, 2}, {2, 17}};
    // The ellipse and the rounded rectangle fill the box from 2 to 18, centred on (10, 10). Both
    // touch the top edge at (10, 2), and both leave out the box corner (2, 2).
    const struct {
        const char* name;
        std::function<void(TCanvas&)> draw;
        TPoint inside, outline, outside;
    } shapes[] = {
        {"polygon", [&](TCanvas& c) { c.Polygon(triangle); }, {5, 5}, {10, 2}, {15, 15}},
        {"ellipse", [](TCanvas& c) { c.Ellipse(2, 2, 18, 18); }, {10, 10}, {10, 2}, {2, 2}},
        {"rounded rectangle", [](TCanvas& c) { c.RoundRect(2, 2, 18, 18, 8, 8); }, {10, 10}, {10, 2}, {2, 2}},
    };
    // At 8 bits no palette is set, so red, blue and green have to be in the table the bitmap
    // starts with.
    for (TPixelFormat format : {pfDevice, pf8bit, pf24bit, pf32bit}) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + ", format " + std::to_string(int(format)));
            TBitmap bitmap;
            bitmap.SetPixelFormat(format);
            bitmap.SetSize(20, 20);
            TCanvas& canvas = *bitmap.Canvas();
            canvas.Pen()->SetColor(TColor(kRed));
            canvas.Brush()->SetColor(TColor(kBlue));
            shape.draw(canvas);
            EXPECT_EQ(canvas.Pixel(shape.inside.X, shape.inside.Y), TColor(kBlue));
            EXPECT_EQ(canvas.Pixel(shape.outline.X, shape.outline.Y), TColor(kRed));
            EXPECT_EQ(canvas.Pixel(shape.outside.X, shape.outside.Y), TColor(kWhite));

            // Without a pen the brush alone fills it.
            canvas.Brush()->SetColor(TColor(kGreen));
            canvas.Pen()->SetStyle(psClear);
            // Drawn over the first shape, so the inside has to turn from blue to green.
            shape.draw(canvas);
            EXPECT_EQ(canvas.Pixel(shape.inside.X, shape.inside.Y), TColor(kGreen));
        }
    }
}

TEST_F(BitmapTest, AssignCopiesBitmapsAndDrawsOtherGraphics) {
    TBitmap source;
    PaintKeyed(source);
    source.SetTransparent(true);
    TBitmap copy;
    int changes = 0;
    copy.OnChange = [&](TObject*) { ++changes; };
    copy.Assign(&source);
    // At least one notification is required; the exact number is left open.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(copy.Modified());
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.PixelFormat(), pf24bit);
    // Written straight into the source's memory. If the two still shared pixels, the copy would
    // turn blue as well.
    PutPixel(source, 0, 0, kBlue);
    EXPECT_EQ(copy.Canvas()->Pixel(0, 0), TColor(kRed)); // a copy of its own

    // Pixels are 0xAARRGGBB, so the first is opaque blue and the second opaque red; the zero mask
    // leaves both visible.
    const TIconImage image = IconImage(2, 1, {0xFF0000FF, 0xFFFF0000}, {0, 0});
    const std::vector<uint8_t> file = WriteIcoFile(std::span(&image, 1));
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), int64_t(file.size()));
    stream.SetPosition(0);
    TIcon icon;
    icon.LoadFromStream(stream);
    TBitmap drawn;
    drawn.SetPixelFormat(pf24bit);
    // An icon is not a bitmap to copy, so it is drawn, and the bitmap takes its width from it.
    drawn.Assign(&icon);
    EXPECT_EQ(drawn.Width(), 2);
    EXPECT_EQ(drawn.Canvas()->Pixel(0, 0), TColor(kBlue));
    EXPECT_EQ(drawn.Canvas()->Pixel(1, 0), TColor(kRed));

    drawn.Assign(nullptr);
    EXPECT_TRUE(drawn.Empty());
}

TEST_F(BitmapTest, LoadsEmbeddedBitmapResources) {
    TBitmap picture;
    PaintKeyed(picture);
    TMemoryStream stream;
    picture.SaveToStream(stream);
    AddTestResource(u"BITMAP", u"GRAPHICS_TEST_KEYED", StreamBytes(stream));
    TBitmap bitmap;
    // Added in capitals and asked for in small letters: the name lookup ignores case.
    bitmap.LoadFromResourceName(nullptr, u"graphics_test_keyed");
    EXPECT_EQ(bitmap.Width(), 3);
    // Green at the bottom left shows that the rows did not come out upside down.
    EXPECT_EQ(bitmap.Canvas()->Pixel(0, 1), TColor(kGreen));
    EXPECT_THROW(bitmap.LoadFromResourceName(nullptr, u"NO_SUCH_BITMAP"), EResNotFound);
}

} // namespace
