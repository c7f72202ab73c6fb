// Captions into a 32-bit cache bitmap in the interface face (a real face
// through the installed font engine), a 30-character mixed Chinese and Latin
// caption, against DrawTextToBitmap32 of the same text in the same rectangle
// measured in the same rounds:
//   PaintTextGlow with glow size 6, first call: the 8-bit mask drawn with the
//     text four times shifted and once in place, then blurred;
//   PaintTextGlow, cached call: the mask of the same size reused, only laid
//     over the bitmap (the goal: at most twice DrawTextToBitmap32);
//   DrawSkinnedText with the four contour colours (five DrawTextToBitmap32).
// Each figure is the median of paired rounds; the last line lists the ratios.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchTiming.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/text/TextTypes.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinManager.h"
#include "skins/SkinCaptions.h"

namespace {

constexpr int kRounds = 31, kCalls = 40;
constexpr UINT kFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

struct TFigure {
    const char* name;
    TPairedTimes times;
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    InstallQtFontEngine();

    const String caption = u"转换完成: video_clip_2024.mp4 到 MP4 格式";
    const String text = caption.substr(0, 30);
    auto bitmap = CreateBmp32(420, 40);
    bitmap->Canvas()->Font()->SetHeight(-15);
    const TRect rect{12, 8, 408, 32};

    TsSkinManager manager(nullptr);
    TsGeneralData section;
    section.ClassName = u"BUTTON";
    section.Props[0].FontColor = TsFontColor{0x202020, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    manager.gd.push_back(section);

    std::unique_ptr<TBitmap> mask;
    const TTimedRun drawText{nullptr, [&] {
                                 for (int i = 0; i < kCalls; ++i)
                                     DrawTextToBitmap32(bitmap.get(), text, 0x202020, kFormat, rect);
                             }};
    const TTimedRun firstGlow{nullptr, [&] {
                                  for (int i = 0; i < kCalls; ++i) {
                                      mask.reset();
                                      PaintTextGlow(bitmap.get(), text, rect, mask, 0xFFFFFF, 6, kGlowAll, kFormat);
                                  }
                              }};
    const TTimedRun cachedGlow{[&] { PaintTextGlow(bitmap.get(), text, rect, mask, 0xFFFFFF, 6, kGlowAll, kFormat); },
                               [&] {
                                   for (int i = 0; i < kCalls; ++i)
                                       PaintTextGlow(bitmap.get(), text, rect, mask, 0xFFFFFF, 6, kGlowAll, kFormat);
                               }};
    const TTimedRun contoured{nullptr, [&] {
                                  for (int i = 0; i < kCalls; ++i)
                                      DrawSkinnedText(bitmap.get(), text, true, &manager, false, 0, kFormat, rect);
                              }};

    const TFigure figures[] = {
        {"glow first call", PairedMedians(kRounds, firstGlow, drawText)},
        {"glow cached call", PairedMedians(kRounds, cachedGlow, drawText)},
        {"contoured text", PairedMedians(kRounds, contoured, drawText)},
    };
    std::printf("%d-character caption, %d x %d pixels, glow size 6\n", int(text.size()), rect.Width(), rect.Height());
    for (const TFigure& f : figures)
        std::printf("%-20s %9.2f us   DrawTextToBitmap32 %9.2f us\n", f.name, 1e6 * f.times.first / kCalls,
                    1e6 * f.times.second / kCalls);
    std::printf("ratios to DrawTextToBitmap32:");
    for (const TFigure& f : figures) std::printf("  %s %.2f", f.name, f.times.ratio);
    std::printf("\n");
    return 0;
}
