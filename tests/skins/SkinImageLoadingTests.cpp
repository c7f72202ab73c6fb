// Loading a skin's images into its manager: the master bitmap, every image
// value syntax with its fields and defaults, the values skipped, strict fixed
// columns, PNG preparation by skin version, the corner test, JPEG patterns and
// textures, common sections, the form shadow templates, and skins whose
// numbers and rectangles are out of range. Skins are small folders (and the
// same files packed) written by the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "../FreshTestFolder.h"
#include "LayeredWindowsScope.h"
#include "SkinPacker.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/ui/graphics/JpegWriter.h"
#include "platform/ui/graphics/PngPictures.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinArchive.h"
#include "skins/SkinLoading.h"
#include "skins/SkinManager.h"

namespace {

namespace fs = std::filesystem;
using TBytes8 = std::vector<uint8_t>;

// Drives the skin manager's image loading with real files and checks the image records, bitmaps
// and shadow templates that come out. A test puts its files through the fixture, which keeps them
// both on disk and in memory, then loads an options text from the folder or from an archive built
// in memory. Several tests run the same expectations both ways, so the two sources are held to the
// same results. Loads within one test share one manager and one growing set of files, and a later
// load is expected to replace the images of the earlier one. Shadow tests go on after the load:
// the border index is stored by hand and the shadow check is called again after each change of
// state.
constexpr uint32_t kGrey = 0x808080;

// A BMP file of Width x Height pixels, 24-bit (0x00RRGGBB) or 32-bit
// (0xAARRGGBB), each Pixel(x, y).
template <class Pixel>
TBytes8 BmpFile(int width, int height, Pixel pixel, bool alpha = false) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(alpha ? pf32bit : pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The callback gets x and y from the top-left, because ScanLine(y) addresses rows by
            // their picture position whatever row order the saved file uses.
            const uint32_t p = pixel(x, y);
            uint8_t* at = row + x * (alpha ? 4 : 3);
            // Pixels are stored blue, green, red, so 0x123456 becomes the bytes 56 34 12. The
            // fourth byte is written for 32-bit bitmaps alone; in a 24-bit row it would overwrite
            // the blue of the next pixel.
            at[0] = uint8_t(p);
            at[1] = uint8_t(p >> 8);
            at[2] = uint8_t(p >> 16);
            if (alpha) at[3] = uint8_t(p >> 24);
        }
    }
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
    // The bytes are copied out because the stream and its memory end with this function.
    return TBytes8(bytes, bytes + stream.Size());
}

TBytes8 PlainBmp(int width, int height, uint32_t colour = kGrey) {
    return BmpFile(width, height, [colour](int, int) { return colour; });
}

// A 200 x 100 24-bit master bitmap, grey but for key pixels at Keys.
TBytes8 MasterWithKeys(const std::vector<std::pair<int, int>>& keys) {
    // The key pixels are pure magenta, 0xFF00FF, which loading turns into kKeyPixel. An empty list
    // gives a plain grey master, used where the corner test must find nothing.
    return BmpFile(200, 100, [&](int x, int y) {
        return std::find(keys.begin(), keys.end(), std::pair{x, y}) != keys.end() ? 0xFF00FFu : kGrey;
    });
}

TBytes8 PngFile(int width, int height, uint32_t pixel) {
    return graphicstest::PngFileOf(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), pixel));
}

TBytes8 JpegFile(int width, int height) {
    TJpegOptions options;
    options.width = width;
    options.height = height;
    return WriteJpeg(options);
}

// Valid for 32-bit bitmaps, since the row is indexed in steps of four bytes. Coordinates are not
// checked, so callers first assert the size or use a position they know to exist.
uint32_t PixelAt(TBitmap* bitmap, int x, int y) { return reinterpret_cast<uint32_t*>(bitmap->ScanLine(y))[x]; }

// Sets the start-up shadow images for one test.
class TStartupShadows {
public:
    // Ownership of both images moves into the two global pointers; either may be null to stand for
    // an image that was not supplied.
    TStartupShadows(std::unique_ptr<TBitmap> active, std::unique_ptr<TBitmap> inactive) {
        ShadowImageActive = std::move(active);
        ShadowImageInactive = std::move(inactive);
    }
    // Runs even when a failed ASSERT leaves the test early, so no later test sees these images.
    // The globals are emptied, not set back to earlier values, so two such scopes must not
    // overlap.
    ~TStartupShadows() {
        ShadowImageActive.reset();
        ShadowImageInactive.reset();
    }
};

// Takes a full 0xAARRGGBB value and stores it unchanged, alpha included, which lets the shadow
// tests compare templates pixel for pixel.
std::unique_ptr<TBitmap> Bitmap32(int width, int height, uint32_t pixel) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf32bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(bitmap->ScanLine(y))[x] = pixel;
    return bitmap;
}

class SkinImageLoading : public testing::Test {
protected:
    void SetUp() override {
        folder_ = FreshTestFolder("skin-images");
        manager_.SkinData->SkinPath = String::FromUtf8(folder_.string()) + u"/";
    }

    // A file of the skin folder, also packed by packed loads.
    void Put(const std::string& name, const TBytes8& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before a load opens it.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Putting a name again replaces its earlier bytes, so the archive holds one entry for it,
        // just as the folder holds one file. Names are compared with case, so two spellings would
        // be two entries.
        files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const auto& f) { return f.first == name; }),
                     files_.end());
        files_.emplace_back(name, bytes);
    }

    // Loads the masks and patterns of the options text from the folder, or
    // from an archive of the files put when Packed.
    void Load(const std::string& options, bool packed = false) {
        // Lives for both loading calls below and ends with this function, so what the tests
        // inspect afterwards has to be held by the manager.
        TSkinLoad load;
        TStringList lines;
        lines.SetText(String::FromUtf8(options));
        load.Options = std::make_unique<TMemIniFile>(u"", true);
        load.Options->SetStrings(lines);
        // The archive is rebuilt from the options text and the files put so far, in the order they
        // were put. It is read completely before the convertor is handed to the load.
        if (packed) {
            TSkinPacker packer;
            packer.Add("Options.dat", options);
            for (const auto& [name, bytes] : files_) packer.Add(name, bytes);
            auto convertor = std::make_unique<TacSkinConvertor>();
            convertor->SetPackedData(std::make_unique<TMemoryStream>(packer.Bytes()));
            ReadPackedSkin(convertor);
            load.Convertor = std::move(convertor);
        }
        manager_.LoadAllMasks(load);
        manager_.LoadAllPatterns(load);
    }

    // Options of a skin with the master bitmap "master.bmp" and one value.
    static std::string SkinWith(const std::string& value, const std::string& version = "7.5") {
        // The default version 7.5 lies past the limits of 7.4 for draw modes and 7.45 for PNG
        // images, so the special handling of older skins stays out of tests that don't ask for it.
        return "[GLOBALINFO]\nVERSION=" + version + "\nMASTERBITMAP=master.bmp\n[Button]\nMask=" + value + "\n";
    }

    // Throws when there is no mask, because front() of an empty vector is undefined and the
    // calling test would go on using it. With several masks the test fails but continues with the
    // first. The reference points into the manager's array, so fetch it again after each load.
    const TsMaskData& OnlyMask() {
        EXPECT_EQ(manager_.ma.size(), 1u);
        if (manager_.ma.empty()) throw std::runtime_error("no mask loaded");
        return manager_.ma.front();
    }

    // Loads a skin whose EXBORDER has the given value and brings the shadows up to date. The
    // default version 7.6 is one that keeps white transparent pixels; tests of older skins pass
    // their own.
    void ShowShadows(const std::string& exBorder, const std::string& version = "7.6") {
        Load("[GLOBALINFO]\nVERSION=" + version + "\nMASTERBITMAP=master.bmp\nEXBORDER=" + exBorder + "\n");
        // The two loading calls do not include the step that records the border's index, so it is
        // looked up here. It must be set before CheckShadows, which uses it to choose between the
        // skin's border and the start-up images.
        manager_.ConstData.ExBorder = manager_.GetMaskIndex(u"GLOBALINFO", u"EXBORDER");
        // A failed ASSERT returns from this helper alone; the calling test continues and may
        // report further failures.
        ASSERT_GE(manager_.ConstData.ExBorder, 0);
        manager_.SetExtendedBorders(true);
        manager_.CheckShadows();
    }

    fs::path folder_;
    // Name and content of the files put, in order of their last Put. Packed loads read from here
    // and not from the folder.
    std::vector<std::pair<std::string, TBytes8>> files_;
    // Declared before the manager, so it is set up earlier and ends later: the manager spends its
    // whole life under this setting. A test can nest another scope to change it for a while.
    const TLayeredWindowsScope layered_;
    TsSkinManager manager_{nullptr};
};

