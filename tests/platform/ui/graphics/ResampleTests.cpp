// Resampling 24- and 32-bit bitmaps: pixels repeated by the box and
// interpolated by the triangle, averages when shrinking, ringing filters held
// inside the byte range, alpha resampled with the colours, and the sizes that
// do nothing, copy or fail; the vector sums give the plain loops' bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/graphics/Bitmap32Fixture.h"
#include "platform/ui/graphics/Resample.h"
#include "platform/ui/graphics/ResampleKernels.h"

namespace {

using graphicstest::Bitmap32;
using graphicstest::Pixel;
using graphicstest::Pixels;
using Px = std::vector<uint32_t>;

enum : uint8_t { kBox, kTriangle, kHermite, kBell, kBSpline, kSinc, kMitchell };

TEST(Resample, FiltersOnSmallBitmaps) {
    struct TCase {
        const char* name;
        uint8_t filter;
        int width, height;
        Px in;
        int newWidth, newHeight;
        Px out;
    } const cases[] = {
        {"box repeats", kBox, 2, 2, {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040}, 4, 4,
         {0xFF000010, 0xFF000010, 0xFF000020, 0xFF000020, 0xFF000010, 0xFF000010, 0xFF000020, 0xFF000020,
          0xFF000030, 0xFF000030, 0xFF000040, 0xFF000040, 0xFF000030, 0xFF000030, 0xFF000040, 0xFF000040}},
        // Centres at 0, 0.5, 1 and 1.5: the last is reflected onto the edge pixel.
        {"triangle interpolates", kTriangle, 2, 2, {0x00000000, 0xFFFFFFFF, 0x00000000, 0xFFFFFFFF}, 4, 2,
         {0x00000000, 0x7F7F7F7F, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000, 0x7F7F7F7F, 0xFFFFFFFF, 0xFFFFFFFF}},
        {"triangle in both directions", kTriangle, 2, 2, {0x00000000, 0x00000080, 0x00008000, 0x00008080}, 4, 4,
         {0x00000000, 0x00000040, 0x00000080, 0x00000080, 0x00004000, 0x00004040, 0x00004080, 0x00004080,
          0x00008000, 0x00008040, 0x00008080, 0x00008080, 0x00008000, 0x00008040, 0x00008080, 0x00008080}},
        // Output i is centred on input 2 i: the box of half-width 1 takes it and its left neighbour.
        {"box shrinks by averaging", kBox, 4, 2, {0x00, 0x64, 0xC8, 0xFF, 0x00, 0x64, 0xC8, 0xFF}, 2, 2,
         {0x32, 0x96, 0x32, 0x96}},
        {"hermite keeps a flat field", kHermite, 3, 2, {0x80402010}, 5, 3, Px(15, 0x80402010)},
        {"bell keeps a flat field", kBell, 3, 2, {0x80402010}, 4, 3, Px(12, 0x80402010)},
    };
    for (const TCase& c : cases) {
        auto src = Bitmap32(c.width, c.height, c.in);
        TBitmap dst;
        ResampleBitmap(src.get(), &dst, c.newWidth, c.filter, c.newHeight);
        ASSERT_EQ(dst.Width(), c.newWidth) << c.name;
        ASSERT_EQ(dst.Height(), c.newHeight) << c.name;
        EXPECT_EQ(dst.PixelFormat(), pf32bit) << c.name;
        EXPECT_EQ(Pixels(dst), c.out) << c.name;
    }
}

// A hard edge, dark left and bright right, enlarged: the negative lobes push
// sums below 0 next to the edge and above 255 beyond it, which must end at 0
// and 255, not wrap around. Outputs farther than any filter reaches stay black.
TEST(Resample, RingingFiltersStayInsideTheByteRange) {
    Px edge;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) edge.push_back(x < 4 ? 0x00000000 : 0xFFFFFFFF);
    for (uint8_t filter = kBox; filter <= kMitchell; ++filter) {
        auto src = Bitmap32(8, 3, edge);
        TBitmap dst;
        ResampleBitmap(src.get(), &dst, 24, filter, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 24; ++x) {
                const uint32_t p = Pixel(dst, x, y);
                const int level = int(p & 0xFF);
                if (x < 3) {
                    EXPECT_EQ(p, 0u) << int(filter) << " at " << x << "," << y;
                } else if (x < 9) {
                    EXPECT_LT(level, 0x80) << int(filter) << " at " << x << "," << y;
                } else if (x > 13) {
                    EXPECT_GE(level, 0x80) << int(filter) << " at " << x << "," << y;
                }
            }
    }
}

