// The alpha image list: its items (PNG and ICO file bytes) built into the
// system list, the 32-bit bitmaps it makes of them in their own and in other
// sizes, its drawing, its change handling, its copies and its stream, and
// the drawing of one state of a multi-state glyph from any image list.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/rtl/Filer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/PngPictures.h"
#include "platform/ui/graphics/Resample.h"
#include "platform/win/imagelist/ImageList.h"
#include "skins/AlphaImageList.h"
#include "skins/Bitmap32Blend.h"

namespace alpha_image_list_test {

using graphicstest::Bitmap32;
using graphicstest::PngFileOf;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;
using TPixelOf = std::function<uint32_t(int x, int y)>;

// Checks the list by pixel comparison: a picture is a function of x and y, encoded in memory to
// PNG or ICO bytes, put into an item by AddItem, and compared after its way through the list with
// a table computed from such functions. Typically a test sets the size, adds items, calls
// GenerateStdList and then reads with BitmapOf or draws on a bitmap. A pixel can come from the
// item's kept bytes or from the icon in the system list, and the two differ in how they show
// transparency, which many expectations rely on. TTestAlphaList fixes the system version and
// screen depth these rules depend on.
constexpr uint32_t kMagentaKey = 0x00FF00FF;
constexpr uint32_t kGrey = 0xFF808080;

// Rows run top down, so pixel (x, y) stands at y * width + x: at width 16, (3, 2) is entry 35. The
// encoders' input and the expected results share this order.
Px PixelTable(int width, int height, const TPixelOf& pixel) {
    Px out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(pixel(x, y));
    return out;
}

// A 32-bit picture: colours and alphas vary over it, pixels of alpha 0 are black.
uint32_t Picture32(int x, int y) {
    // The alpha wraps at 256: (1, 0) gives 16, (15, 15) gives 315 - 256 = 59. In a 16 by 16
    // picture it is 0 at (0, 0) alone, whose colour would otherwise be 0x000064.
    const uint32_t alpha = (x * 16 + y * 5) % 256;
    return alpha == 0 ? 0 : alpha << 24 | uint32_t(x * 15) << 16 | uint32_t(y * 15) << 8 | uint32_t(100 + x);
}
// A picture on magenta: a diagonal band of opaque colours.
uint32_t PictureOnMagenta(int x, int y) {
    // At (0, 0) this is 0xFF14C840, and no two band pixels of a 16 by 16 picture share a colour.
    // The top-left pixel lies in the band while the bottom-left one is magenta; the tests that key
    // by a corner depend on that difference.
    return std::abs(x - y) < 4 ? 0xFF000000 | uint32_t(20 + x * 10) << 16 | uint32_t(200 - y * 10) << 8 | 0x40
                               : 0xFFFF00FF;
}

// Encodes with the alpha channel; Png24File passes false and so loses the alpha of its pixels.
std::vector<uint8_t> Png32File(int width, int height, const TPixelOf& pixel) {
    return PngFileOf(width, height, PixelTable(width, height, pixel), true);
}
std::vector<uint8_t> Png24File(int width, int height, const TPixelOf& pixel) {
    return PngFileOf(width, height, PixelTable(width, height, pixel), false);
}

// Lowest byte first, as ICO files store numbers: 40 becomes 28 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }

// An ICO file of one image of 24 or 32 bits: 0xAARRGGBB pixels (rows top
// down, alpha kept only at 32 bits) and a mask set where Transparent says so.
std::vector<uint8_t> IcoFile(int width, int height, int bits, const TPixelOf& pixel,
                             const std::function<bool(int, int)>& transparent) {
    std::vector<uint8_t> image;
    // The image starts with a 40-byte bitmap header, whose first field is its own size.
    Put32(image, 40);
    Put32(image, uint32_t(width));
    // An icon's header counts the colour rows and the mask rows together, so a 16-pixel icon says
    // 32.
    Put32(image, uint32_t(height * 2));
    Put16(image, 1);
    Put16(image, uint16_t(bits));
    // Compression, image size, both resolutions and both palette counts; zero means uncompressed
    // and no palette.
    for (int i = 0; i < 6; ++i) Put32(image, 0);
    // Colour rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and
    // are stored in 16.
    const size_t colourStride = (size_t(width) * bits / 8 + 3) & ~size_t(3);
    // Bitmap rows are stored bottom up, so the last picture row is written first; the mask below
    // follows the same order.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixel(x, y);
            // Blue, green, red in the file, which is the low-to-high byte order of 0xAARRGGBB.
            row.insert(row.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
            if (bits == 32) row.push_back(uint8_t(p >> 24));
        }
        // Fills the row up to its stride with zero bytes.
        row.resize(colourStride);
        image.insert(image.end(), row.begin(), row.end());
    }
    // One bit a pixel, rounded up to 32 bits: 16 pixels take 4 bytes, 33 take 8.
    const size_t maskStride = ((size_t(width) + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride);
        // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in byte 1. A set
        // bit marks a transparent pixel.
        for (int x = 0; x < width; ++x)
            if (transparent(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    // The file header: a reserved zero, type 1 for icons, and one image.
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    // Each dimension has a single byte here, so the helper suits icons up to 256 pixels, 256 being
    // stored as 0. The two zeros after them are the colour count and a reserved byte.
    file.insert(file.end(), {uint8_t(width), uint8_t(height), 0, 0});
    Put16(file, 1);
    Put16(file, uint16_t(bits));
    Put32(file, uint32_t(image.size()));
    // Where the image begins: 6 bytes of file header plus the 16 bytes of its one directory entry.
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// The release and screen depth the list sees, chosen by the test.
class TTestAlphaList : public TsAlphaImageList {
public:
    // The defaults, version 6.1 with a 32-bit screen, keep a test clear of the special cases for
    // older releases and shallow screens unless it asks for them.
    explicit TTestAlphaList(uint32_t major = 6, uint32_t minor = 1, int screenBits = 32)
        : TsAlphaImageList(nullptr), major_(major), minor_(minor), screenBits_(screenBits) {}
    using TsAlphaImageList::Loaded;

protected:
    // The overrides answer from the constructor's values, so the outcome does not depend on the
    // machine running the tests.
    TWindowsVersionRecord HostVersion() const override {
        TWindowsVersionRecord version;
        version.MajorVersion = major_;
        version.MinorVersion = minor_;
        return version;
    }
    int ScreenBitsPerPixel() const override { return screenBits_; }

private:
    uint32_t major_, minor_;
    int screenBits_;
};

// Puts the file's bytes into a new item as they are. The system list does not get the image from
// this; that takes GenerateStdList, AfterConstruction or Loaded afterwards.
void AddItem(TsAlphaImageList& list, const std::vector<uint8_t>& file, TsImageFormat format = ifPNG) {
    TsImgListItem* item = list.Items()->Add();
    item->SetImageFormat(format);
    item->ImgData.Clear();
    item->ImgData.Write(file.data(), int64_t(file.size()));
}

// Where the list makes no bitmap the table comes back empty, so a comparison with a picture fails
// instead of reading through null.
Px BitmapOf(TsAlphaImageList& list, int index, int width, int height) {
    const std::unique_ptr<TBitmap> bitmap = list.CreateBitmap32(index, width, height);
    if (!bitmap) return {};
    EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(bitmap->Width(), width);
    EXPECT_EQ(bitmap->Height(), height);
    return Pixels(*bitmap);
}

// DrawGlyph32 of an untinted, untransparent pixel: each colour moves toward
// the source by its alpha / 256, the alpha becomes the larger of the two.
uint32_t Glyph(uint32_t d, uint32_t s) {
    const int sa = int(s >> 24);
    uint32_t out = std::max(d >> 24, s >> 24) << 24;
    for (int c = 0; c < 3; ++c) {
        const int dc = int(d >> (8 * c) & 0xFF), sc = int(s >> (8 * c) & 0xFF);
        // The shift rounds down, so an opaque source is not always reached: white over black gives
        // 255 * 255 >> 8 = 254, while black over white does arrive at 0. For 0x80FF4020 over
        // 0xFF000000 the result is 0xFF7F2010.
        out |= uint32_t(uint8_t(dc + (((sc - dc) * sa) >> 8))) << (8 * c);
    }
    return out;
}

// --- Building the system list ---------------------------------------------------

TEST(AlphaImageList, ItemsBecomeImagesInTheirOwnFormats) {
    // A 24-bit ICO whose colour has no alpha; its bottom-left colour is its background.
    const auto icoBackground = [](int x, int y) { return x < 8 && y < 8 ? 0x00C03020u : 0x00102030u; };
    // The diagonal has alpha 0 and black, and the icon's mask is set on the same pixels, so colour
    // data and mask agree about what is transparent.
    const auto icoAlpha = [](int x, int y) { return x == y ? 0u : 0xFF000000u | uint32_t(x * 16) << 8 | 0x50; };
    struct TCase {
        const char* name;
        std::vector<uint8_t> file;
        TsImageFormat format;
        int origWidth, origHeight;
        TPixelOf expected; // CreateBitmap32 in the list's size
    };
    const TCase cases[] = {
        {"32-bit PNG keeps its alpha", Png32File(16, 16, Picture32), ifPNG, 16, 16, Picture32},
        {"24-bit PNG: magenta is the transparent key", Png24File(16, 16, PictureOnMagenta), ifPNG, 16, 16,
         [](int x, int y) { return PictureOnMagenta(x, y) == 0xFFFF00FF ? kMagentaKey : PictureOnMagenta(x, y); }},
        {"1x1 PNG stretched over the whole image", Png32File(1, 1, [](int, int) { return 0xC0336699u; }), ifPNG, 1,
         1, [](int, int) { return 0xC0336699u; }},
        {"32-bit ICO through the system list", IcoFile(16, 16, 32, icoAlpha, [](int x, int y) { return x == y; }),
         ifICO, 16, 16, icoAlpha},
        {"24-bit ICO keeps its colours without alpha",
         IcoFile(16, 16, 24, icoBackground, [](int, int) { return false; }), ifICO, 16, 16, icoBackground},
    };
    // One list takes the whole table, so building an item must not disturb its neighbours of
    // another format.
    TTestAlphaList list;
    list.SetSize(16, 16);
    for (const TCase& c : cases) AddItem(list, c.file, c.format);
    list.GenerateStdList();
    // Has to hold before the loop, which uses the row number of the table as the index in the
    // list.
    ASSERT_EQ(list.Count(), int(std::size(cases)));
    EXPECT_TRUE(list.StdListIsGenerated);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // The item remembers the size of its file, 1 by 1 for the stretched PNG, although its
        // image in the list is 16 by 16.
        EXPECT_EQ(list.Items()->Items(i)->OrigWidth, c.origWidth);
        EXPECT_EQ(list.Items()->Items(i)->OrigHeight, c.origHeight);
        EXPECT_EQ(BitmapOf(list, i, 16, 16), PixelTable(16, 16, c.expected));
    }
}

TEST(AlphaImageList, RequestsOutsideTheListGiveNothing) {
    TTestAlphaList list;
    list.SetSize(16, 16);
    AddItem(list, Png32File(16, 16, Picture32));
    list.GenerateStdList();
    // With one image, indexes -1 and 1 lie just outside on either side; the other two rows have a
    // valid index and a size that is zero or negative.
    const struct {
        int index, width, height;
    } cases[] = {{-1, 16, 16}, {1, 16, 16}, {0, 0, 16}, {0, 16, -3}};
    for (const auto& c : cases) EXPECT_EQ(list.CreateBitmap32(c.index, c.width, c.height), nullptr) << c.index;
    TsAlphaImageList unbuilt(nullptr);
    // Takes the system list away, so the request and the build below meet a list without a handle.
    unbuilt.SetHandle(nullptr);
    EXPECT_EQ(unbuilt.CreateBitmap32(0, 16, 16), nullptr);
    unbuilt.GenerateStdList(); // without a system list: nothing
    EXPECT_FALSE(unbuilt.HandleAllocated());
}

TEST(AlphaImageList, GeneratedOnceAfterConstructionOrLoading) {
    // After construction without items nothing is generated yet; items added
    // then are built by AfterConstruction, and neither it nor Loaded builds again.
    TTestAlphaList list;
    list.SetSize(16, 16);
    EXPECT_TRUE(list.HandleAllocated());
    EXPECT_FALSE(list.StdListIsGenerated);
    AddItem(list, Png32File(16, 16, Picture32));
    list.AfterConstruction();
    EXPECT_TRUE(list.StdListIsGenerated);
    EXPECT_EQ(list.Count(), 1);
    // Left unbuilt on purpose: if either call below generated again, the count would become 2.
    AddItem(list, Png24File(16, 16, PictureOnMagenta));
    list.AfterConstruction();
    list.Loaded();
    EXPECT_EQ(list.Count(), 1);

    // A list that never generated does so on Loaded, even without items.
    TTestAlphaList loading;
    loading.SetSize(16, 16);
    AddItem(loading, Png32File(16, 16, Picture32));
    AddItem(loading, Png24File(16, 16, PictureOnMagenta));
    loading.Loaded();
    EXPECT_TRUE(loading.StdListIsGenerated);
    EXPECT_EQ(loading.Count(), 2);
    TTestAlphaList empty;
    empty.Loaded();
    // The flag tells that a build has run, not that it produced images.
    EXPECT_TRUE(empty.StdListIsGenerated);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(AlphaImageList, FiveStripsGiveFiveImagesInOrder) {
    const auto strip = [](int n) {
        // The strip number is captured by value because the returned function outlives this call.
        // Red carries the strip (strip 3 has 120), green the column, and blue the 16-pixel section
        // and the row, so swapped strips or shifted sections would show.
        return [n](int x, int y) {
            return 0xFF000000u | uint32_t(40 * n) << 16 | uint32_t(x * 5) << 8 | uint32_t(x / 16 * 100 + y);
        };
    };
    TTestAlphaList list;
    list.SetSize(48, 16);
    for (int n = 0; n < 5; ++n) AddItem(list, Png32File(48, 16, strip(n)));
    list.GenerateStdList();
    ASSERT_EQ(list.Count(), 5);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(BitmapOf(list, n, 48, 16), PixelTable(48, 16, strip(n))) << n;
}

// --- Kept data, dropped data and the cache --------------------------------------

TEST(AlphaImageList, DroppedItemsLeaveTheIconsOfTheRelease) {
    // What an alpha icon is expected to hold: the band unchanged, and 0 where the picture was
    // magenta.
    const auto opaqueOrBlack = [](int x, int y) {
        return PictureOnMagenta(x, y) == 0xFFFF00FF ? 0u : PictureOnMagenta(x, y);
    };
    // The key is the top-left colour, which occurs at (0, 0) alone, so just that pixel turns
    // black. Magenta stays as 0x00FF00FF, and the band loses its alpha byte.
    const auto maskIcon = [](int x, int y) {
        return PictureOnMagenta(x, y) == PictureOnMagenta(0, 0) ? 0u : PictureOnMagenta(x, y) & 0x00FFFFFF;
    };
    struct TCase {
        const char* name;
        uint32_t major, minor;
        int screenBits;
        std::vector<uint8_t> file;
        TPixelOf expected;
    };
    // In the last row the corner rule works on the masked icon's result: magenta, the bottom-left
    // colour, stays at alpha 0, and everything else becomes opaque, including (0, 0), which ends
    // as 0xFF000000.
    const TCase cases[] = {
        {"32-bit picture, alpha icon", 6, 1, 32, Png32File(16, 16, Picture32), Picture32},
        // Alpha icons from XP on: magenta is transparent, black with alpha 0.
        {"24-bit picture, alpha icon", 5, 1, 32, Png24File(16, 16, PictureOnMagenta), opaqueOrBlack},
        // Before XP a 24-bit picture becomes a masked icon without alpha,
        // keyed by its top-left pixel (black there); magenta is a colour then.
        {"24-bit picture, masked icon", 5, 0, 32, Png24File(16, 16, PictureOnMagenta), maskIcon},
        // ...which on a screen of fewer bits gets alpha from its bottom-left pixel, magenta.
        {"24-bit picture, masked icon, 16-bit screen", 5, 0, 16, Png24File(16, 16, PictureOnMagenta),
         [&](int x, int y) { return maskIcon(x, y) == kMagentaKey ? kMagentaKey : maskIcon(x, y) | 0xFF000000; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestAlphaList list(c.major, c.minor, c.screenBits);
        // Set before the build, since it is during GenerateStdList that the items are dropped.
        list.DoubleData = false;
        list.SetSize(16, 16);
        AddItem(list, c.file);
        list.GenerateStdList();
        // With no items left, the bitmap compared below must come from the system list's icon.
        EXPECT_EQ(list.Items()->Count(), 0);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, c.expected));
    }
}

TEST(AlphaImageList, DesignModeKeepsTheItems) {
    // Whatever DoubleData says, a list being designed keeps its items and
    // draws from them (the magenta key, where the icon has black).
    TTestAlphaList list;
    // Must be in force when the list is generated, because that is when the items would go.
    list.SetDesigning(true);
    list.DoubleData = false;
    list.SetSize(16, 16);
    AddItem(list, Png24File(16, 16, PictureOnMagenta));
    list.GenerateStdList();
    EXPECT_EQ(list.Items()->Count(), 1);
    EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, [](int x, int y) {
                  return PictureOnMagenta(x, y) == 0xFFFF00FF ? kMagentaKey : PictureOnMagenta(x, y);
              }));
}

TEST(AlphaImageList, IconsWithoutAlphaAreKeyedByTheirCornerBeforeVistaOnShallowScreens) {
    // The bottom-left pixel (0, 15) has the sum 15, a multiple of 3, so the key is 0x00102030 and
    // about a third of the picture shares it.
    const auto picture = [](int x, int y) { return (x + y) % 3 == 0 ? 0x00102030u : 0x00A0B0C0u + uint32_t(x); };
    const auto keyed = [&](int x, int y) {
        return picture(x, y) == picture(0, 15) ? picture(x, y) : picture(x, y) | 0xFF000000;
    };
    const struct {
        uint32_t major;
        int screenBits;
        bool keyedExpected;
    } cases[] = {{5, 16, true}, {5, 32, false}, {6, 16, false}};
    // The second and third rows change one condition each from the first: a deep screen, or
    // version 6, is enough to leave the colours without alpha.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.major << ", " << c.screenBits << " bits");
        TTestAlphaList list(c.major, 1, c.screenBits);
        list.SetSize(16, 16);
        AddItem(list, IcoFile(16, 16, 24, picture, [](int, int) { return false; }), ifICO);
        list.GenerateStdList();
        // The conversion to TPixelOf gives both branches a common type; two lambdas have none.
        EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, c.keyedExpected ? TPixelOf(keyed) : picture));
    }
}