// --- The master bitmap --------------------------------------------------------------------

TEST_F(SkinImageLoading, A24BitMasterBecomes32BitWithItsKeyPixelsTransparent) {
    // Two pixels miss the key colour by one in a single channel, 0xFE00FF and 0xFF00FE. They must
    // come out opaque, which shows that the match is exact and has no tolerance.
    const TBytes8 master = BmpFile(4, 2, [](int x, int y) {
        const uint32_t pixels[2][4] = {{0xFF00FF, 0x123456, 0xFE00FF, 0xFFFFFF},
                                       {0x000000, 0xFF00FF, 0x00FF00, 0xFF00FE}};
        return pixels[y][x];
    });
    const uint32_t expected[2][4] = {{kKeyPixel, 0xFF123456, 0xFFFE00FF, 0xFFFFFFFF},
                                     {0xFF000000, kKeyPixel, 0xFF00FF00, 0xFFFF00FE}};
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "folder");
        Put("master.bmp", master);
        // The packed round spells the name in capitals because an archive lookup fails otherwise,
        // as the next test shows. The file itself is put in lower case both times.
        Load("[GLOBALINFO]\nVERSION=7.5\nMASTERBITMAP=" + std::string(packed ? "MASTER.BMP" : "master.bmp") + "\n",
             packed);
        TBitmap* bitmap = manager_.MasterBitmap.get();
        ASSERT_NE(bitmap, nullptr);
        ASSERT_EQ(bitmap->PixelFormat(), pf32bit);
        ASSERT_EQ(bitmap->Width(), 4);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(bitmap, x, y), expected[y][x]) << x << "," << y;
        EXPECT_TRUE(bitmap->Transparent());
        EXPECT_EQ(bitmap->TransparentColor(), kKeyColor);
        EXPECT_EQ(bitmap->HandleType(), bmDIB);
        EXPECT_DOUBLE_EQ(manager_.SkinData->Version, 7.5);
        EXPECT_TRUE(manager_.ma.empty()) << "the master bitmap's own key is no image value";
    }
}

TEST_F(SkinImageLoading, APackedMasterIsFoundOnlyByItsNameAsWrittenInCapitals) {
    Put("master.bmp", PlainBmp(8, 8));
    // The stored file is the same in both loads; what differs is the spelling in the options. A
    // master that isn't found is not an error but leaves an empty bitmap.
    Load(SkinWith("@0000 0000 0004 0004 1 0"), true); // written "master.bmp"
    EXPECT_TRUE(manager_.MasterBitmap->Empty());
    Load("[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\n", true);
    EXPECT_EQ(manager_.MasterBitmap->Width(), 8);
}

TEST_F(SkinImageLoading, AMissingMasterLeavesAnEmptyMasterAndTheValuesStillLoad) {
    Load(SkinWith("#MASK(0,0,90,60)(3,1,0,1)"));
    ASSERT_NE(manager_.MasterBitmap, nullptr);
    EXPECT_TRUE(manager_.MasterBitmap->Empty());
    // The margins are worked out from the value's own rectangle, so they need no master: 90 wide
    // in 3 images gives frames of 30, and a third of that is 10.
    EXPECT_EQ(OnlyMask().WL, 10);
}

// --- Value syntaxes -----------------------------------------------------------------------

struct TExpectedMask {
    TacImgType type;
    TRect r;
    // The order here is not that of the texts. In a value starting with ^ the draw mode stands
    // before the border width, so "3 1 4 0" means 3 images, mask type 1, draw mode 4 and border
    // width 0. In a # value the border width comes first, so "(3,1,0,1)" ends with draw mode 1.
    int imageCount, maskType, borderWidth, drawMode;
    // Left, top, right and bottom margins. Where a border gives none, they take the border width,
    // or failing that a third of one frame. The frame is the width over the image count by the
    // height over mask type plus one. For 90 x 60 with 3 images and mask type 2 that is 30 x 20,
    // giving 10 and 6 after integer division.
    int wl, wt, wr, wb;
};

struct TSyntaxCase {
    const char* what;
    const char* value;
    // Values starting with # and old-style file names store section and key in capitals; the other
    // forms keep them as written in the options.
    bool upperNames;
    // True for values that name a file, which carry their own bitmap. Values that point into the
    // master have a null one.
    bool ownBitmap;
    TExpectedMask mask;
};

