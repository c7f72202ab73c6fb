// The skin library's pixel routines on 1920x1080 32-bit bitmaps, each against
// a plain loop doing the same arithmetic on a bare buffer of the same size:
// the ratio is what the bitmap access, the clipping and the key tests cost.
//   AlphaBlendBitmap32 and DrawGlyph32 (no cache, no tint) against one blend loop;
//   BlendRect against its weighted loop;
//   ShiftBitmapHue against HueShiftRGB called on every value of the buffer;
//   ResampleBitmap (triangle, 960x540 up to 1920x1080) against a direct
//     two-pass triangle interpolation with the weights worked out per pixel.
// The last line lists the ratios, ours over the plain loop.
// Then the drawing routines against a memcpy of the 1920x1080 bitmap's bytes:
//   DrawGlyph32, AlphaBlendBitmap32 and DrawMaskedImage (the mask half below
//     the image) of an image with varied alpha, CopyRectKeyed;
//   DrawGlyph32Scaled of a 960x540 image stretched to 1920x1080;
//   a 32-bit PNG picture's own drawing on a bitmap canvas, unscaled and
//     reflected (its work bitmap copied from and back to the canvas).
// The last line lists those ratios, ours over the memcpy.
// Then ResampleBitmap (Mitchell) beside libswscale's bicubic scaling of the
// same BGRA frame, called through the engine's binding of the FFmpeg libraries
// (the scaler's context made once, as a renderer keeps it), in megapixels made
// per second:
//   1920x1080 down to 1280x720, and 1000 icons of 48x48 down to 20x20;
// with ResampleBitmap's allocations per call, which do not grow with the rows.
// The last line lists those ratios, ours over libswscale's time.

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "BenchTiming.h"
#include "engine/AVLib.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/PNGGraphic.h"
#include "platform/ui/graphics/Resample.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ColorShift.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRounds = 15;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

// A pattern with every alpha and colour level, no key pixels.
uint32_t PatternPixel(size_t i) { return uint32_t(i * 2654435761u) & 0xFFFEFFFFu; }

std::unique_ptr<TBitmap> Patterned(int width, int height) {
    auto bitmap = CreateBmp32(width, height);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = PatternPixel(size_t(y) * width + x);
    }
    return bitmap;
}

void PlainAlphaBlend(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src) {
    for (size_t i = 0; i < dst.size(); i += 4) {
        const int sa = src[i + 3];
        for (int c = 0; c < 3; ++c) dst[i + c] = uint8_t(dst[i + c] + (((src[i + c] - dst[i + c]) * sa) >> 8));
        dst[i + 3] = uint8_t(dst[i + 3] + sa * (255 - dst[i + 3]) / 255);
    }
}

void PlainBlendRect(std::vector<uint8_t>& dst, const std::vector<uint8_t>& src, int a) {
    for (size_t i = 0; i < dst.size(); i += 4)
        for (int c = 0; c < 3; ++c) dst[i + c] = uint8_t(src[i + c] + (((dst[i + c] - src[i + c]) * a) >> 8));
}

// Two passes of triangle interpolation, each output pixel's weights worked out as it is made.
void PlainTriangle(const std::vector<uint8_t>& src, int sw, int sh, std::vector<uint8_t>& work,
                   std::vector<uint8_t>& dst, int dw, int dh) {
    auto weights = [](int i, int n, int m, int& j0, int& j1, double& f) {
        const double centre = double(m) * i / n;
        j0 = int(centre);
        f = centre - j0;
        j1 = j0 + 1 < m ? j0 + 1 : m - 1;
    };
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            int j0, j1;
            double f;
            weights(x, dw, sw, j0, j1, f);
            for (int c = 0; c < 4; ++c)
                work[(size_t(y) * dw + x) * 4 + c] = uint8_t(src[(size_t(y) * sw + j0) * 4 + c] * (1 - f) +
                                                             src[(size_t(y) * sw + j1) * 4 + c] * f);
        }
    for (int y = 0; y < dh; ++y) {
        int j0, j1;
        double f;
        weights(y, dh, sh, j0, j1, f);
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 4; ++c)
                dst[(size_t(y) * dw + x) * 4 + c] = uint8_t(work[(size_t(j0) * dw + x) * 4 + c] * (1 - f) +
                                                            work[(size_t(j1) * dw + x) * 4 + c] * f);
    }
}