TEST(AlphaImageList, OtherSizesAreResampledAndCached) {
    const std::vector<uint8_t> file = Png32File(16, 16, Picture32);
    TTestAlphaList list;
    list.SetSize(16, 16);
    AddItem(list, file);
    list.GenerateStdList();
    TsImgListItem* item = list.Items()->Items(0);

    auto png = graphicstest::DecodePng(file);
    TBitmap mitchell;
    // The expectation comes from the same resampling function, so this checks that the list passes
    // the right picture and size, not the filter's arithmetic.
    ResampleBitmap(png.get(), &mitchell, 8, 6, 12);
    const Px resampled = Pixels(mitchell);
    EXPECT_EQ(BitmapOf(list, 0, 8, 12), resampled);
    // The request just made has filled the item's cache; without it the next line would read
    // through null.
    ASSERT_TRUE(item->CacheBmp);
    EXPECT_EQ(Pixels(*item->CacheBmp), resampled);

    // The same size again comes from the cache, whatever the data now holds.
    const std::vector<uint8_t> other = Png32File(16, 16, [](int, int) { return 0xFF0000FFu; });
    // Swaps the data for plain blue behind the cache's back, so a fresh decode could not be
    // mistaken for the cached picture.
    item->ImgData.Clear();
    item->ImgData.Write(other.data(), int64_t(other.size()));
    const std::unique_ptr<TBitmap> again = list.CreateBitmap32(0, 8, 12);
    ASSERT_TRUE(again);
    // The caller receives a bitmap of its own, separate from the one the item keeps.
    EXPECT_NE(again.get(), item->CacheBmp.get());
    EXPECT_EQ(Pixels(*again), resampled);
    // Another size drops the cache and decodes the data afresh.
    EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, [](int, int) { return 0xFF0000FFu; }));
    // The item holds one cached bitmap, now replaced by that of the latest size.
    EXPECT_EQ(item->CacheBmp->Width(), 16);
}