// Own image files are 99 x 66: a ninth across is 11, a sixth down 11, a third 33 and 22.
const TSyntaxCase kSyntaxCases[] = {
    {"glyph in the master", "@0010 0020 0030 0040 3 1", false, false,
     {itisaGlyph, {10, 20, 30, 40}, 3, 1, 0, 0, 0, 0, 0, 0}},
    {"border in the master", "^0000 0000 0090 0060 0005 0006 0007 0008 3 1 4 0", false, false,
     {itisaBorder, {0, 0, 90, 60}, 3, 1, 0, 4, 5, 6, 7, 8}},
    {"border without margins takes its border width", "^0000 0000 0090 0060 0000 0000 0000 0000 3 1 0 2", false,
     false, {itisaBorder, {0, 0, 90, 60}, 3, 1, 2, 0, 2, 2, 2, 2}},
    {"border without margins or border width", "^0000 0000 0090 0060 0000 0000 0000 0000 3 1 0 0", false, false,
     {itisaBorder, {0, 0, 90, 60}, 3, 1, 0, 0, 10, 10, 10, 10}},
    {"border with one margin keeps the others 0", "^0000 0000 0090 0060 0000 0003 0000 0000 3 1 0 2", false, false,
     {itisaBorder, {0, 0, 90, 60}, 3, 1, 2, 0, 0, 3, 0, 0}},
    {"border of image count 0 divides as by 1", "^0000 0000 0090 0060 0000 0000 0000 0000 0 0 0 0", false, false,
     {itisaBorder, {0, 0, 90, 60}, 0, 0, 0, 0, 30, 20, 30, 20}},
    {"texture with a mask type", "~0000 0000 0040 0040 02 1", false, false,
     {itisaTexture, {0, 0, 40, 40}, 1, 1, 0, 2, 0, 0, 0, 0}},
    {"texture without a mask type", "~0005 0000 0040 0040 12", false, false,
     {itisaTexture, {5, 0, 40, 40}, 1, 0, 0, 12, 0, 0, 0, 0}},
    {"hash border", "#MASK(0,0,90,60)(3,1,0,1)", true, false,
     {itisaBorder, {0, 0, 90, 60}, 3, 1, 0, 1, 10, 10, 10, 10}},
    {"hash border with a border width", "#MASK(0,0,90,60)(3,1,4)", true, false,
     {itisaBorder, {0, 0, 90, 60}, 3, 1, 4, 1, 4, 4, 4, 4}},
    {"hash border without numbers", "#MASK(0,0,90,60)", true, false,
     {itisaBorder, {0, 0, 90, 60}, 1, 0, 0, 1, 30, 20, 30, 20}},
    {"hash border numbers below their range", "#MASK(0,0,90,60)(-2,-1,-3,0)", true, false,
     {itisaBorder, {0, 0, 90, 60}, 1, 0, 0, 0, 30, 20, 30, 20}},
    {"hash border of three rows", "#MASK(10,0,100,60)(3,2,0,4)", true, false,
     {itisaBorder, {10, 0, 100, 60}, 3, 2, 0, 4, 10, 6, 10, 6}},
    {"PNG file with a count and mask type", "!GLYPHS.PNG!3!1", false, true,
     {itisaBorder, {0, 0, 99, 66}, 3, 1, 0, 1, 11, 11, 11, 11}},
    {"BMP file with every word", "!STRIP.BMP!2!0!0!1!2!3!4!5", false, true,
     {itisaBorder, {0, 0, 99, 66}, 2, 0, 0, 5, 1, 2, 3, 4}},
    {"file with eight words keeps draw mode 1", "!STRIP.BMP!2!0!0!1!2!3!4", false, true,
     {itisaBorder, {0, 0, 99, 66}, 2, 0, 0, 1, 1, 2, 3, 4}},
    {"file image type above the last", "!GLYPHS.PNG!1!0!9", false, true,
     {itisaPngGlyph, {0, 0, 99, 66}, 1, 0, 0, 1, 33, 22, 33, 22}},
    {"file image type below 0", "!GLYPHS.PNG!1!0!-1", false, true,
     {itisaBorder, {0, 0, 99, 66}, 1, 0, 0, 1, 33, 22, 33, 22}},
    {"file words that are no integers", "!GLYPHS.PNG!x!1.5!2!a!b!c!d!e", false, true,
     {itisaGlyph, {0, 0, 99, 66}, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"file words separated by runs of separators", "!GLYPHS.PNG!!3!!1", false, true,
     {itisaBorder, {0, 0, 99, 66}, 3, 1, 0, 1, 11, 11, 11, 11}},
    {"file of image count 0 and mask type -1 divides as by 1 and 0", "!GLYPHS.PNG!0!-1", false, true,
     {itisaBorder, {0, 0, 99, 66}, 0, -1, 0, 1, 33, 22, 33, 22}},
    {"old-style BMP file", "old.bmp", true, true, {itisaBorder, {0, 0, 99, 66}, 3, 1, 0, 0, 11, 11, 11, 11}},
};

TEST_F(SkinImageLoading, EachValueSyntaxGivesItsFields) {
    Put("master.bmp", MasterWithKeys({}));
    // The files are put in lower case while the ! values spell them in capitals, so both the
    // folder and the archive have to match names regardless of the file's own spelling.
    Put("glyphs.png", PngFile(99, 66, 0xFF404040));
    Put("strip.bmp", PlainBmp(99, 66));
    Put("old.bmp", PlainBmp(99, 66));
    for (const bool packed : {false, true})
        for (const TSyntaxCase& c : kSyntaxCases) {
            SCOPED_TRACE(std::string(c.what) + (packed ? " (packed)" : ""));
            // The options name the master in lower case, so in the packed round it isn't found and
            // stays empty. Values that point into it must still give the same fields, so reading
            // them may not depend on the master's size.
            Load(SkinWith(c.value), packed);
            const TsMaskData& mask = OnlyMask();
            EXPECT_EQ(mask.ClassName, c.upperNames ? u"BUTTON" : u"Button");
            EXPECT_EQ(mask.PropertyName, c.upperNames ? u"MASK" : u"Mask");
            EXPECT_EQ(mask.ImgType, c.mask.type);
            EXPECT_EQ(mask.R, c.mask.r);
            EXPECT_EQ(mask.ImageCount, c.mask.imageCount);
            EXPECT_EQ(mask.MaskType, c.mask.maskType);
            EXPECT_EQ(mask.BorderWidth, c.mask.borderWidth);
            EXPECT_EQ(mask.DrawMode, c.mask.drawMode);
            EXPECT_EQ((std::vector<int>{mask.WL, mask.WT, mask.WR, mask.WB}),
                      (std::vector<int>{c.mask.wl, c.mask.wt, c.mask.wr, c.mask.wb}));
            EXPECT_EQ(mask.CornerType, 0);
            EXPECT_EQ(mask.Manager, &manager_);
            // Stops the test on a mismatch, so that a wrongly missing bitmap is reported as such
            // and not hidden by the check below.
            ASSERT_EQ(mask.Bmp != nullptr, c.ownBitmap);
            if (mask.Bmp) {
                EXPECT_EQ(mask.Bmp->PixelFormat(), pf32bit);
                // The last pixel of a 99 x 66 image, so the alpha has to be set right to the end,
                // including for BMP files that came with 24 bits.
                EXPECT_EQ(PixelAt(mask.Bmp, 98, 65) >> 24, 0xFFu) << "opaque pixels";
            }
        }
}

TEST_F(SkinImageLoading, ValuesThatNameNoUsableImageAreSkipped) {
    Put("master.bmp", MasterWithKeys({}));
    Put("glyphs.png", PngFile(9, 6, 0xFF404040));
    // Files of zero length are passed over like missing ones. Damaged files that do have content
    // make the load throw instead, as a later test checks.
    Put("EMPTY.BMP", {});
    Put("empty.png", {});
    const char* const kValues[] = {
        "!glyphs.png!3!1",   // the extension must be written in capitals
        "!glyphs.Png!3!1",
        "!GLYPHS.GIF!1!0",
        "!MISSING.PNG!1!0",
        "!EMPTY.BMP!1!0",
        "!EMPTY.PNG!1!0",
        "!",
        "missing.bmp",
        "empty.bmp",
        "glyphs.png",        // old-style values are BMP files only
        "#",
        "12345",
        "",
    };
    for (const bool packed : {false, true})
        for (const char* value : kValues) {
            SCOPED_TRACE(std::string(value) + (packed ? " (packed)" : ""));
            // Each load follows another on the same manager, so an empty result also shows that
            // nothing was left over from the value before.
            Load(SkinWith(value), packed);
            EXPECT_TRUE(manager_.ma.empty());
        }
}

TEST_F(SkinImageLoading, FixedColumnsThatAreNoIntegersAbortTheLoad) {
    Put("master.bmp", MasterWithKeys({}));
    const char* const kValues[] = {
        "@00a0 0020 0030 0040 3 1",
        "@0010 0020 0030 0040 x 1",
        "@0010 0020 0030 0040 3",
        "@0010",
        "^0000 0000 0090 0060 000z 0000 0000 0000 3 1 0 0",
        "^0000 0000 0090 0060 0000 0000 0000 0000 3 1 0",
        "^0000 0000 0090 0060 0000 0000 0000 0000 3 1 - 0",
        "~0000 0000 0040 0040 a2",
        "~0000 0000 0040 0040 02 m",
        "~0000 0000 0040 00.0 02",
    };
    // Values at fixed columns are parsed strictly, and a column that is cut off counts as no
    // integer too. The words of a ! value are lenient by contrast and read as 0 when they are no
    // numbers. A texture may leave out its mask type, but one that is present has to be a number.
    for (const char* value : kValues) EXPECT_THROW(Load(SkinWith(value)), EConvertError) << value;
}

TEST_F(SkinImageLoading, ALoadWithoutOptionsLeavesNoImages) {
    Put("master.bmp", MasterWithKeys({}));
    // Gives the manager a master and a mask first, so the checks below prove that the old images
    // are dropped and not merely that nothing was added.
    Load(SkinWith("@0000 0000 0010 0010 1 0"));
    TSkinLoad none;
    manager_.LoadAllMasks(none);
    manager_.LoadAllPatterns(none);
    EXPECT_TRUE(manager_.ma.empty());
    EXPECT_TRUE(manager_.pa.empty());
    // Null here, unlike a skin whose master file is missing, which leaves an empty bitmap in
    // place.
    EXPECT_EQ(manager_.MasterBitmap, nullptr);
}

TEST_F(SkinImageLoading, SectionsAndKeysAreReadInOrderAndAReloadReplacesTheImages) {
    Put("master.bmp", MasterWithKeys({}));
    const std::string options =
        "[GLOBALINFO]\nMASTERBITMAP=master.bmp\nBOXCHECKED=@0000 0000 0010 0010 1 0\n"
        "[Edit]\nBordersMask=#E(0,0,30,30)(1,0,0,1)\nPattern=~0000 0000 0040 0040 01\n"
        "[Button]\nBordersMask=^0000 0000 0090 0060 0000 0000 0000 0000 3 1 0 0\n";
    // The second round uses the same manager; if a load appended to the old images, it would list
    // eight names instead of four.
    for (int round = 0; round < 2; ++round) {
        Load(options);
        std::vector<std::pair<String, String>> names;
        for (const TsMaskData& mask : manager_.ma) names.emplace_back(mask.ClassName, mask.PropertyName);
        // The order is that of the options text. The capitals of EDIT and BORDERSMASK come from
        // the # form, while the texture in the same section keeps "Edit" and "Pattern" as written.
        EXPECT_EQ(names, (std::vector<std::pair<String, String>>{{u"GLOBALINFO", u"BOXCHECKED"},
                                                                 {u"EDIT", u"BORDERSMASK"},
                                                                 {u"Edit", u"Pattern"},
                                                                 {u"Button", u"BordersMask"}}));
    }
}

TEST_F(SkinImageLoading, ImageFilesThatAreNotValidAbortTheLoad) {
    Put("master.bmp", MasterWithKeys({}));
    const TBytes8 png = PngFile(9, 6, 0xFF404040);
    const TBytes8 jpeg = JpegFile(64, 48);
    // Eight bytes are exactly the PNG signature, so the file is recognised as PNG but has no
    // header or pixels after it.
    Put("bad.png", TBytes8(png.begin(), png.begin() + 8));
    Put("bad.bmp", {'B', 'M', 1, 2, 3});
    // PNG content under a BMP name, which must be refused and not loaded by looking at the
    // content.
    Put("notbmp.bmp", png);
    Put("cut.jpg", TBytes8(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    // Four bytes hold the JPEG start marker and the two bytes after it, so the failure comes
    // before a picture size is known. The half file above has its beginning but lacks the end of
    // its image data.
    Put("head.jpg", TBytes8(jpeg.begin(), jpeg.begin() + 4));
    const char* const kValues[] = {"!BAD.PNG!1!0", "!BAD.BMP!1!0", "!NOTBMP.BMP!1!0", "bad.bmp", "cut.jpg", "head.jpg"};
    for (const bool packed : {false, true})
        for (const char* value : kValues)
            EXPECT_THROW(Load(SkinWith(value), packed), Exception) << value << (packed ? " (packed)" : "");
}

// --- PNG preparation and old draw modes ----------------------------------------------------

TEST_F(SkinImageLoading, PngImagesKeepWhiteTransparencyClearedUpTo745AndArePremultipliedAfter) {
    Put("pix.png", graphicstest::PngFileOf(3, 1, {0x00FFFFFF, 0x80FF8040, 0xFF102030}));
    // Scales each colour channel by alpha, rounded by adding 127 before dividing by 255, and keeps
    // alpha itself. For 0x80FF8040 alpha is 128: blue is (64 * 128 + 127) / 255 = 32, green 64 and
    // red 128, giving 0x80804020.
    const auto premultiplied = [](uint32_t p) {
        const uint32_t a = p >> 24;
        uint32_t out = p & 0xFF000000;
        for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFF) * a + 127) / 255 << shift;
        return out;
    };
    struct TCase {
        const char* version;
        // The half-transparent pixel tells the two treatments apart. 7.45 is the last version
        // tested that keeps its colour and 7.46 the first that scales it.
        uint32_t half;
    } const kCases[] = {{"7.45", 0x80FF8040},
                        {"7.3", 0x80FF8040},
                        {"7.46", premultiplied(0x80FF8040)},
                        {"8", premultiplied(0x80FF8040)}};
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.version);
        Load(SkinWith("!PIX.PNG!1!0", c.version));
        TBitmap* bitmap = OnlyMask().Bmp;
        ASSERT_NE(bitmap, nullptr);
        // Zero for every version but for different reasons: older skins have white transparency
        // cleared, newer ones multiply the colour by an alpha of 0.
        EXPECT_EQ(PixelAt(bitmap, 0, 0), 0u) << "transparent white";
        EXPECT_EQ(PixelAt(bitmap, 1, 0), c.half);
        EXPECT_EQ(PixelAt(bitmap, 2, 0), 0xFF102030u);
    }
    // Pins the helper to a value worked out by hand, so that an error in its rounding can't go
    // unnoticed by being shared with the code it checks.
    EXPECT_EQ(premultiplied(0x80FF8040), 0x80804020u);
}

