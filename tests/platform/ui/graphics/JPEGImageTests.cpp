// The JPEG graphic against files libjpeg's compressor writes here and every
// JPEG file shipped under /usr/share, with Qt's QImage as the oracle of the
// pixels (±2 per channel: the two readers may choose different IDCTs and
// upsampling); cut and hostile files; loading through TPicture; drawing and
// copying into bitmaps.

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "GraphicsFixture.h"
#include "JpegWriter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiErrors.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/JPEGImage.h"
#include "platform/ui/graphics/Picture.h"

namespace {

using TBytesVector = std::vector<uint8_t>;

void Load(TJPEGImage& image, const TBytesVector& file) {
    // The stream holds its own copy of the bytes and starts at their beginning. Whatever loading
    // raises passes through to the caller, which the tests of damaged files count on.
    TBytesStream stream(TBytes(file.begin(), file.end()));
    image.LoadFromStream(stream);
}

TBytesVector Saved(TJPEGImage& image) {
    TMemoryStream stream;
    image.SaveToStream(stream);
    return StreamBytes(stream);
}

TBytesVector ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "" when every channel of the decoded picture is within ±2 of QImage's.
std::string CompareWithQImage(TJPEGImage& image, const TBytesVector& file) {
    QImage oracle;
    if (!oracle.loadFromData(file.data(), int(file.size()), "JPEG")) return "QImage rejects the file";
    // This format gives 32 bits a pixel for grey files too, so the scan lines can be read as QRgb
    // below.
    oracle = oracle.convertToFormat(QImage::Format_RGB32);
    if (oracle.width() != image.Width() || oracle.height() != image.Height())
        return "size " + std::to_string(image.Width()) + "x" + std::to_string(image.Height()) + ", QImage's " +
               std::to_string(oracle.width()) + "x" + std::to_string(oracle.height());
    // Asking for the bitmap is what decodes the pixels, so a damaged file raises here and not in
    // the size check above.
    TBitmap* bitmap = image.Bitmap();
    if (!bitmap || bitmap->PixelFormat() != pf24bit) return "no 24-bit bitmap";
    for (int y = 0; y < oracle.height(); ++y) {
        const uint8_t* row = bitmap->ScanLine(y);
        const auto* line = reinterpret_cast<const QRgb*>(oracle.constScanLine(y));
        for (int x = 0; x < oracle.width(); ++x) {
            const uint8_t* ours = row + size_t(x) * 3;
            // A 24-bit bitmap stores blue, green, red, so QImage's channels are listed in that
            // order. The message turns the index round with 2 - c: 0 is red, 1 green, 2 blue.
            const int theirs[] = {qBlue(line[x]), qGreen(line[x]), qRed(line[x])};
            for (int c = 0; c < 3; ++c)
                if (std::abs(ours[c] - theirs[c]) > 2)
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                           std::to_string(2 - c) + ": " + std::to_string(ours[c]) + ", QImage's " +
                           std::to_string(theirs[c]);
        }
    }
    return {};
}

std::string Describe(const TJpegOptions& o) {
    return std::to_string(o.width) + "x" + std::to_string(o.height) + (o.components == 1 ? " grey" : " colour") +
           " q" + std::to_string(o.quality) + " " + std::to_string(o.hSampling) + "x" + std::to_string(o.vSampling) +
           (o.progressive ? " progressive" : "") + (o.arithmetic ? " arithmetic" : "") +
           (o.restartRows ? " restart rows " + std::to_string(o.restartRows) : "") +
           (o.restartMcus ? " restart MCUs " + std::to_string(o.restartMcus) : "") +
           (o.stored == JCS_RGB ? " stored RGB" : "");
}

// The byte offset of the first frame header (SOFn) of a file written by libjpeg.
size_t FrameHeader(const TBytesVector& file) {
    // The search starts after the two bytes of the start-of-image marker. The bound i + 9 < size
    // also guarantees that the height and width fields, up to byte 8 of the marker, are there for
    // Resized to overwrite.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC1 || file[i + 1] == 0xC2 ||
                                file[i + 1] == 0xC9 || file[i + 1] == 0xCA))
            return i;
    ADD_FAILURE() << "no frame header";
    return 0;
}

// The file cut halfway between its first scan header (SOS) and its end.
TBytesVector CutInFirstScan(const TBytesVector& file) {
    // With the scan header at byte 600 of a 1000-byte file, 600 + 400 / 2 = 800 bytes are kept:
    // all the headers and part of the compressed data.
    for (size_t i = 2; i + 1 < file.size(); ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDA) return TBytesVector(file.begin(), file.begin() + ptrdiff_t(i + (file.size() - i) / 2));
    ADD_FAILURE() << "no scan";
    return file;
}