TEST(AlphaImageList, SmallPicturesAreStretchedPixelByPixel) {
    // Too small for the resampling filter: each pixel takes the picture's
    // pixel under its centre.
    const auto picture = [](int x, int y) { return 0xFF000000u | uint32_t(x + 1) << 16 | uint32_t(y + 1); };
    // The sizes asked for differ from the list's 16 by 16, and the integer division picks the
    // source pixel: from 3 to 6 columns, targets 0 and 1 take column 0, 2 and 3 take column 1, 4
    // and 5 take column 2.
    const struct {
        int width, height, toWidth, toHeight;
    } cases[] = {{1, 1, 5, 3}, {3, 1, 6, 2}, {1, 2, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        TTestAlphaList list;
        list.SetSize(16, 16);
        AddItem(list, Png32File(c.width, c.height, picture));
        list.GenerateStdList();
        EXPECT_EQ(BitmapOf(list, 0, c.toWidth, c.toHeight), PixelTable(c.toWidth, c.toHeight, [&](int x, int y) {
                      return picture(x * c.width / c.toWidth, y * c.height / c.toHeight);
                  }));
    }
}

TEST(AlphaImageList, ItemsWithoutDataFallBackToTheSystemIcon) {
    // The item itself gives the magenta key, the system icon black with alpha 0.
    const struct {
        const char* name;
        bool emptied;
        uint32_t expectedKey;
    } cases[] = {{"item data", false, kMagentaKey}, {"empty item", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTestAlphaList list;
        list.SetSize(16, 16);
        AddItem(list, Png24File(16, 16, PictureOnMagenta));
        list.GenerateStdList();
        // Emptied after the build, so the item is still counted but has no bytes, while the system
        // list already holds its image.
        if (c.emptied) list.Items()->Items(0)->ImgData.Clear();
        EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, [&](int x, int y) {
                      return PictureOnMagenta(x, y) == 0xFFFF00FF ? c.expectedKey : PictureOnMagenta(x, y);
                  }));
    }
}