TEST_F(SkinImageLoading, SkinsBefore74StretchABorderWhoseCentreIsOnePixel) {
    Put("master.bmp", MasterWithKeys({}));
    // 90 x 60 in three images above their masks: frames of 30 x 30.
    struct TCase {
        const char* what;
        const char* version;
        // The margins stand as left, top, right, bottom. With 14 14 15 15 in a 30 x 30 frame the
        // centre is 30 - 14 - 15 = 1 pixel both ways, so draw mode 4 becomes 5. With 10 14 10 15
        // the centre is 10 wide and 1 high, so 5 becomes 4: both directions have to be one pixel.
        // With image count 0 the frame is 90 wide, and 90 - 44 - 45 is again 1.
        const char* value;
        int drawMode;
    } const kCases[] = {
        {"one-pixel centre sets bit 0", "7.3", "^0000 0000 0090 0060 0014 0014 0015 0015 3 1 4 0", 5},
        {"one-pixel centre keeps bit 0", "7.3", "^0000 0000 0090 0060 0015 0015 0014 0014 3 1 5 0", 5},
        {"wider centre clears bit 0", "7.3", "^0000 0000 0090 0060 0010 0014 0010 0015 3 1 5 0", 4},
        {"taller centre clears bit 0", "7.3", "^0000 0000 0090 0060 0014 0010 0015 0010 3 1 5 0", 4},
        {"images without masks keep it", "7.3", "^0000 0000 0090 0060 0014 0014 0015 0015 3 0 4 0", 4},
        {"version 7.4 keeps it", "7.4", "^0000 0000 0090 0060 0014 0014 0015 0015 3 1 4 0", 4},
        {"version 7.4 keeps it set", "7.4", "^0000 0000 0090 0060 0010 0010 0010 0010 3 1 5 0", 5},
        {"image count 0 divides as by 1", "7.3", "^0000 0000 0090 0060 0044 0014 0045 0015 0 1 4 0", 5},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Load(SkinWith(c.value, c.version));
        EXPECT_EQ(OnlyMask().DrawMode, c.drawMode);
    }
}

