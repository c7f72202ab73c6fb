// Section gradients painted over a whole 1920x1080 32-bit bitmap, each against
// filling the same bitmap with one colour by a plain loop over its rows (each
// row's pixels stored one by one through its scan line) in the same run:
//   PaintGradient vertical, two steps (white to black to white);
//   PaintGradient horizontal, the same two steps across;
//   PaintGradient triangle, five colours drawn by msimg32's GradientFill on
//     the bitmap's canvas.
// The platform's FillRect through the bitmap's canvas is timed beside the
// plain loop for reference. The last line lists the ratios, ours over the
// plain fill, with the goals.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "BenchTiming.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "skins/Bitmap32Blend.h"
#include "skins/Gradients.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRounds = 21;

TsGradPie Step(uint32_t color1, uint32_t color2, int percent, int mode) {
    TsGradPie step;
    step.Color1 = color1;
    step.Color2 = color2;
    step.Percent = TPercent(percent);
    step.Mode1 = mode;
    return step;
}

void PlainFill(TBitmap& bitmap, uint32_t pixel) {
    const int width = bitmap.Width(), height = bitmap.Height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bitmap.ScanLine(y));
        for (int x = 0; x < width; ++x) row[x] = pixel;
    }
}

struct TFigure {
    const char* name;
    double goal;
    TPairedTimes times; // ours, then the plain fill
};

} // namespace

int main() {
    TUnitRegistry units;
    units.Register("GraphicClasses", [] {}, [] {});
    RegisterSkinsUnits(units);
    units.Initialize();
    if (!GradientFillEntry) {
        std::fprintf(stderr, "GradientFill was not found\n");
        return 1;
    }

    auto target = CreateBmp32(kWidth, kHeight);
    const TRect whole{0, 0, kWidth, kHeight};
    const TTimedRun fill{{}, [&] { PlainFill(*target, 0xFF406080); }};
    const TsGradArray vertical{Step(0xFFFFFF, 0, 50, 0), Step(0, 0xFFFFFF, 50, 0)};
    const TsGradArray horizontal{Step(0xFFFFFF, 0, 50, 1), Step(0, 0xFFFFFF, 50, 1)};
    const TsGradArray triangle{Step(0x0000FF, 0, 0, 2), Step(0x00FF00, 0, 0, 2), Step(0xFF0000, 0, 0, 2),
                               Step(0x808080, 0, 0, 2), Step(0x00FFFF, 0, 0, 2)};
    target->Canvas()->Handle();

    const TFigure figures[] = {
        {"vertical", 1.5, PairedMedians(kRounds, {{}, [&] { PaintGradient(target.get(), whole, vertical, 0); }}, fill)},
        {"horizontal", 2.0,
         PairedMedians(kRounds, {{}, [&] { PaintGradient(target.get(), whole, horizontal, 0); }}, fill)},
        {"triangle", 6.0, PairedMedians(kRounds, {{}, [&] { PaintGradient(target.get(), whole, triangle, 0); }}, fill)},
        {"canvas FillRect", 0, PairedMedians(kRounds, {{}, [&] {
             TCanvas* canvas = target->Canvas();
             canvas->Brush()->SetColor(0x806040);
             canvas->FillRect(whole);
         }}, fill)},
    };
    for (const TFigure& f : figures)
        std::printf("%-16s %10.1f us   plain fill %10.1f us\n", f.name, 1e6 * f.times.first, 1e6 * f.times.second);
    std::printf("ratios to the plain fill:");
    for (const TFigure& f : figures) {
        std::printf("  %s %.2f", f.name, f.times.ratio);
        if (f.goal > 0) std::printf(" (goal %.1f)", f.goal);
    }
    std::printf("\n");
    units.Finalize();
    return 0;
}