TEST(Resample, AlphaIsResampledWithTheColours) {
    // Left half transparent, right half opaque: the left edge stays at alpha 0,
    // the right one near 255.
    Px half;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) half.push_back(x < 4 ? 0x00FFFFFF : 0xFF000000);
    for (uint8_t filter : {kBox, kTriangle, kBSpline, kSinc, kMitchell}) {
        auto src = Bitmap32(8, 4, half);
        TBitmap dst;
        ResampleBitmap(src.get(), &dst, 16, filter, 6);
        for (int y = 0; y < 6; ++y) {
            EXPECT_EQ(Pixel(dst, 0, y) >> 24, 0u) << int(filter);
            EXPECT_GE(Pixel(dst, 15, y) >> 24, 0xF0u) << int(filter); // the kernels are not normalised
        }
    }
}

TEST(Resample, OtherFormatsAreReadThroughATwentyFourBitCopy) {
    TBitmap rgb;
    rgb.SetPixelFormat(pf24bit);
    rgb.SetSize(2, 2);
    for (int y = 0; y < 2; ++y) {
        uint8_t* row = rgb.ScanLine(y);
        const uint8_t bytes[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
        std::copy(std::begin(bytes), std::end(bytes), row);
    }
    TBitmap out;
    ResampleBitmap(&rgb, &out, 4, kBox, 2);
    ASSERT_EQ(out.PixelFormat(), pf24bit);
    const uint8_t* row = out.ScanLine(1);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 12),
              (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x40, 0x50, 0x60}));

    TBitmap grey;
    grey.SetPixelFormat(pf8bit);
    grey.SetSize(3, 3);
    TBitmap scaled;
    ResampleBitmap(&grey, &scaled, 5, kTriangle, 4);
    EXPECT_EQ(scaled.PixelFormat(), pf24bit);
    EXPECT_EQ(scaled.Width(), 5);
    EXPECT_EQ(grey.PixelFormat(), pf8bit) << "the caller's bitmap is not converted";
}

TEST(Resample, SizesThatDoNothingCopyOrFail) {
    const Px pixels = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
    {
        auto src = Bitmap32(2, 2, pixels);
        auto dst = Bitmap32(1, 1, {0x12345678});
        ResampleBitmap(src.get(), dst.get(), 2, kMitchell, 2);
        EXPECT_EQ(Pixels(*dst), pixels) << "the same size copies";
        ResampleBitmap(src.get(), src.get(), 2, kMitchell, 2);
        EXPECT_EQ(Pixels(*src), pixels);
    }
    for (auto [w, h] : {std::pair{5, 0}, {0, 5}, {-3, 4}, {4, -3}}) {
        auto src = Bitmap32(2, 2, pixels);
        auto dst = Bitmap32(1, 1, {0x12345678});
        ResampleBitmap(src.get(), dst.get(), w, kBox, h);
        EXPECT_EQ(Pixels(*dst), Px{0x12345678}) << w << "x" << h;
    }
    for (auto [w, h] : {std::pair{1, 5}, {5, 1}, {1, 1}, {0, 0}}) {
        auto src = Bitmap32(w, h, {0xFFFFFFFF});
        auto dst = Bitmap32(1, 1, {0x12345678});
        try {
            ResampleBitmap(src.get(), dst.get(), 4, kBox, 4);
            ADD_FAILURE() << w << "x" << h << " raised nothing";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), u"Source bitmap is too small");
        }
        EXPECT_EQ(Pixels(*dst), Px{0x12345678}) << "Dest stays as it was";
    }
    {
        // Resampled into itself: the same pixels as into another bitmap.
        auto src = Bitmap32(2, 2, pixels);
        auto self = Bitmap32(2, 2, pixels);
        TBitmap other;
        ResampleBitmap(src.get(), &other, 3, kTriangle, 5);
        ResampleBitmap(self.get(), self.get(), 3, kTriangle, 5);
        EXPECT_EQ(Pixels(*self), Pixels(other));
        // An unknown filter number reads as the box.
        TBitmap box, unknown;
        ResampleBitmap(src.get(), &box, 5, kBox, 3);
        ResampleBitmap(src.get(), &unknown, 5, 200, 3);
        EXPECT_EQ(Pixels(unknown), Pixels(box));
    }
}