// --- Corners --------------------------------------------------------------------------------

TEST_F(SkinImageLoading, CornerTypeTellsKeyPixelsInTheCornersOfTheFirstImage) {
    // A 90 x 60 border of three images above their masks (frames of 30 x 30)
    // with margins of 10: corner areas x 0-9 and 20-29, y 0-9 and 20-29.
    const std::string border = "^0000 0000 0090 0060 0010 0010 0010 0010 3 1 0 0";
    // A one-image border at the master's right edge: its right corner area
    // stops one column short of the last one.
    const std::string atEdge = "^0170 0000 0200 0030 0010 0010 0010 0010 1 0 0 0";
    struct TCase {
        const char* what;
        // The last column and row of a bitmap are left out of the search. The border at x 170 to
        // 199 has its right corners at 190 to 199, yet a key pixel at 198 counts and one at 199
        // does not. The same holds at the bottom for rows 98 and 99.
        std::string value;
        std::vector<std::pair<int, int>> keys;
        // 1 means a key pixel was found in a corner area and 0 that none was. The border of
        // BUTTON_HUGE gets 2 although its master has no key pixel at all, so there the name
        // decides.
        int cornerType;
    } const kCases[] = {
        {"no key pixel", border, {}, 0},
        {"top-left", border, {{0, 0}}, 1},
        {"top-left inner pixel", border, {{9, 9}}, 1},
        {"top-right", border, {{25, 5}}, 1},
        {"bottom-left", border, {{5, 25}}, 1},
        {"bottom-right", border, {{29, 29}}, 1},
        {"centre", border, {{10, 10}, {15, 15}}, 0},
        {"edges between corners", border, {{15, 0}, {0, 15}}, 0},
        {"second image", border, {{35, 5}}, 0},
        {"mask row", border, {{5, 35}}, 0},
        {"next to the master's last column", atEdge, {{198, 5}}, 1},
        {"in the master's last column", atEdge, {{199, 5}}, 0},
        {"left corners stop short of the last column", "^0190 0000 0200 0030 0010 0010 0000 0000 1 0 0 0",
         {{199, 5}}, 0},
        {"next to the master's last row", "^0000 0070 0030 0100 0010 0010 0010 0010 1 0 0 0", {{5, 98}}, 1},
        {"in the master's last row", "^0000 0070 0030 0100 0010 0010 0010 0010 1 0 0 0", {{5, 99}}, 0},
        {"hash border", "#MASK(0,0,90,60)(3,1,0,1)", {{29, 29}}, 1},
        {"glyph is not tested", "@0000 0000 0090 0060 3 1", {{0, 0}}, 0},
        {"the huge button's border", "", {}, 2},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Replaces the master of the previous case, both on disk and in the list of files, so key
        // pixels don't add up from case to case.
        Put("master.bmp", MasterWithKeys(c.keys));
        if (c.value.empty())
            Load("[GLOBALINFO]\nMASTERBITMAP=master.bmp\n[BUTTON_HUGE]\nBORDERSMASK=" + border + "\n");
        else
            Load(SkinWith(c.value));
        EXPECT_EQ(OnlyMask().CornerType, c.cornerType);
    }
}

TEST_F(SkinImageLoading, CornerTypeOfAnOwnImageLooksInItsOwnBitmap) {
    // A decoy: this key pixel lies in the top-left corner area, so a search in the master instead
    // of the image's own bitmap would give 1 for the plain files below.
    Put("master.bmp", MasterWithKeys({{0, 0}}));
    // 98 - 66 is 32, the last column of the first 33-pixel frame, and row 10 is the last row of an
    // 11-pixel margin. The pixel therefore sits at the innermost row and outermost column of the
    // top-right area.
    Put("corner.bmp", BmpFile(99, 66, [](int x, int y) { return x == 98 - 66 && y == 10 ? 0xFF00FFu : kGrey; }));
    Put("plain.bmp", PlainBmp(99, 66));
    // Frames of 33 x 33 with margins of 11: the top-right area is x 22-32.
    Load(SkinWith("!CORNER.BMP!3!1"));
    EXPECT_EQ(OnlyMask().CornerType, 1);
    EXPECT_EQ(PixelAt(OnlyMask().Bmp, 32, 10), kKeyPixel);
    Load(SkinWith("!PLAIN.BMP!3!1"));
    EXPECT_EQ(OnlyMask().CornerType, 0);
    Load(SkinWith("plain.bmp"));
    EXPECT_EQ(OnlyMask().CornerType, 0);
}