// The file with the frame header's size changed (height and width at bytes 5 and 7 of the marker).
TBytesVector Resized(TBytesVector file, int width, int height) {
    const size_t at = FrameHeader(file);
    // Both fields are stored high byte first: a width of 65500 (0xFFDC) becomes FF, DC. The
    // compressed data is left alone, so it still describes the old size.
    file[at + 5] = uint8_t(height >> 8);
    file[at + 6] = uint8_t(height);
    file[at + 7] = uint8_t(width >> 8);
    file[at + 8] = uint8_t(width);
    return file;
}

class JPEGImageTest : public GraphicsTest {};

TEST_F(JPEGImageTest, CompressorFilesDecodeToTheirSizeAndToQImagesPixels) {
    std::vector<TJpegOptions> cases;
    // 999 is no multiple of 8, so the last blocks are only partly used, and a 24-bit row of 2997
    // bytes is padded to 3000. 1000 fills whole 8-pixel blocks and needs no padding, but 16-pixel
    // MCUs still end halfway.
    for (const auto& [width, height] : {std::pair{999, 900}, std::pair{1000, 900}}) {
        for (int components : {1, 3}) {
            TJpegOptions base;
            base.width = width;
            base.height = height;
            base.components = components;
            for (int quality = 10; quality <= 100; quality += 10) {
                TJpegOptions o = base;
                o.quality = quality;
                cases.push_back(o);
            }
            TJpegOptions progressive = base;
            progressive.progressive = true;
            cases.push_back(progressive);
            TJpegOptions arithmetic = base;
            arithmetic.arithmetic = true;
            cases.push_back(arithmetic);
            TJpegOptions everyRow = base;
            everyRow.restartRows = 1;
            cases.push_back(everyRow);
            TJpegOptions everySeventh = base;
            everySeventh.restartMcus = 7;
            // The grey file tries restarts every seven MCUs in a baseline scan, the colour file
            // the same in progressive scans.
            everySeventh.progressive = components == 3;
            cases.push_back(everySeventh);
        }
        // The pairs are the horizontal and vertical sampling factors; 1x1 keeps the colour
        // channels at full size, while the others make the reader enlarge them.
        for (const auto& [h, v] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{2, 2}, std::pair{1, 2}}) {
            TJpegOptions o;
            o.width = width;
            o.height = height;
            o.hSampling = h;
            o.vSampling = v;
            cases.push_back(o);
        }
        TJpegOptions rgb;
        rgb.width = width;
        rgb.height = height;
        // The components are stored as red, green and blue, so the reader must not apply the usual
        // YCbCr conversion.
        rgb.stored = JCS_RGB;
        cases.push_back(rgb);
    }
    // Sizes around the blocks and rows of MCUs, and a single pixel.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{17, 9}, std::pair{16, 16}, std::pair{33, 1}}) {
        for (int components : {1, 3}) {
            TJpegOptions o;
            o.width = width;
            o.height = height;
            o.components = components;
            cases.push_back(o);
        }
    }
    for (const TJpegOptions& options : cases) {
        SCOPED_TRACE(Describe(options));
        const TBytesVector file = WriteJpeg(options);
        TJPEGImage image;
        Load(image, file);
        EXPECT_FALSE(image.Empty());
        EXPECT_EQ(image.Width(), options.width);
        EXPECT_EQ(image.Height(), options.height);
        EXPECT_EQ(image.Grayscale(), options.components == 1);
        EXPECT_EQ(CompareWithQImage(image, file), "");
        // Saving after the pixels were decoded must still give the loaded file byte for byte, with
        // no second compression.
        EXPECT_EQ(Saved(image), file);
    }
}

TEST_F(JPEGImageTest, EveryJpegFileUnderUsrShareDecodesLikeQImage) {
    int files = 0;
    // With an error code the walk doesn't throw: a directory that can't be opened makes the
    // iterator equal to the end, so a machine without /usr/share simply counts no files.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(
             "/usr/share", std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec || !it->is_regular_file(ec)) continue;
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return char(std::tolower(c)); });
        if (extension != ".jpg" && extension != ".jpeg" && extension != ".jpe" && extension != ".jfif") continue;
        ++files;
        SCOPED_TRACE(it->path().string());
        const TBytesVector file = ReadWholeFile(it->path());
        TJPEGImage image;
        // The try covers both steps, since a file may be refused at its header in Load or later,
        // when the comparison asks for the pixels.
        try {
            Load(image, file);
            EXPECT_EQ(CompareWithQImage(image, file), "");
        } catch (const EInvalidGraphic& e) {
            // Only pictures in other colour spaces (CMYK) may be refused.
            EXPECT_NE(e.Message().find(u"Colour space"), String::npos) << e.Message().ToUtf8();
            std::cout << it->path().string() << ": " << e.Message().ToUtf8() << "\n";
        }
    }
    std::cout << files << " JPEG files under /usr/share compared with QImage\n";
    // Reported as skipped, so that a run which compared nothing doesn't look like a pass.
    if (files == 0) GTEST_SKIP() << "no JPEG file under /usr/share on this machine: nothing compared";
}

