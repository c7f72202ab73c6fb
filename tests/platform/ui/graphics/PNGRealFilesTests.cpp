// Every PNG file under /usr/share (icon themes, Qt's and the documentation's
// images), none made by this project: decoded by us, by libpng through the
// documented mapping and, for 8-bit truecolour and indexed files without
// gamma, by Qt's QImage.

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>

#include "PngOracle.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/PNGGraphic.h"

namespace {

// Walks a system directory and checks each picture found against one or two independent decoders.
// libpng's verdict on the bytes picks the path: a rejected file must make the graphic throw, an
// accepted one must load and match the expected bitmap. Files that pass and suit QImage are then
// compared pixel by pixel, with TOurPixels turning the graphic's rows into QImage's ARGB layout.
// Failures are recorded per file and the walk goes on, ending with a tally.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Our pixels as 0xAARRGGBB: straight alpha, key-coloured pixels clear. What
// holds for the whole picture (depth, colours, transparency key) is read once.
class TOurPixels {
public:
    // The initialisers use bpp_ to build colors_, so bpp_ must stay declared before it. Both
    // arguments are kept by reference and must outlive this object.
    TOurPixels(TPNGGraphic& graphic, const TPngRaw& raw)
        : graphic_(graphic), raw_(raw), bpp_(BitsOfPixelFormat(graphic.PixelFormat())),
          colors_(graphic.PixelFormat() <= pf8bit ? ColorTableOfPalette(graphic.Palette(), bpp_)
                                                  : std::vector<RGBQUAD>{}),
          keyed_(graphic.Transparent()) {
        const auto key = uint32_t(graphic.TransparentColor()); // 0x00BBGGRR
        // Swaps red and blue to match At's layout: 0x00332211 becomes 0x112233.
        keyRgb_ = (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
    }

    // Fetched once per row by the caller and passed to At, so ScanLine isn't called for each
    // pixel.
    const uint8_t* Row(int y) const { return graphic_.ScanLine(y); }

    uint32_t At(const uint8_t* row, int x) const {
        uint32_t argb;
        if (bpp_ >= 24) {
            // Bytes lie in the order blue, green, red and, at 32 bits, alpha; 24-bit pixels count
            // as opaque.
            const uint8_t* p = row + size_t(x) * size_t(bpp_ / 8);
            argb = uint32_t(bpp_ == 32 ? p[3] : 255) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        } else {
            const size_t bit = size_t(x) * size_t(bpp_);
            // The leftmost pixel sits in the highest bits. With 4 bits and x = 1, bit is 4, the
            // shift is 8 - 4 - 4 = 0 and the mask 15 keeps the low half of byte 0.
            const uint32_t index = (row[bit / 8] >> (8 - bpp_ - bit % 8)) & ((1u << bpp_) - 1);
            // An index past the colour table reads as black.
            const RGBQUAD c = index < colors_.size() ? colors_[index] : RGBQUAD{};
            const std::vector<uint8_t>& alpha = graphic_.Transparency();
            // The alpha table goes by the file's own index. For depth 2 the division takes 0, 5,
            // 10 and 15 back to 0, 1, 2 and 3.
            const uint32_t sourceIndex = raw_.depth == 2 ? index / 5 : index;
            const uint32_t a = alpha.empty() ? 255 : alpha[sourceIndex];
            argb = a << 24 | uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
        }
        // Drops only the alpha; the colour bits stay, which the comparison ignores for clear
        // pixels.
        if (keyed_ && (argb & 0xFFFFFF) == keyRgb_) argb &= 0xFFFFFF;
        return argb;
    }

private:
    TPNGGraphic& graphic_;
    const TPngRaw& raw_;
    int bpp_;
    std::vector<RGBQUAD> colors_;
    bool keyed_;
    uint32_t keyRgb_;
};

// Straight ARGB pixels agree, and fully transparent ones agree whatever their colour.
std::string CompareWithQImage(TPNGGraphic& graphic, const TPngRaw& raw, const std::vector<uint8_t>& file) {
    QImage image;
    if (!image.loadFromData(file.data(), int(file.size()), "PNG")) return "QImage rejects the file";
    // This format has straight alpha in 0xAARRGGBB words, so a line can be read as uint32_t and
    // compared directly with At.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const TOurPixels ours(graphic, raw);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        const uint8_t* row = ours.Row(y);
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t our = ours.At(row, x), theirs = line[x];
            // 0x00FFFFFF and 0x00000000 agree, while 0x01FFFFFF and 0x00000000 don't.
            if (our != theirs && !(our >> 24 == 0 && theirs >> 24 == 0))
                return "QImage pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return {};
}

TEST(PNGRealFiles, EveryPngUnderUsrShareDecodesLikeLibpngAndQImage) {
    std::map<std::string, int> kinds;
    int files = 0, qimageChecked = 0;
    std::error_code ec;
    // With an error code the walk doesn't throw: a failure to open or advance yields the end
    // iterator and the loop stops.
    for (auto it = std::filesystem::recursive_directory_iterator(
             "/usr/share", std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The extension test is case-sensitive, so ".PNG" is passed over. Links to files are
        // followed and count under their own path.
        if (ec || !it->is_regular_file(ec) || it->path().extension() != ".png") continue;
        const std::vector<uint8_t> file = ReadWholeFile(it->path());
        ++files;
        std::string error;
        const std::optional<TPngRaw> raw = ReadPngRaw(file, &error);
        TPNGGraphic graphic;
        TBytesStream stream(file);
        if (!raw) {
            // What libpng rejects must fail with one of the documented errors.
            bool documented = false;
            try {
                // Loading without an exception leaves documented false and fails the check, just
                // as the wrong outcome should.
                graphic.LoadFromStream(stream);
            } catch (const EInvalidGraphic&) {
                documented = true;
            } catch (const EReadError&) {
                documented = true;
            }
            EXPECT_TRUE(documented) << it->path() << " (libpng: " << error << ")";
            continue;
        }
        ++kinds["type " + std::to_string(raw->colorType) + " depth " + std::to_string(raw->depth) +
                (raw->interlaced ? " interlaced" : "")];
        try {
            // Any standard exception here is a failure, since libpng read the file, but the
            // remaining files are still tried.
            graphic.LoadFromStream(stream);
        } catch (const std::exception& e) {
            ADD_FAILURE() << it->path() << ": " << e.what();
            continue;
        }
        const std::string difference = CompareBitmap(graphic, ExpectedBitmap(*raw));
        EXPECT_EQ(difference, "") << it->path();
        // Requiring an empty difference keeps one bad file from being reported twice.
        if (difference.empty() && raw->depth == 8 && (raw->colorType == 2 || raw->colorType == 6 || raw->colorType == 3) &&
            !raw->gamma) {
            ++qimageChecked;
            EXPECT_EQ(CompareWithQImage(graphic, *raw, file), "") << it->path();
        }
    }
    for (const auto& [kind, count] : kinds) std::cout << kind << ": " << count << " files\n";
    std::cout << files << " files, " << qimageChecked << " also compared with QImage\n";
    // A missing or nearly empty directory would otherwise pass with hardly anything checked.
    EXPECT_GE(files, 1000) << "the icon themes are missing";
}

} // namespace