// --- Out-of-range numbers ----------------------------------------------------------------------

TEST_F(SkinImageLoading, RectanglesOutsideTheMasterAreSearchedOnlyWhereTheyOverlapIt) {
    struct TCase {
        const char* what;
        const char* value;
        // For -50,-50,40,40 the frame is 90 x 90 with margins of 30, so the bottom-right area
        // covers 10 to 39 and finds the key at 20,20. A key at 0,0 lies 50 pixels into the frame,
        // in the centre third, and doesn't count. For -5,-5,85,55 the top-left area runs from -5
        // to 4 and does include 0,0.
        std::vector<std::pair<int, int>> keys;
        int cornerType;
    } const kCases[] = {
        {"wholly outside", "^9000 9000 9999 9999 0010 0010 0010 0010 1 0 0 0", {{199, 99}, {0, 0}}, 0},
        {"beyond the top-left, found bottom-right", "#MASK(-50,-50,40,40)(1,0,0,1)", {{20, 20}}, 1},
        {"beyond the top-left, key outside the corners", "#MASK(-50,-50,40,40)(1,0,0,1)", {{0, 0}}, 0},
        {"partly before the master's first row and column", "#MASK(-5,-5,85,55)(3,1,0,1)", {{0, 0}}, 1},
        {"huge", "#MASK(-2000000000,-2000000000,2000000000,2000000000)(1,0,0,1)", {}, 0},
        {"inverted", "#MASK(90,60,0,0)(3,1,0,1)", {{0, 0}, {89, 59}}, 0},
        {"negative margins", "^0000 0000 0090 0060 -010 -010 -010 -010 1 0 0 0", {{0, 0}}, 0},
    };
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Put("master.bmp", MasterWithKeys(c.keys));
        Load(SkinWith(c.value));
        EXPECT_EQ(OnlyMask().CornerType, c.cornerType);
        // The subtraction is done in 64 bits so that the check itself can't overflow. The huge
        // case asks for a width of 4000000000, which does not fit 32 bits, so the rectangle kept
        // must be narrower than the text says for later width calculations to hold.
        EXPECT_GE(int64_t(OnlyMask().R.Right) - OnlyMask().R.Left, -(int64_t(1) << 31));
        EXPECT_LE(int64_t(OnlyMask().R.Right) - OnlyMask().R.Left, int64_t(INT32_MAX));
    }
}

// --- JPEG patterns and textures --------------------------------------------------------------

TEST_F(SkinImageLoading, LargePhotographsStayPatternsAndSmallOnesBecomeTextures) {
    Put("wide.jpg", JpegFile(1000, 900));
    // One column narrower than the other photograph, so the limit between pattern and texture
    // falls between these two sizes. The mixed-case extension has to be recognised as well.
    Put("small.JPEG", JpegFile(999, 900));
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "folder");
        Load("[GLOBALINFO]\nVERSION=7.5\n[Form]\nPattern=wide.jpg\nHotPattern=small.JPEG\nOther=none.jpg\n", packed);
        // The missing none.jpg is passed over without an error and leaves no entry, neither here
        // nor among the masks.
        ASSERT_EQ(manager_.pa.size(), 1u);
        EXPECT_EQ(manager_.pa[0].ClassName, u"FORM");
        EXPECT_EQ(manager_.pa[0].PropertyName, u"PATTERN");
        ASSERT_NE(manager_.pa[0].Img, nullptr);
        EXPECT_EQ(manager_.pa[0].Img->Width(), 1000);
        EXPECT_EQ(manager_.pa[0].Img->Height(), 900);

        const TsMaskData& texture = OnlyMask();
        EXPECT_EQ(texture.ClassName, u"FORM");
        EXPECT_EQ(texture.PropertyName, u"HOTPATTERN");
        EXPECT_EQ(texture.ImgType, itisaTexture);
        EXPECT_EQ(texture.ImageCount, 1);
        EXPECT_EQ(texture.Manager, &manager_);
        EXPECT_EQ(texture.R, (TRect{0, 0, 999, 900})) << "an empty area would be tiled forever";
        ASSERT_NE(texture.Bmp, nullptr);
        EXPECT_EQ(texture.Bmp->PixelFormat(), pf32bit);
        EXPECT_EQ(texture.Bmp->Width(), 999);
        // JPEG has no alpha channel, so the conversion to 32 bits must fill it in; a texture left
        // at alpha 0 would count as transparent.
        EXPECT_EQ(PixelAt(texture.Bmp, 500, 450) >> 24, 0xFFu);
        // The converted photograph is found by section and key like an ordinary mask, so code that
        // looks up textures needs no special case for it.
        EXPECT_EQ(manager_.GetMaskIndex(u"FORM", u"HOTPATTERN"), 0);
    }
}

TEST_F(SkinImageLoading, CommonSectionsAddTheirImagesWithNamesInCapitals) {
    Put("master.bmp", MasterWithKeys({}));
    Put("extra.bmp", PlainBmp(18, 12));
    Put("photo.jpg", JpegFile(40, 30));
    // Common sections are kept by the manager and not by the skin, so they are set once and take
    // part in both loads below. GlobalInfo is skipped there whatever its capitals, and a missing
    // file leaves no entry.
    manager_.CommonSections()->SetText(
        u"[Extra]\nBorder=#B(0,0,90,60)(3,1,0,1)\nFile=extra.bmp\nMissing=gone.bmp\nPhoto=photo.jpg\n"
        u"[GlobalInfo]\nSkipped=#B(0,0,90,60)(3,1,0,1)\n");
    Load("[GLOBALINFO]\nMASTERBITMAP=master.bmp\n");
    ASSERT_EQ(manager_.ma.size(), 2u);
    EXPECT_EQ(manager_.ma[0].ClassName, u"EXTRA");
    EXPECT_EQ(manager_.ma[0].PropertyName, u"BORDER");
    EXPECT_EQ(manager_.ma[0].WL, 10);
    EXPECT_EQ(manager_.ma[1].PropertyName, u"FILE");
    EXPECT_EQ(manager_.ma[1].R, (TRect{0, 0, 18, 12}));
    ASSERT_NE(manager_.ma[1].Bmp, nullptr);
    ASSERT_EQ(manager_.pa.size(), 1u) << "common photographs are patterns whatever their size";
    EXPECT_EQ(manager_.pa[0].ClassName, u"EXTRA");
    EXPECT_EQ(manager_.pa[0].PropertyName, u"PHOTO");

    // Without a master bitmap every common value names a file.
    Load("[GLOBALINFO]\nVERSION=7.5\n");
    // The # value that was a border in the first load is now taken for a file name, finds no file
    // and drops out.
    ASSERT_EQ(manager_.ma.size(), 1u);
    EXPECT_EQ(manager_.ma[0].PropertyName, u"FILE");
}

// --- Folder and packed skins -------------------------------------------------------------------