TEST_F(JPEGImageTest, DamagedFilesRaiseInvalidGraphicAndLeaveTheImageAsItWas) {
    TJpegOptions colour;
    colour.width = 64;
    colour.height = 48;
    const TBytesVector baseline = WriteJpeg(colour);
    colour.progressive = true;
    const TBytesVector progressive = WriteJpeg(colour);
    const TBytesVector previous = WriteJpeg(TJpegOptions{});
    struct TCase {
        const char* name;
        TBytesVector file;
        bool headerReads; // the damage shows only when the pixels are decoded
    };
    // Marker, length, precision, height, width and component count take 10 bytes, so 12 bytes end
    // inside the first component's entry.
    const TBytesVector scanStart(baseline.begin(), baseline.begin() + ptrdiff_t(FrameHeader(baseline)) + 12);
    TBytesVector cmyk;
    {
        TJpegOptions o;
        o.components = 4;
        cmyk = WriteJpeg(o);
    }
    TBytesVector ycck;
    {
        TJpegOptions o;
        o.components = 4;
        o.stored = JCS_YCCK;
        ycck = WriteJpeg(o);
    }
    const TCase cases[] = {
        {"empty", {}, false},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0, 0, 0}, false},
        {"start of image only", {0xFF, 0xD8}, false},
        {"cut inside the frame header", scanStart, false},
        {"CMYK", cmyk, false},
        {"YCCK", ycck, false},
        {"baseline cut inside its scan", CutInFirstScan(baseline), true},
        {"progressive cut inside its first scan", CutInFirstScan(progressive), true},
        {"progressive without its last bytes", TBytesVector(progressive.begin(), progressive.end() - 40), true},
        {"wider than its data and cut", CutInFirstScan(Resized(baseline, 65500, 1)), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TJPEGImage image;
        // A good picture goes in first, so that there is something a failed load could spoil.
        Load(image, previous);
        if (!c.headerReads) {
            EXPECT_THROW(Load(image, c.file), EInvalidGraphic);
            // 16 is the width of the picture loaded first, written with default options; the
            // refused file must change neither the size nor the bytes.
            EXPECT_EQ(image.Width(), 16);
            EXPECT_EQ(Saved(image), previous);
            continue;
        }
        // The header of these files is whole, so loading has to succeed and the new bytes replace
        // the earlier picture.
        Load(image, c.file);
        // The first request for the pixels raises. The drawing and copying below ask again, so the
        // failure must not leave a half-decoded bitmap that a later call would hand out.
        EXPECT_THROW(image.Bitmap(), EInvalidGraphic);
        // Drawing and copying raise the same; the bytes stay to be saved.
        TBitmap target;
        target.SetSize(4, 4);
        EXPECT_THROW(target.Canvas()->StretchDraw(TRect{0, 0, 4, 4}, &image), EInvalidGraphic);
        EXPECT_THROW(target.Assign(&image), EInvalidGraphic);
        EXPECT_EQ(Saved(image), c.file);
    }
}