TEST(AlphaImageList, MakeAlphaFromCorner) {
    // Pixels are listed top row first, so the third is the bottom-left one. In the first case it
    // shares its colour with the top-left pixel, and both stay at alpha 0. In the second a single
    // alpha of 1 keeps the whole bitmap from being changed.
    const struct {
        const char* name;
        Px pixels, expected;
    } cases[] = {
        {"no alpha: keyed by the bottom-left colour", {0x00112233, 0x00445566, 0x00112233, 0x00FF00FF},
         {0x00112233, 0xFF445566, 0x00112233, 0xFFFF00FF}},
        {"some alpha: left as it is", {0x00112233, 0x01445566, 0x00FF00FF, 0x00112233},
         {0x00112233, 0x01445566, 0x00FF00FF, 0x00112233}},
    };
    for (const auto& c : cases) {
        auto bitmap = Bitmap32(2, 2, c.pixels);
        MakeAlphaFromCorner(bitmap.get());
        EXPECT_EQ(Pixels(*bitmap), c.expected) << c.name;
    }
    // Null is accepted; the call just has to return.
    MakeAlphaFromCorner(nullptr);
}

// --- Drawing and changes --------------------------------------------------------

TEST(AlphaImageList, DrawingBlendsByAlphaAndLeavesTheKeyOut) {
    // A checkerboard of half-transparent and opaque pixels, so both kinds of blending occur next
    // to each other.
    const auto half = [](int x, int y) { return (x + y) % 2 ? 0x80FF4020u : 0xFF2040C0u; };
    const auto canvasPixel = [](int x, int y) { return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 8); };
    struct TCase {
        const char* name;
        std::vector<uint8_t> file;
        TsImageFormat format;
        TPixelOf image; // what is drawn over the canvas; 0: left as it is
    };
    const TCase cases[] = {
        {"32-bit PNG", Png32File(16, 16, half), ifPNG, half},
        {"24-bit PNG on magenta", Png24File(16, 16, PictureOnMagenta), ifPNG,
         [](int x, int y) { return PictureOnMagenta(x, y) == 0xFFFF00FF ? 0u : PictureOnMagenta(x, y); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestAlphaList list;
        list.SetSize(16, 16);
        AddItem(list, c.file, c.format);
        list.GenerateStdList();
        // Larger than the image, which lands on columns 3 to 18 and rows 2 to 17. The strip left
        // of it, the two rows above and the last column must keep the canvas pattern.
        auto target = Bitmap32(20, 18, PixelTable(20, 18, canvasPixel));
        list.Draw(target->Canvas(), 3, 2, 0);
        EXPECT_EQ(Pixels(*target), PixelTable(20, 18, [&](int x, int y) {
                      const bool inside = x >= 3 && x < 19 && y >= 2 && y < 18;
                      const uint32_t s = inside ? c.image(x - 3, y - 2) : 0;
                      // At (3, 2) the opaque 0xFF2040C0 over 0xFF180010 gives 0xFF1F3FBF, one
                      // short in each colour because of the rounding in Glyph. A source of 0
                      // leaves the canvas pixel.
                      return s ? Glyph(canvasPixel(x, y), s) : canvasPixel(x, y);
                  }));
    }
}

TEST(AlphaImageList, DrawingAnIconItemUsesTheIcon) {
    const auto opaque = [](int x, int y) { return x < 4 ? 0u : 0xFF000000u | uint32_t(x * 12) << 8 | uint32_t(y); };
    TTestAlphaList list;
    list.SetSize(16, 16);
    AddItem(list, IcoFile(16, 16, 32, opaque, [](int x, int) { return x < 4; }), ifICO);
    list.GenerateStdList();
    // A single value fills the whole bitmap.
    auto target = Bitmap32(16, 16, {kGrey});
    list.Draw(target->Canvas(), 0, 0, 0);
    // The colours arrive exactly, without the rounding loss of the blended PNG items, and the
    // masked columns 0 to 3 keep the grey.
    EXPECT_EQ(Pixels(*target), PixelTable(16, 16, [&](int x, int y) { return x < 4 ? kGrey : opaque(x, y); }));
    list.Draw(target->Canvas(), 0, 0, -1); // nothing, no failure
}

TEST(AlphaImageList, ChangesGiveAlphaToImagesWithoutIt) {
    // A list that dropped its items: a 24-bit image added later gets alpha
    // 255 except where it is magenta, unless the list is rebuilding itself.
    const auto added = [](int x, int y) { return (x * y) % 5 == 0 ? 0x00FF00FFu : 0x00305070u + uint32_t(x); };
    for (const bool changing : {false, true}) {
        SCOPED_TRACE(changing ? "while changing" : "after a change");
        TTestAlphaList list;
        // Without kept items, the bitmaps read below come from the system list, where the added
        // image has no item to match it.
        list.DoubleData = false;
        list.SetSize(16, 16);
        AddItem(list, Png32File(16, 16, Picture32));
        list.GenerateStdList();
        auto bitmap = Bitmap32(16, 16, PixelTable(16, 16, added));
        // At 24 bits the bitmap brings no alpha of its own, which is the case the change handling
        // is for.
        bitmap->SetPixelFormat(pf24bit);
        // Marks the list as changing while the image is added, so the handling that would give it
        // alpha stays out.
        if (changing) list.AcBeginUpdate();
        ASSERT_EQ(list.Add(bitmap.get(), nullptr), 1);
        list.AcEndUpdate(false);
        // The image that already had alpha must come through the change untouched in both passes.
        EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, Picture32));
        EXPECT_EQ(BitmapOf(list, 1, 16, 16), PixelTable(16, 16, [&](int x, int y) {
                      // After a plain change 0x00305071 becomes 0xFF305071 and magenta stays
                      // 0x00FF00FF; while changing, both stay as added.
                      return changing || added(x, y) == 0x00FF00FF ? added(x, y) : added(x, y) | 0xFF000000;
                  }));
    }
}