TEST_F(SkinImageLoading, FolderAndPackedSkinsLoadTheSameImages) {
    // The pixel at 0,0 lies in a corner of the BordersMask border. The one at 150,80 lies inside
    // the glyph's rectangle, and glyphs are not tested for corners.
    Put("master.bmp", MasterWithKeys({{0, 0}, {150, 80}}));
    // Covers the kinds of pixel that preparation may treat differently: opaque, half-transparent,
    // transparent white, opaque in the key colour and wholly zero.
    Put("glyphs.png", graphicstest::PngFileOf(4, 2, {0xFF102030, 0x80FF8040, 0x00FFFFFF, 0xFFFF00FF, 0x40404040,
                                                  0xFF000000, 0xFFFFFFFF, 0x00000000}));
    Put("Strip.bmp", BmpFile(6, 4, [](int x, int y) { return x == 0 && y == 0 ? 0xFF00FFu : uint32_t(x * 40 + y); }));
    Put("photo.jpg", JpegFile(64, 48));
    Put("big.jpg", JpegFile(1200, 800));
    const std::string options =
        "[GLOBALINFO]\nVERSION=7.5\nMASTERBITMAP=MASTER.BMP\nEXBORDER=!GLYPHS.PNG!2!0\n"
        "[Button]\nBordersMask=^0000 0000 0090 0060 0010 0010 0010 0010 3 1 0 0\nGlyph=@0100 0050 0200 0100 2 1\n"
        "Strip=!STRIP.BMP!3!0!0!1!1!1!1!2\nOld=strip.bmp\nPattern=~0100 0000 0200 0050 02 1\n"
        "Hash=#H(0,0,60,30)(2,0,0,1)\n"
        "Photo=photo.jpg\nBig=big.jpg\n";
    Load(options);
    // Copies the entries but not the bitmaps behind them: both arrays now point to the same bitmap
    // objects. The pixels are copied separately below for the comparison.
    const TsMaskArray folder = manager_.ma;
    std::vector<std::vector<uint32_t>> folderPixels;
    for (const TsMaskData& mask : folder) {
        std::vector<uint32_t> pixels;
        if (mask.Bmp)
            for (int y = 0; y < mask.Bmp->Height(); ++y)
                for (int x = 0; x < mask.Bmp->Width(); ++x) pixels.push_back(PixelAt(mask.Bmp, x, y));
        folderPixels.push_back(std::move(pixels));
    }
    // Eight masks from nine image values: the small photograph has become a texture, and the big
    // one is the single pattern.
    ASSERT_EQ(folder.size(), 8u);
    ASSERT_EQ(manager_.pa.size(), 1u);
    manager_.ma.clear(); // the folder's bitmaps stay alive for the comparison below
    std::vector<std::unique_ptr<TBitmap>> keep;
    // Once the array is cleared the manager no longer reaches these bitmaps, so they are owned
    // here and freed at the end of the test. Entries that point into the master add a null
    // pointer.
    for (const TsMaskData& mask : folder) keep.emplace_back(mask.Bmp);

    Load(options, true);
    ASSERT_EQ(manager_.ma.size(), folder.size());
    ASSERT_EQ(manager_.pa.size(), 1u);
    EXPECT_EQ(manager_.pa[0].Img->Width(), 1200);
    for (size_t i = 0; i < folder.size(); ++i) {
        const TsMaskData& a = folder[i];
        const TsMaskData& b = manager_.ma[i];
        SCOPED_TRACE(a.ClassName.ToUtf8() + "/" + a.PropertyName.ToUtf8());
        EXPECT_EQ(a.ClassName, b.ClassName);
        EXPECT_EQ(a.PropertyName, b.PropertyName);
        EXPECT_EQ(a.ImgType, b.ImgType);
        EXPECT_EQ(a.R, b.R);
        // Compared as one list, so a failure prints the whole set of numbers side by side.
        EXPECT_EQ((std::vector<int>{a.ImageCount, a.MaskType, a.BorderWidth, a.DrawMode, a.WL, a.WT, a.WR, a.WB,
                                    a.CornerType}),
                  (std::vector<int>{b.ImageCount, b.MaskType, b.BorderWidth, b.DrawMode, b.WL, b.WT, b.WR, b.WB,
                                    b.CornerType}));
        ASSERT_EQ(a.Bmp != nullptr, b.Bmp != nullptr);
        std::vector<uint32_t> pixels;
        if (b.Bmp)
            for (int y = 0; y < b.Bmp->Height(); ++y)
                for (int x = 0; x < b.Bmp->Width(); ++x) pixels.push_back(PixelAt(b.Bmp, x, y));
        // For values without a bitmap of their own both lists are empty and compare equal.
        EXPECT_EQ(pixels, folderPixels[i]);
    }
    // Index 0 is EXBORDER from GLOBALINFO, so BordersMask is 1, Glyph 2 and Strip 3.
    EXPECT_EQ(manager_.ma[1].CornerType, 1) << "the border's top-left key pixel";
    EXPECT_EQ(manager_.ma[3].CornerType, 1) << "the strip's own key pixel";
}

// --- Form shadows ------------------------------------------------------------------------------

TEST_F(SkinImageLoading, WithoutAnExBorderTheStartupShadowImagesAreUsed) {
    Load("[GLOBALINFO]\nVERSION=7.6\n");
    // Stands for a skin without EXBORDER, as a lookup that finds one gives an index of 0 or more.
    manager_.ConstData.ExBorder = -1;
    manager_.SetExtendedBorders(true);
    {
        const TStartupShadows shadows(Bitmap32(3, 3, 0xFF112233), Bitmap32(3, 3, 0x80445566));
        manager_.CheckShadows();
        EXPECT_EQ(manager_.FormShadowSize, (TRect{9, 9, 9, 9}));
        ASSERT_NE(manager_.ShdaTemplate, nullptr);
        ASSERT_NE(manager_.ShdiTemplate, nullptr);
        // The last pixel of each 3 x 3 image, so the copy has to reach the far corner. The
        // half-transparent value must arrive as it was, without being multiplied by its alpha.
        EXPECT_EQ(PixelAt(manager_.ShdaTemplate.get(), 2, 2), 0xFF112233u);
        EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 2, 2), 0x80445566u);
    }
    {
        // Both images are needed. With one missing, neither template may keep the picture from the
        // block above; they are emptied but not null, so they can be asked for their state.
        const TStartupShadows none(Bitmap32(3, 3, 0xFF112233), nullptr);
        manager_.CheckShadows();
        EXPECT_TRUE(manager_.ShdaTemplate->Empty());
        EXPECT_TRUE(manager_.ShdiTemplate->Empty());
    }
}