struct TFigure {
    const char* name;
    TPairedTimes times; // ours, then the plain loop
};

} // namespace

int main() {
    auto source = Patterned(kWidth, kHeight);
    std::unique_ptr<TBitmap> target;
    std::vector<uint8_t> plainSrc(kPixels * 4), plainDst(kPixels * 4);
    const auto fill = [](std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size() / 4; ++i) {
            const uint32_t pixel = PatternPixel(i);
            std::memcpy(&bytes[i * 4], &pixel, 4);
        }
    };
    fill(plainSrc);
    const auto freshTarget = [&] { target = Patterned(kWidth, kHeight); };
    const auto freshPlain = [&] { plainDst = plainSrc; };
    const TRect whole{0, 0, kWidth, kHeight};
    const TTimedRun plainBlend{freshPlain, [&] { PlainAlphaBlend(plainDst, plainSrc); }};

    auto small = Patterned(kWidth / 2, kHeight / 2);
    std::vector<uint8_t> plainSmall(kPixels), work(size_t(kWidth) * (kHeight / 2) * 4);
    fill(plainSmall);
    TBitmap resampled;

    const TFigure figures[] = {
        {"AlphaBlendBitmap32", PairedMedians(kRounds, {freshTarget, [&] {
             AlphaBlendBitmap32(whole, whole, target.get(), false, EmptyCacheInfo(), source.get());
         }}, plainBlend)},
        {"DrawGlyph32", PairedMedians(kRounds, {freshTarget, [&] {
             DrawGlyph32(whole, whole, target.get(), false, 0, kNoTint, false, EmptyCacheInfo(), source.get());
         }}, plainBlend)},
        {"BlendRect", PairedMedians(kRounds, {freshTarget, [&] {
             BlendRect(target.get(), source.get(), 100, {0, 0}, whole);
         }}, {freshPlain, [&] { PlainBlendRect(plainDst, plainSrc, 100); }})},
        {"ShiftBitmapHue", PairedMedians(kRounds, {freshTarget, [&] { ShiftBitmapHue(target.get(), 40); }},
                                         {freshPlain, [&] {
                                              auto* p = reinterpret_cast<uint32_t*>(plainDst.data());
                                              for (size_t i = 0; i < kPixels; ++i) p[i] = HueShiftRGB(40, p[i]);
                                          }})},
        {"ResampleBitmap", PairedMedians(kRounds, {{}, [&] {
             ResampleBitmap(small.get(), &resampled, kWidth, 1, kHeight);
         }}, {{}, [&] { PlainTriangle(plainSmall, kWidth / 2, kHeight / 2, work, plainDst, kWidth, kHeight); }})},
    };
    for (const TFigure& f : figures)
        std::printf("%-20s %10.1f us   plain loop %10.1f us\n", f.name, 1e6 * f.times.first, 1e6 * f.times.second);
    std::printf("ratios to the plain loop:");
    for (const TFigure& f : figures) std::printf("  %s %.2f", f.name, f.times.ratio);
    std::printf("\n");

    // Against copying the bitmap's bytes.
    const TTimedRun copy{freshPlain, [&] { std::memcpy(plainDst.data(), plainSrc.data(), plainDst.size()); }};
    auto masked = Patterned(kWidth, 2 * kHeight); // the image over its mask
    const TRect maskArea{0, 0, kWidth, 2 * kHeight};
    TPNGGraphic picture;
    picture.Assign(source.get());
    const auto freshCanvas = [&] {
        freshTarget();
        target->Canvas()->Handle();
    };
    const TFigure copyFigures[] = {
        {"DrawGlyph32", PairedMedians(kRounds, {freshTarget, [&] {
             DrawGlyph32(whole, whole, target.get(), false, 0, kNoTint, false, EmptyCacheInfo(), source.get());
         }}, copy)},
        {"AlphaBlendBitmap32", PairedMedians(kRounds, {freshTarget, [&] {
             AlphaBlendBitmap32(whole, whole, target.get(), false, EmptyCacheInfo(), source.get());
         }}, copy)},
        {"DrawMaskedImage", PairedMedians(kRounds, {freshTarget, [&] {
             DrawMaskedImage(whole, whole, target.get(), maskArea, false, EmptyCacheInfo(), masked.get());
         }}, copy)},
        {"CopyRectKeyed", PairedMedians(kRounds, {freshTarget, [&] {
             CopyRectKeyed(target.get(), source.get(), 0, false, EmptyCacheInfo(), kKeyPixel, whole, 0);
         }}, copy)},
        {"DrawGlyph32Scaled", PairedMedians(kRounds, {freshTarget, [&] {
             DrawGlyph32Scaled(whole, TRect{0, 0, kWidth / 2, kHeight / 2}, target.get(), 0, kNoTint, false,
                               EmptyCacheInfo(), small.get());
         }}, copy)},
        {"PNG Draw", PairedMedians(kRounds, {freshCanvas, [&] {
             picture.Reflected = false;
             target->Canvas()->Draw(0, 0, &picture);
         }}, copy)},
        {"PNG Draw reflected", PairedMedians(kRounds, {freshCanvas, [&] {
             picture.Reflected = true;
             target->Canvas()->Draw(0, 0, &picture);
         }}, copy)},
    };
    for (const TFigure& f : copyFigures)
        std::printf("%-20s %10.1f us   memcpy %10.1f us\n", f.name, 1e6 * f.times.first, 1e6 * f.times.second);
    std::printf("ratios to memcpy:");
    for (const TFigure& f : copyFigures) std::printf("  %s %.2f", f.name, f.times.ratio);
    std::printf("\n");

    // Against libswscale's bicubic scaling.
    try {
        LoadAVLib();
    } catch (const Exception&) {
        std::printf("the FFmpeg libraries did not load: no figures beside libswscale\n");
        return 0;
    }
    struct TScaling {
        const char* name;
        int width, height, newWidth, newHeight, calls;
    };
    const TScaling scalings[] = {{"1920x1080->1280x720", kWidth, kHeight, 1280, 720, 1},
                                 {"1000 x 48x48->20x20", 48, 48, 20, 20, 1000}};
    TPairedTimes scaled[std::size(scalings)];
    for (size_t i = 0; i < std::size(scalings); ++i) {
        const TScaling& s = scalings[i];
        auto from = Patterned(s.width, s.height);
        std::vector<uint8_t> frame(size_t(s.width) * s.height * 4), scaledFrame(size_t(s.newWidth) * s.newHeight * 4);
        fill(frame);
        SwsContext* context = avlib::sws_getContext(s.width, s.height, AV_PIX_FMT_BGRA, s.newWidth, s.newHeight,
                                                    AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!context) {
            std::printf("libswscale cannot scale %s\n", s.name);
            return 1;
        }
        const uint8_t* const in[4] = {frame.data()};
        const int inStrides[4] = {s.width * 4};
        uint8_t* const out[4] = {scaledFrame.data()};
        const int outStrides[4] = {s.newWidth * 4};
        TBitmap to;
        const auto ours = [&] {
            for (int call = 0; call < s.calls; ++call) ResampleBitmap(from.get(), &to, s.newWidth, 6, s.newHeight);
        };
        scaled[i] = PairedMedians(kRounds, {{}, ours}, {{}, [&] {
            for (int call = 0; call < s.calls; ++call) avlib::sws_scale(context, in, inStrides, 0, s.height, out, outStrides);
        }});
        avlib::sws_freeContext(context);
        const double megapixels = double(s.newWidth) * s.newHeight * s.calls / 1e6;
        const long allocations = AllocationsPerCall([&] { ResampleBitmap(from.get(), &to, s.newWidth, 6, s.newHeight); });
        std::printf("ResampleBitmap %-20s %10.1f us %8.1f MP/s   libswscale %10.1f us %8.1f MP/s   %ld allocations per call\n",
                    s.name, 1e6 * scaled[i].first, megapixels / scaled[i].first, 1e6 * scaled[i].second,
                    megapixels / scaled[i].second, allocations);
    }
    std::printf("ratios to libswscale bicubic:");
    for (size_t i = 0; i < std::size(scalings); ++i) std::printf("  %s %.2f", scalings[i].name, scaled[i].ratio);
    std::printf("\n");
    return 0;
}