TEST(AlphaImageList, LostImagesAreRebuiltFromKeptItems) {
    int changes = 0;
    TTestAlphaList list;
    list.SetSize(16, 16);
    AddItem(list, Png32File(16, 16, Picture32));
    AddItem(list, Png24File(16, 16, PictureOnMagenta));
    list.GenerateStdList();
    // Attached after the first build, so the counter sees what the resize causes and nothing
    // earlier.
    list.OnChange = [&](TObject*) { ++changes; };
    list.SetSize(8, 8); // a new size empties the system list
    EXPECT_EQ(list.Count(), 2);
    // One notification for the whole rebuild, not one for each image put back.
    EXPECT_EQ(changes, 1);
    // Read at 16 by 16 from a list of 8 by 8: the full picture returns because it is decoded from
    // the item's data, not enlarged from the small icon.
    EXPECT_EQ(BitmapOf(list, 0, 16, 16), PixelTable(16, 16, Picture32));
}

// --- Copies, colours and the stream ---------------------------------------------

TEST(AlphaImageList, AssignCopiesImagesAndProperties) {
    struct TCase {
        const char* name;
        bool sourceKeeps, destKeeps;
        int destItems;
    };
    // Items are copied when both lists keep them; in the other rows the copy has no items, yet
    // still gets both images.
    const TCase cases[] = {
        {"items to items", true, true, 2},
        {"items to icons", true, false, 0},
        {"icons to a list keeping items", false, true, 0},
        {"icons to icons", false, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestAlphaList source;
        source.DoubleData = c.sourceKeeps;
        source.SetSize(16, 16);
        source.SetDrawingStyle(dsFocus);
        source.SetBlendColor(clRed);
        source.SetMasked(false);
        AddItem(source, Png32File(16, 16, Picture32));
        AddItem(source, Png32File(16, 16, [](int x, int) { return 0xFF000000u | uint32_t(x); }));
        source.GenerateStdList();

        TTestAlphaList dest;
        dest.DoubleData = c.destKeeps;
        // A size unlike the source's in both directions, so the checks below show that Assign took
        // it over.
        dest.SetSize(24, 8);
        dest.Assign(&source);
        EXPECT_EQ(dest.Width(), 16);
        EXPECT_EQ(dest.Height(), 16);
        EXPECT_EQ(dest.DrawingStyle(), dsFocus);
        EXPECT_EQ(dest.BlendColor(), clRed);
        EXPECT_FALSE(dest.Masked());
        // The copy must not be left in its changing state, or images added later would miss their
        // alpha.
        EXPECT_FALSE(dest.AcChanging);
        EXPECT_EQ(dest.Items()->Count(), c.destItems);
        ASSERT_EQ(dest.Count(), 2);
        EXPECT_EQ(BitmapOf(dest, 0, 16, 16), PixelTable(16, 16, Picture32));
        EXPECT_EQ(BitmapOf(dest, 1, 16, 16), PixelTable(16, 16, [](int x, int) { return 0xFF000000u | uint32_t(x); }));
    }
}

TEST(AlphaImageList, BackgroundColourOfACopy) {
    // The two special list colours come back as their named counterparts, and a plain colour value
    // passes unchanged.
    const struct {
        COLORREF listColour;
        TColor expected;
    } cases[] = {{CLR_NONE, clNone}, {CLR_DEFAULT, clDefault}, {0x00030201, 0x00030201}};
    for (const auto& c : cases) {
        TTestAlphaList source;
        AddItem(source, Png32File(16, 16, Picture32));
        source.GenerateStdList();
        // Set on the system list itself, past the source's property, so the copy has to take the
        // colour from the handle.
        ImageList_SetBkColor(source.Handle(), c.listColour);
        TTestAlphaList dest;
        dest.Assign(&source);
        EXPECT_EQ(dest.BkColor(), c.expected) << std::hex << c.listColour;
    }
    TTestAlphaList list;
    list.SetBkColor(clBlue);
    EXPECT_EQ(list.BkColor(), clBlue);
    // The property reports the colour as it was given; the system list holds it converted to RGB.
    EXPECT_EQ(ImageList_GetBkColor(list.Handle()), ColorToRGB(clBlue));
}

TEST(AlphaImageList, AssigningNothingDropsTheSystemList) {
    TTestAlphaList list;
    AddItem(list, Png32File(16, 16, Picture32));
    list.GenerateStdList();
    list.Assign(nullptr);
    EXPECT_FALSE(list.HandleAllocated());
    // Without a system list even index 0, valid a moment ago, gives nothing.
    EXPECT_EQ(list.CreateBitmap32(0, 16, 16), nullptr);
}

TEST(AlphaImageList, ItemsTravelThroughTheComponentStream) {
    const std::vector<uint8_t> png = Png24File(16, 16, PictureOnMagenta);
    const std::vector<uint8_t> ico =
        IcoFile(16, 16, 32, [](int x, int y) { return 0xFF000000u | uint32_t(x + y); }, [](int, int) { return false; });
    TTestAlphaList written;
    written.SetName(u"Glyphs");
    written.SetSize(16, 16);
    written.SetBkColor(clYellow);
    AddItem(written, png);
    AddItem(written, ico, ifICO);
    written.GenerateStdList();
    TMemoryStream stream;
    WriteComponent(stream, &written);

    // Writing leaves the position at the end, so reading must start over from 0.
    stream.SetPosition(0);
    TTestAlphaList read;
    ReadComponent(stream, &read);
    EXPECT_EQ(read.Name(), u"Glyphs");
    EXPECT_EQ(read.BkColor(), clYellow);
    ASSERT_EQ(read.Items()->Count(), 2);
    const auto bytes = [](TsImgListItem* item) {
        const auto* data = static_cast<const uint8_t*>(item->ImgData.Memory());
        return std::vector<uint8_t>(data, data + item->ImgData.Size());
    };
    // The files come back byte for byte: the stream carries them as they were added, without
    // encoding them again.
    EXPECT_EQ(bytes(read.Items()->Items(0)), png);
    EXPECT_EQ(bytes(read.Items()->Items(1)), ico);
    EXPECT_EQ(read.Items()->Items(1)->ImageFormat(), ifICO);
    // Loaded built the system list from the items read.
    EXPECT_TRUE(read.StdListIsGenerated);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(BitmapOf(read, 0, 16, 16), BitmapOf(written, 0, 16, 16));
    EXPECT_EQ(BitmapOf(read, 1, 16, 16), BitmapOf(written, 1, 16, 16));
}

// --- Glyph states ---------------------------------------------------------------

TEST(AlphaImageList, DrawImageListGlyphDrawsOneState) {
    // Three states of 2x2 side by side, opaque: state n has red 0x40 * (n + 1).
    const auto states = [](int x, int y) { return 0xFF000000u | uint32_t(0x40 * (x / 2 + 1)) << 16 | uint32_t(x * 4 + y); };
    const auto below = [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(0x80 + y); };
    TTestAlphaList alphaList;
    alphaList.SetSize(6, 2);
    AddItem(alphaList, Png32File(6, 2, states));
    alphaList.GenerateStdList();
    TImageList plainList(nullptr, 6, 2);
    plainList.Add(Bitmap32(6, 2, PixelTable(6, 2, states)).get(), nullptr);

    struct TCase {
        const char* name;
        TCustomImageList* list;
        int numGlyphs, state;
        TSize size;
        int firstColumn, columns; // of the image drawn at (1, 1)
    };
    // A state outside the range is clamped: 5 becomes the last state, 2, whose columns start at 2
    // * 2 = 4, and -2 becomes 0. With a glyph count of 0 or -1 the state is ignored and the full 6
    // by 2 image is drawn.
    const TCase cases[] = {
        {"state 5 of 3: the third", &alphaList, 3, 5, {2, 2}, 4, 2},
        {"no glyph count: the whole image", &alphaList, 0, 0, {6, 2}, 0, 6},
        {"negative state: the first", &alphaList, 3, -2, {2, 2}, 0, 2},
        {"plain list, second state", &plainList, 3, 1, {2, 2}, 2, 2},
        {"plain list, whole image", &plainList, -1, 4, {6, 2}, 0, 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Bitmap32(8, 4, PixelTable(8, 4, below));
        // Starts with values no glyph can have, so the check below proves that the call filled it
        // in.
        TSize size{-1, -1};
        DrawImageListGlyph(c.list, target.get(), 1, size, false, c.numGlyphs, c.state, kNoTint, 0, 0, 1);
        EXPECT_EQ(size, c.size);
        // The alpha list blends, and so loses a little to rounding even for opaque pixels; the
        // plain list's pixels arrive exactly.
        const bool blended = c.list == &alphaList;
        EXPECT_EQ(Pixels(*target), PixelTable(8, 4, [&](int x, int y) {
                      if (x < 1 || x >= 1 + c.columns || y < 1 || y >= 3) return below(x, y);
                      // The target pixel (1, 1) shows the state's first pixel, hence the shift by
                      // one both ways.
                      const uint32_t s = states(c.firstColumn + x - 1, y - 1);
                      return blended ? Glyph(below(x, y), s) : s;
                  }));
    }

    TBitmap empty;
    TSize size{-1, -1};
    // A target without pixels ends the call before the size is set.
    DrawImageListGlyph(&alphaList, &empty, 0, size, false, 3, 0, kNoTint, 0, 0, 0);
    EXPECT_EQ(size, (TSize{-1, -1}));
    TImageList noHandle(nullptr, 6, 2);
    auto target = Bitmap32(8, 4, {kGrey});
    DrawImageListGlyph(&noHandle, target.get(), 0, size, false, 3, 0, kNoTint, 0, 0, 0);
    // The 8 by 4 target keeps its grey in all 32 pixels.
    EXPECT_EQ(Pixels(*target), Px(32, kGrey));
}

} // namespace alpha_image_list_test
