// PaintMaskRect of a 1920x1080 frame from a border image with a mask row
// (three 40x40 state images over their masks, margins of 8, key-coloured
// corner pixels), against BitBlt SRCCOPY of the four edge strips of the same
// frame (the border area, 8 pixels wide) between two 32-bit DIB sections:
//   tiled edges (draw mode 0), and stretched edges (draw mode 1), without the centre.
// Each figure is the median of paired rounds of 20 calls; the last line gives
// the ratios, ours over BitBlt of the border area. Before it, for scale, the
// border of a 120x30 button (tiled) against BitBlt of a 120x30 bitmap.

#include <cstdio>
#include <memory>

#include "BenchTiming.h"
#include "BitmapCanvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/Bitmap32Blend.h"
#include "skins/MaskPainter.h"
#include "skins/SkinManager.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRounds = 31, kCalls = 20;
constexpr int kFrame = 40, kMargin = 8, kImages = 3;

// Three state images over their masks: colours varied, the outermost corner
// pixels the key, masks from fully shown to fully hidden.
std::unique_ptr<TBitmap> BorderImage() {
    auto bitmap = CreateBmp32(kFrame * kImages, 2 * kFrame);
    for (int y = 0; y < 2 * kFrame; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < kFrame * kImages; ++x) {
            const int fx = x % kFrame, fy = y % kFrame;
            const bool corner = (fx == 0 || fx == kFrame - 1) && (fy == 0 || fy == kFrame - 1);
            if (y < kFrame)
                row[x] = corner ? kKeyPixel : 0xFF000000u | uint32_t(x * 2654435761u) & 0xFFFFFFu;
            else
                row[x] = corner ? 0xFFFFFFFFu : 0xFF000000u | 0x010101u * uint32_t((fx * 7 + fy * 13) % 256);
        }
    }
    return bitmap;
}

double Microseconds(double seconds) { return 1e6 * seconds / kCalls; }

} // namespace

int main() {
    TsSkinManager manager(nullptr);
    manager.MasterBitmap = BorderImage();
    TsMaskData mask;
    mask.Manager = &manager;
    mask.R = {0, 0, kFrame * kImages, 2 * kFrame};
    mask.ImageCount = kImages;
    mask.MaskType = 1;
    mask.WL = mask.WT = mask.WR = mask.WB = kMargin;
    mask.CornerType = 1;

    auto target = CreateBmp32(kWidth, kHeight);
    const TRect frame{0, 0, kWidth, kHeight};
    TBitmapCanvas from(kWidth, kHeight), to(kWidth, kHeight);
    // The border area: the top and bottom strips across, the left and right between them.
    const TTimedRun borderBlt{{}, [&] {
        for (int i = 0; i < kCalls; ++i) {
            BitBlt(to.dc, 0, 0, kWidth, kMargin, from.dc, 0, 0, SRCCOPY);
            BitBlt(to.dc, 0, kHeight - kMargin, kWidth, kMargin, from.dc, 0, kHeight - kMargin, SRCCOPY);
            BitBlt(to.dc, 0, kMargin, kMargin, kHeight - 2 * kMargin, from.dc, 0, kMargin, SRCCOPY);
            BitBlt(to.dc, kWidth - kMargin, kMargin, kMargin, kHeight - 2 * kMargin, from.dc, kWidth - kMargin,
                   kMargin, SRCCOPY);
        }
    }};
    const auto painting = [&](int drawMode) {
        return TTimedRun{{}, [&, drawMode] {
            mask.DrawMode = int16_t(drawMode);
            for (int i = 0; i < kCalls; ++i) PaintMaskRect(target.get(), frame, 1, true, mask, EmptyCacheInfo());
        }};
    };
    struct TFigure {
        const char* name;
        TPairedTimes times;
    };
    const TFigure figures[] = {
        {"tiled edges", PairedMedians(kRounds, painting(0), borderBlt)},
        {"stretched edges", PairedMedians(kRounds, painting(1), borderBlt)},
    };
    const TRect button{0, 0, 120, 30};
    const TPairedTimes small = PairedMedians(
        kRounds,
        {{}, [&] {
             mask.DrawMode = 0;
             for (int i = 0; i < kCalls; ++i) PaintMaskRect(target.get(), button, 1, true, mask, EmptyCacheInfo());
         }},
        {{}, [&] {
             for (int i = 0; i < kCalls; ++i) BitBlt(to.dc, 0, 0, 120, 30, from.dc, 0, 0, SRCCOPY);
         }});
    for (const TFigure& f : figures)
        std::printf("PaintMaskRect 1920x1080, %-24s %9.1f us   BitBlt of the border area %8.1f us\n", f.name,
                    Microseconds(f.times.first), Microseconds(f.times.second));
    std::printf("PaintMaskRect 120x30 button border %9.2f us   BitBlt 120x30 %6.2f us   ratio %.2f\n",
                Microseconds(small.first), Microseconds(small.second), small.ratio);
    std::printf("ratios to BitBlt of the border area:");
    for (const TFigure& f : figures) std::printf("  %s %.2f", f.name, f.times.ratio);
    std::printf("  (goal <= 4)\n");
}