TEST(Resample, ExtremeShrinksStayInsideTheSource) {
    Px ramp; // two rows
    for (int i = 0; i < 128; ++i) ramp.push_back(0xFF000000u | uint32_t(i % 64 * 4));
    for (uint8_t filter = kBox; filter <= kMitchell; ++filter) {
        auto src = Bitmap32(64, 2, ramp);
        TBitmap dst;
        ResampleBitmap(src.get(), &dst, 1, filter, 1);
        EXPECT_EQ(dst.Width(), 1);
        EXPECT_EQ(dst.Height(), 1);
    }
}

// Shrinking by a scale that does not divide the size puts the output
// centres at every phase between the input pixels: at each of them the
// weights must add up to one, or a flat colour comes out lighter or darker.
TEST(Resample, ShrinksKeepAFlatColourAtEveryPhase) {
    const int sizes[][2] = {{400, 300}, {40, 30}, {17, 5}, {9, 7}};
    for (uint8_t filter = kBox; filter <= kMitchell; ++filter) {
        for (const auto& size : sizes) {
            auto src = Bitmap32(size[0], size[0], {0xFF996633});
            TBitmap dst;
            ResampleBitmap(src.get(), &dst, size[1], filter, size[1]);
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[1]; ++x) {
                    const uint32_t p = Pixel(dst, x, y);
                    for (int shift = 0; shift < 32; shift += 8) {
                        const int got = int(p >> shift & 0xFF), want = int(0xFF996633u >> shift & 0xFF);
                        ASSERT_LE(std::abs(got - want), 1) << "filter " << int(filter) << " got " << got << " want " << want << " " << size[0] << " to "
                                                           << size[1] << " at " << x << "," << y;
                    }
                }
        }
    }
}

// Resamples with the vector sums on or off while in scope.
class TVectorSumsScope {
public:
    explicit TVectorSumsScope(bool use)
        : previous_(ResampleKernels() != nullptr), available_(UseResampleVectorSums(use)) {}
    ~TVectorSumsScope() { UseResampleVectorSums(previous_); }
    bool Available() const { return available_; }

private:
    bool previous_;
    bool available_;
};

// A bitmap of random bytes in the format.
std::unique_ptr<TBitmap> RandomBitmap(int width, int height, TPixelFormat format, std::mt19937& rng) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    const int bytes = width * (format == pf32bit ? 4 : 3);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap->ScanLine(y);
        for (int x = 0; x < bytes; ++x) row[x] = uint8_t(rng() % 3 == 0 ? (rng() % 2) * 255 : rng());
    }
    return bitmap;
}

std::vector<uint8_t> Bytes(TBitmap& bitmap) {
    const int bytes = bitmap.Width() * (bitmap.PixelFormat() == pf32bit ? 4 : 3);
    std::vector<uint8_t> out;
    for (int y = 0; y < bitmap.Height(); ++y) out.insert(out.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bytes);
    return out;
}

TEST(Resample, VectorSumsMatchThePlainLoops) {
    struct TSize {
        int width, height, newWidth, newHeight;
    } const sizes[] = {
        {67, 5, 20, 9}, {13, 17, 40, 3}, {48, 48, 20, 20}, {2, 2, 67, 1}, {31, 9, 31, 4}, {5, 40, 1, 67},
    };
    // Without AVX2 there are no vector sums to compare.
    if (!TVectorSumsScope(true).Available()) return;
    for (const TPixelFormat format : {pf32bit, pf24bit})
        for (const TSize& size : sizes)
            for (uint8_t filter = 0; filter <= 6; ++filter) {
                std::vector<uint8_t> drawn[2];
                for (int i = 0; i < 2; ++i) {
                    const TVectorSumsScope scope(i == 1);
                    std::mt19937 rng(unsigned(size.width * 131 + size.height));
                    auto source = RandomBitmap(size.width, size.height, format, rng);
                    TBitmap dest;
                    ResampleBitmap(source.get(), &dest, size.newWidth, filter, size.newHeight);
                    drawn[i] = Bytes(dest);
                }
                EXPECT_EQ(drawn[0], drawn[1]) << "filter " << int(filter) << ", "
                                              << (format == pf32bit ? 32 : 24) << "-bit " << size.width << "x"
                                              << size.height << " to " << size.newWidth << "x" << size.newHeight;
            }
}

} // namespace
