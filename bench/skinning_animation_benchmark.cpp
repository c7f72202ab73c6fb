// What one frame of a form animation costs for a 1920 x 1080 picture, on the
// offscreen desktop with per-pixel alpha:
//   aero   the picture stretched to three quarters of its size into the work
//          bitmap (the first frame of an atAero show) and shown in a layered
//          window through UpdateLayeredWindow;
//   mix    the frozen old look and the new look mixed (a frame of the skin
//          change without layered windows) and the mix drawn into the frozen
//          window;
// each beside a memcpy of the picture's pixels, and the stretch and the mix
// alone. Before timing, a frame is
// checked to show the picture. Figures are medians of rounds timed in turns;
// the last line gives the ratios to the memcpy (the goal is 4 or less).

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Surface.h"
#include "skinning/forms/FormAnimationSteps.h"
#include "skins/Bitmap32Blend.h"
#include "skins/PaintPrimitives.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kRounds = 21;
constexpr int kFrames = 10; // frames per timed run
constexpr int kWidth = 1920, kHeight = 1080;

std::unique_ptr<TBitmap> Picture(TColor outer, TColor inner) {
    std::unique_ptr<TBitmap> picture = CreateBmp32(kWidth, kHeight);
    FillRect32(picture.get(), TRect{0, 0, kWidth, kHeight}, outer, 255);
    FillRect32(picture.get(), TRect{kWidth / 4, kHeight / 4, kWidth * 3 / 4, kHeight * 3 / 4}, inner, 255);
    return picture;
}

uint32_t PixelOf(TBitmap* bitmap, int x, int y) { return reinterpret_cast<const uint32_t*>(bitmap->ScanLine(y))[x]; }

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1200)}});
    SetHeadlessTranslucency(true);
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    if (!UpdateLayeredWindowEntry) {
        std::fprintf(stderr, "no layered windows\n");
        return 1;
    }

    std::unique_ptr<TForm> window = formanimation::MakeAnimationForm();
    const HWND handle = window->Handle();
    formanimation::MakeLayeredNoActivate(handle);
    SetWindowPos(handle, HWND_TOP, 0, 0, kWidth, kHeight, formanimation::kQuietPosition);
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    std::unique_ptr<TForm> frozen = formanimation::MakeAnimationForm();
    frozen->SetBounds(0, 0, kWidth, kHeight);
    ShowWindow(frozen->Handle(), SW_SHOWNOACTIVATE);
    SettleDesktop();

    const std::unique_ptr<TBitmap> picture = Picture(0x3060C0, 0x20A040);
    const std::unique_ptr<TBitmap> oldLook = Picture(0xC06030, 0x4020A0);
    const std::unique_ptr<TBitmap> work = formanimation::MakeWorkBitmap(picture.get(), true);
    const std::unique_ptr<TBitmap> mix = CreateBmp32(kWidth, kHeight);
    const HDC screen = GetDC(nullptr);

    const auto aeroFrame = [&] {
        formanimation::TAnimationSteps steps(picture.get(), work.get(), atAero, 10, 255,
                                             formanimation::TAnimationSteps::ForForm);
        steps.Step();
        formanimation::ShowFrame(handle, screen, work.get(), steps.Alpha());
    };
    const auto mixFrame = [&] {
        MixBitmaps(mix.get(), oldLook.get(), picture.get(), 128);
        const HDC dc = GetDC(frozen->Handle());
        BitBlt(dc, 0, 0, kWidth, kHeight, mix->Canvas()->Handle(), 0, 0, SRCCOPY);
        ReleaseDC(frozen->Handle(), dc);
    };
    aeroFrame();
    if (PixelOf(work.get(), kWidth / 2, kHeight / 2) != PixelOf(picture.get(), kWidth / 2, kHeight / 2) ||
        (PixelOf(work.get(), 0, 0) >> 24) != 0) {
        std::fprintf(stderr, "the aero frame does not show the picture at three quarters\n");
        return 1;
    }
    mixFrame();
    if (PixelOf(mix.get(), 0, 0) == PixelOf(picture.get(), 0, 0)) {
        std::fprintf(stderr, "the mix does not mix\n");
        return 1;
    }

    std::vector<uint8_t> copy(size_t(kWidth) * kHeight * 4);
    const uint8_t* pixels = picture->ScanLine(0) < picture->ScanLine(kHeight - 1) ? picture->ScanLine(0)
                                                                                  : picture->ScanLine(kHeight - 1);
    const TTimedRun memcpyRun{{}, [&] {
                                  for (int i = 0; i < kFrames; ++i) {
                                      std::memcpy(copy.data(), pixels, copy.size());
                                      asm volatile("" : : "r"(copy.data()) : "memory");
                                  }
                              }};
    const TTimedRun aeroRun{{}, [&] {
                                for (int i = 0; i < kFrames; ++i) aeroFrame();
                            }};
    const TTimedRun mixRun{{}, [&] {
                               for (int i = 0; i < kFrames; ++i) mixFrame();
                           }};
    // The stretch alone and the mix alone, to tell them from the showing.
    const TTimedRun stretchRun{{}, [&] {
                                   for (int i = 0; i < kFrames; ++i)
                                       formanimation::TAnimationSteps(picture.get(), work.get(), atAero, 10, 255,
                                                                      formanimation::TAnimationSteps::ForForm)
                                           .Step();
                               }};
    const TTimedRun mixOnlyRun{{}, [&] {
                                   for (int i = 0; i < kFrames; ++i)
                                       MixBitmaps(mix.get(), oldLook.get(), picture.get(), 128);
                               }};
    const TPairedTimes aero = PairedMedians(kRounds, aeroRun, memcpyRun);
    const TPairedTimes mixed = PairedMedians(kRounds, mixRun, memcpyRun);
    const TPairedTimes stretched = PairedMedians(kRounds, stretchRun, memcpyRun);
    const TPairedTimes mixedOnly = PairedMedians(kRounds, mixOnlyRun, memcpyRun);
    ReleaseDC(nullptr, screen);

    std::printf("aero  stretch and layered update %9.1f us, memcpy of the picture %9.1f us a frame\n",
                aero.first / kFrames * 1e6, aero.second / kFrames * 1e6);
    std::printf("mix   mix and draw into the frozen window %9.1f us, memcpy of the picture %9.1f us a frame\n",
                mixed.first / kFrames * 1e6, mixed.second / kFrames * 1e6);
    std::printf("of which the stretch alone %9.1f us, the mix alone %9.1f us\n", stretched.first / kFrames * 1e6,
                mixedOnly.first / kFrames * 1e6);
    std::fflush(stdout);
    std::printf("ratios to memcpy: aero frame %.2f, mix frame %.2f\n", aero.ratio, mixed.ratio);
    std::fflush(stdout);
    frozen.reset();
    window.reset();
    FinalizeUnits();
    return 0;
}