TEST_F(SkinImageLoading, ShadowsAreOffWithoutExtendedBordersOrWhenInactive) {
    Put("master.bmp", MasterWithKeys({}));
    ShowShadows("^0000 0000 0090 0060 0010 0010 0010 0010 1 0 0 0");
    EXPECT_EQ(manager_.FormShadowSize, (TRect{10, 10, 10, 10}));
    {
        // Nested inside the fixture's own scope, which applies again at the end of this block. The
        // next check then has to bring the margins back without another load.
        const TLayeredWindowsScope withoutLayeredWindows(false);
        manager_.CheckShadows();
        EXPECT_EQ(manager_.FormShadowSize, (TRect{0, 0, 0, 0}));
    }
    manager_.CheckShadows();
    EXPECT_EQ(manager_.FormShadowSize, (TRect{10, 10, 10, 10}));
    manager_.SetExtendedBorders(false);
    manager_.CheckShadows();
    EXPECT_EQ(manager_.FormShadowSize, (TRect{0, 0, 0, 0}));
    // Switched on again first, so that the zero margins below can come from the inactive manager
    // alone.
    manager_.SetExtendedBorders(true);
    manager_.SetActive(false);
    manager_.CheckShadows();
    EXPECT_EQ(manager_.FormShadowSize, (TRect{0, 0, 0, 0}));
}

TEST_F(SkinImageLoading, AnExBorderGivesTheShadowMarginsAndTemplates) {
    // Two 4 x 3 images side by side: the inactive one, then the active one.
    Put("shadow.png", graphicstest::PngFileOf(8, 3, [] {
            std::vector<uint32_t> pixels;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 8; ++x)
                    pixels.push_back(x < 4 ? 0xFF000010u + uint32_t(y * 4 + x) : 0xFF100000u + uint32_t(y * 4 + x - 4));
            return pixels;
        }()));
    // The content offset is taken off each margin of the skin: 12, 13, 14 and 15 less 2 give the
    // 10, 11, 12 and 13 expected below.
    manager_.SkinData->ExContentOffs = 2;
    ShowShadows("!SHADOW.PNG!2!0!0!12!13!14!15");
    EXPECT_EQ(manager_.FormShadowSize, (TRect{10, 11, 12, 13}));
    ASSERT_EQ(manager_.ShdiTemplate->Width(), 4);
    ASSERT_EQ(manager_.ShdiTemplate->Height(), 3);
    ASSERT_EQ(manager_.ShdaTemplate->Width(), 4);
    EXPECT_EQ(manager_.ShdiTemplate->PixelFormat(), pf32bit);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), x, y), 0xFF000010u + uint32_t(y * 4 + x));
            EXPECT_EQ(PixelAt(manager_.ShdaTemplate.get(), x, y), 0xFF100000u + uint32_t(y * 4 + x));
        }

    // One image serves both states.
    ShowShadows("!SHADOW.PNG!1!0!0!12!13!14!15");
    // With an image count of 1 the frame is the full width of 8, not the half of 4 from the load
    // before, so the templates must be made anew.
    ASSERT_EQ(manager_.ShdaTemplate->Width(), 8);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(manager_.ShdaTemplate.get(), x, 1), PixelAt(manager_.ShdiTemplate.get(), x, 1));

    // A drawing mode makes the content offset the margin on every side.
    manager_.SkinData->ExDrawMode = 1;
    manager_.SkinData->ExContentOffs = 5;
    ShowShadows("!SHADOW.PNG!2!0!0!12!13!14!15");
    EXPECT_EQ(manager_.FormShadowSize, (TRect{5, 5, 5, 5}));
}

TEST_F(SkinImageLoading, AnExBorderInTheMasterIsCopiedFromThereAndOldSkinsClearWhiteTransparency) {
    // A 32-bit master: white transparent pixels left of x 100, active-state pixels right of it.
    Put("master.bmp", BmpFile(
                          200, 100, [](int x, int) { return x < 100 ? 0x00FFFFFFu : 0xFF203040u; }, true));
    struct TCase {
        const char* version;
        // 7.6 is the first version tested that keeps transparent white as it is, and 7.59 the last
        // that clears it to 0. This limit is separate from the one at 7.45 for PNG images.
        uint32_t inactive;
    } const kCases[] = {{"7.5", 0u}, {"7.59", 0u}, {"7.6", 0x00FFFFFFu}, {"8", 0x00FFFFFFu}};
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.version);
        // The rectangle is 80 wide and holds two images of 40: the inactive one from x 60 to 99
        // and the active one from 100 to 139. The border between them is exactly where the master
        // changes colour, so a split off by one pixel would show in the corners.
        ShowShadows("^0060 0010 0140 0030 0001 0001 0001 0001 2 0 0 0", c.version);
        ASSERT_EQ(manager_.ShdiTemplate->Width(), 40);
        ASSERT_EQ(manager_.ShdiTemplate->Height(), 20);
        EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 0, 0), c.inactive);
        EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 39, 19), c.inactive);
        EXPECT_EQ(PixelAt(manager_.ShdaTemplate.get(), 0, 0), 0xFF203040u);
        EXPECT_EQ(PixelAt(manager_.ShdaTemplate.get(), 39, 19), 0xFF203040u);
    }
}

TEST_F(SkinImageLoading, ShadowTemplatesAreClippedToTheirSourceBitmap) {
    Put("master.bmp", BmpFile(200, 100, [](int, int) { return 0xFF203040u; }, true));
    // Frames of 20 x 40 from 190, 90: a 10 x 10 corner of the inactive one lies in the master.
    ShowShadows("^0190 0090 0230 0130 0001 0001 0001 0001 2 0 0 0");
    // The template keeps the full frame size although a quarter or less of it has pixels; the part
    // beyond the master stays 0, which is transparent.
    ASSERT_EQ(manager_.ShdiTemplate->Width(), 20);
    ASSERT_EQ(manager_.ShdiTemplate->Height(), 40);
    EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 0, 0), 0xFF203040u);
    EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 9, 9), 0xFF203040u);
    EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 10, 9), 0u);
    EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 9, 10), 0u);
    // The active frame starts at x 210, to the right of the 200-pixel master, so nothing is copied
    // into it. ASSERT ends the test at the first wrong pixel instead of reporting up to 800.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(manager_.ShdaTemplate.get(), x, y), 0u);

    // No template is sized by the text beyond the bitmap it comes from.
    ShowShadows("#EXBORDER(0,0,1000000000,1000000000)(1,0,0,1)");
    // The limit is the size of the whole master and not of the overlap, which is why the 20 x 40
    // template above was not cut down although most of it lay outside.
    EXPECT_EQ(manager_.ShdiTemplate->Width(), 200);
    EXPECT_EQ(manager_.ShdiTemplate->Height(), 100);
    ShowShadows("#EXBORDER(-5000,-5000,-4000,-4000)(1,0,0,1)");
    // A rectangle wholly before the master's origin still gives a template with pixels, and they
    // are transparent.
    EXPECT_EQ(PixelAt(manager_.ShdiTemplate.get(), 0, 0), 0u);
    ShowShadows("#EXBORDER(0,0,0,0)(1,0,0,1)");
    // A rectangle without area gives an empty template and not a null one.
    EXPECT_TRUE(manager_.ShdiTemplate->Empty());
}

} // namespace