TEST_F(JPEGImageTest, APictureTooLargeForMemoryRaisesOutOfResourcesAtDecoding) {
    TJpegOptions progressive;
    progressive.progressive = true;
    // Without subsampling all three components have full size: 20000 x 20000 x 3 coefficients of 2
    // bytes make the 2.4 GB named below.
    progressive.hSampling = progressive.vSampling = 1;
    struct TCase {
        const char* name;
        TBytesVector file;
        int side;
    };
    const TCase cases[] = {
        // 65000 x 65000 x 3 bytes passes 2^32: the bitmap's size is reckoned in 64 bits.
        {"bitmap", Resized(WriteJpeg(TJpegOptions{}), 65000, 65000), 65000},
        // A bitmap of 1.2 GB would do, but not libjpeg's 2.4 GB of coefficients.
        {"progressive coefficients", Resized(WriteJpeg(progressive), 20000, 20000), 20000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TJPEGImage image;
        // Only the header's size is taken in at loading. The width and height can be read, and the
        // file saved again, although the pixels can never be decoded.
        Load(image, c.file);
        EXPECT_EQ(image.Width(), c.side);
        EXPECT_EQ(image.Height(), c.side);
        EXPECT_THROW(image.Bitmap(), EOutOfResources);
        TBitmap target;
        target.SetSize(2, 2);
        EXPECT_THROW(target.Canvas()->StretchDraw(TRect{0, 0, 2, 2}, &image), EOutOfResources);
        EXPECT_EQ(Saved(image), c.file);
    }
}

TEST_F(JPEGImageTest, ProgressivePicturesOfOverAThousandScansAreRefused) {
    // Each scan walks the whole picture again: a file of many tiny scans would take minutes.
    struct TCase {
        int components;
        size_t scans;
        bool refused;
    };
    // The two cases enclose the limit: 704 scans must still decode correctly and 2090 must be
    // refused.
    const TCase cases[] = {{1, 704, false}, {3, 2090, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.scans);
        TJpegOptions options;
        options.components = c.components;
        options.scans = FinestScans(c.components);
        // The counts depend on how FinestScans splits the components. If that changed, the cases
        // might no longer lie on either side of the limit, so the test stops here.
        ASSERT_EQ(options.scans.size(), c.scans);
        const TBytesVector file = WriteJpeg(options);
        TJPEGImage image;
        // Loading takes both files; too many scans show only when the pixels are asked for.
        Load(image, file);
        if (!c.refused) {
            EXPECT_EQ(CompareWithQImage(image, file), "");
            continue;
        }
        // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it
        // tells this refusal from that of any other invalid file.
        try {
            image.Bitmap();
            ADD_FAILURE() << "decoded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), String(u"JPEG image is not valid (Too many scans)"));
        }
    }
}

// Four solid quarters: red, green / blue, white.
uint8_t Quarters(int x, int y, int c, int width, int height) {
    static constexpr uint8_t kColors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // The lower half adds 2 and the right half 1: in a 32x32 picture the point (20, 5) gives 0 * 2
    // + 1, the green entry. The channel c counts red, green, blue, unlike the bytes of a bitmap.
    return kColors[(y >= height / 2) * 2 + (x >= width / 2)][c];
}

TEST_F(JPEGImageTest, DrawsStretchedAndCopiesIntoABitmap) {
    TJpegOptions options;
    options.width = 32;
    options.height = 32;
    // Best quality and full-size colour channels keep the quarters nearly solid, which is what
    // lets the probes below allow only 3 per channel.
    options.quality = 100;
    options.hSampling = options.vSampling = 1;
    TJPEGImage image;
    Load(image, WriteJpeg(options, Quarters));

    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(80, 80);
    // The black ground makes any drawing outside the target rectangle show at the last two probes.
    target.Canvas()->Brush()->SetColor(clBlack);
    target.Canvas()->FillRect(TRect{0, 0, 80, 80});
    target.Canvas()->StretchDraw(TRect{8, 8, 72, 72}, &image);
    struct TProbe {
        int x, y;
        uint8_t blue, green, red;
    };
    // The 32x32 picture fills 64x64 pixels from (8, 8), so each of its pixels doubles. The probe
    // (60, 20) shows source pixel (26, 6), in the green quarter. All the inner probes lie well
    // away from the borders between quarters, where stretching could mix colours.
    const TProbe probes[] = {
        {20, 20, 0, 0, 255}, {60, 20, 0, 255, 0}, {20, 60, 255, 0, 0}, {60, 60, 255, 255, 255},
        {4, 4, 0, 0, 0}, {75, 40, 0, 0, 0}, // outside the rectangle
    };
    for (const TProbe& p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        const uint8_t* pixel = target.ScanLine(p.y) + p.x * 3;
        EXPECT_NEAR(pixel[0], p.blue, 3);
        EXPECT_NEAR(pixel[1], p.green, 3);
        EXPECT_NEAR(pixel[2], p.red, 3);
    }

    // Assign gives a bitmap of the picture's size with exactly the decoded pixels.
    TJpegOptions photo;
    photo.width = 999;
    photo.height = 900;
    Load(image, WriteJpeg(photo));
    TBitmap copy;
    copy.Assign(&image);
    // Brings the copy to three bytes a pixel, the layout of the decoded bitmap, so that rows can
    // be compared byte by byte.
    copy.SetPixelFormat(pf24bit);
    ASSERT_EQ(copy.Width(), 999);
    ASSERT_EQ(copy.Height(), 900);
    // The bitmap belongs to the image and is only borrowed here. The comparison takes 999 * 3 =
    // 2997 bytes of each row and leaves out the padding, whose content has no meaning.
    TBitmap* decoded = image.Bitmap();
    for (int y = 0; y < 900; ++y)
        ASSERT_EQ(std::memcmp(copy.ScanLine(y), decoded->ScanLine(y), 999 * 3), 0) << "row " << y;
}

TEST_F(JPEGImageTest, CopiesKeepTheBytesAndChangesDropTheDecodedPixels) {
    TJpegOptions grey;
    grey.components = 1;
    grey.width = 24;
    const TBytesVector first = WriteJpeg(grey), second = WriteJpeg(TJpegOptions{});
    TJPEGImage image;
    int changes = 0;
    // Counts the notifications: one load must report exactly one change, not one for each step
    // inside it.
    image.OnChange = [&](TObject*) { ++changes; };
    Load(image, first);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(image.Grayscale());
    // Byte 69 is the blue of the last pixel in a row 24 wide. Reading it also makes the image
    // decode before it is copied, so the copy is taken from an image that already holds pixels.
    const uint8_t greyPixel = image.Bitmap()->ScanLine(0)[3 * 23];

    TJPEGImage copy;
    copy.Assign(&image);
    EXPECT_EQ(Saved(copy), first);
    EXPECT_EQ(copy.Width(), 24);
    EXPECT_TRUE(copy.Grayscale());
    EXPECT_EQ(copy.Bitmap()->ScanLine(0)[3 * 23], greyPixel);

    // Loading another picture decodes that one.
    Load(image, second);
    // The grey picture was already decoded, so a bitmap kept from it would show here as 24 wide
    // instead of 16.
    EXPECT_EQ(image.Width(), 16);
    EXPECT_FALSE(image.Grayscale());
    EXPECT_EQ(image.Bitmap()->Width(), 16);
    EXPECT_EQ(CompareWithQImage(image, second), "");

    // The size comes from the file and can't be set.
    EXPECT_THROW(image.SetWidth(10), EInvalidGraphicOperation);
    // The width is already 16, so a height off by one is enough to raise.
    EXPECT_THROW(image.SetSize(16, 17), EInvalidGraphicOperation);
    EXPECT_EQ(image.Height(), 16);
    // Assigning null empties the image: size 0, a null bitmap instead of an exception, and no
    // bytes to save.
    image.Assign(nullptr);
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(Saved(image), TBytesVector{});
    TBitmap target;
    target.SetSize(2, 2);
    target.Canvas()->StretchDraw(TRect{0, 0, 2, 2}, &image); // nothing to draw
    // Copying works only from JPEG to bitmap; the other way would need compression and raises a
    // conversion error.
    EXPECT_THROW(image.Assign(&target), EConvertError);
}

TEST_F(JPEGImageTest, PicturesLoadJpegFilesByTheirExtensionInAnyCase) {
    const TBytesVector file = WriteJpeg(TJpegOptions{});
    const std::string home = std::getenv("OSTREL_HOME");
    for (const char* name : {"photo.JPG", "photo.jpeg", "photo.Jpg"}) {
        SCOPED_TRACE(name);
        const String fileName(home + "/" + name);
        {
            // The inner block closes the file before the picture opens it by name.
            TFileStream out(fileName, fmCreate);
            out.WriteBuffer(file.data(), int64_t(file.size()));
        }
        TPicture picture;
        picture.LoadFromFile(fileName);
        // The cast proves that the extension led to the JPEG class, whatever its case.
        auto* jpeg = dynamic_cast<TJPEGImage*>(picture.Graphic());
        ASSERT_NE(jpeg, nullptr);
        EXPECT_EQ(picture.Width(), 16);
        EXPECT_EQ(picture.Height(), 16);
        const String copyName(home + "/copy.jpg");
        picture.SaveToFile(copyName);
        // The picture writes the bytes it loaded, so the copy equals the original exactly.
        EXPECT_EQ(ReadWholeFile(copyName.ToUtf8()), file);
        // A picture set from another holds a copy of its own.
        TPicture other;
        // The first picture keeps its graphic; the second makes another object with the same
        // bytes, so each can be destroyed on its own.
        other.SetGraphic(jpeg);
        ASSERT_NE(dynamic_cast<TJPEGImage*>(other.Graphic()), nullptr);
        EXPECT_NE(other.Graphic(), jpeg);
        EXPECT_EQ(Saved(*static_cast<TJPEGImage*>(other.Graphic())), file);
    }
    // The lookup takes the extension with or without its dot, and in capitals too.
    EXPECT_EQ(GraphicClassOfExtension(u".jpeg"), TJPEGImage::StaticClass());
    EXPECT_EQ(GraphicClassOfExtension(u"JPG"), TJPEGImage::StaticClass());
}

} // namespace
