// What following a move costs a skinned form's border window, with the
// skinning skin loaded by a default manager and extended borders on, on the
// offscreen desktop showing per-pixel alpha, for a sizeable 1280 x 800 form
// with a skin provider and its border form:
//   follow  the border form's update after its owner moved (Redraw false,
//           the picture's size unchanged), beside a plain SetWindowPos to a
//           new place of a window of the border window's size that shows the
//           same picture with per-pixel alpha and has the same region (what
//           such a window covers is worked out when its pixels change, not
//           at a move); beside it, for comparison, the SetWindowPos of an
//           opaque window of that size.
// The owner is moved untimed before each update (without redraw, so that its
// provider leaves the border window alone). Before timing, an update is
// checked to place the border window at its offsets below the owner without
// showing the picture again. Figures are medians of rounds timed in turns;
// the last line gives the ratio (goal: at most 2).

#include <cstdio>
#include <filesystem>
#include <memory>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/Constants.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/paint/Surface.h"
#include "platform/win/window/Windows.h"
#include "platform/win/toplevel/TopLevel.h"
#include "skinning/common/CommonData.h"
#include "skinning/forms/BorderForm.h"
#include "skinning/forms/SkinProvider.h"
#include "skins/SkinData.h"
#include "skins/SkinGraphicsValues.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace {

constexpr int kRounds = 201;
constexpr int kWidth = 1280, kHeight = 800;

int layeredUpdates = 0;
TUpdateLayeredWindowProc realUpdate = nullptr;

BOOL CountedUpdate(HWND window, HDC screen, POINT* at, SIZE* size, HDC source, POINT* from, COLORREF key,
                   BLENDFUNCTION* blend, DWORD flags) {
    ++layeredUpdates;
    return realUpdate(window, screen, at, size, source, from, key, blend, flags);
}

RECT RectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1200)}});
    SetHeadlessTranslucency(true);
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    if (!LayeredWindowsSupported) {
        std::fprintf(stderr, "the desktop shows no per-pixel alpha\n");
        return 1;
    }
    TsSkinManager manager(nullptr);
    manager.SetExtendedBorders(true);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-border");
    if (folder.empty()) return 1;
    StillSkinningBenchManager(manager);
    SkinChangeAnimating = false;
    TsSkinData& skin = *manager.SkinData;
    skin.ExBorderWidth = 7;
    skin.ExTitleHeight = 30;
    skin.ExShadowOffs = 2;
    manager.FormShadowSize = TRect{10, 8, 12, 14};

    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsSizeable);
    form->SetCaption(u"皮肤窗体");
    form->SetBounds(100, 100, kWidth, kHeight);
    form->HandleNeeded();
    auto* provider = new TsSkinProvider(form.get());
    form->Show();
    SettleDesktop();
    TacBorderForm* border = ExBorderForm(provider->BorderForm);
    const HWND owner = form->Handle();
    const HWND window = border && border->AForm ? border->AForm->Handle() : nullptr;
    if (!window || !IsWindowVisible(window)) {
        std::fprintf(stderr, "the form has no border window shown\n");
        return 1;
    }

    // The owner moves by turns between two places, its provider not told.
    bool shifted = false;
    const auto moveOwner = [&] {
        shifted = !shifted;
        SetWindowPos(owner, nullptr, shifted ? 140 : 100, shifted ? 120 : 100, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    };
    const auto follow = [&] { border->UpdateExBordersPos(false, 255); };

    realUpdate = UpdateLayeredWindowEntry;
    UpdateLayeredWindowEntry = &CountedUpdate;
    moveOwner();
    follow();
    const RECT o = RectOf(owner), b = RectOf(window);
    if (layeredUpdates != 0 || o.left - b.left != border->OffsetX() || GetWindow(owner, GW_HWNDNEXT) != window) {
        std::fprintf(stderr, "the update did not only move the border window below its owner\n");
        return 1;
    }

    auto plain = std::make_unique<TForm>(nullptr);
    plain->SetBorderStyle(bsNone);
    plain->SetBounds(200, 200, b.right - b.left, b.bottom - b.top);
    plain->Show();
    const HWND plainWindow = plain->Handle();
    SetWindowLongW(plainWindow, GWL_EXSTYLE, GetWindowLongW(plainWindow, GWL_EXSTYLE) | LONG(WS_EX_LAYERED));
    {
        TBitmap* picture = provider->SkinData()->FCacheBmp;
        const HDC screen = GetDC(nullptr);
        POINT at{200, 200}, from{0, 0};
        SIZE size{picture->Width(), picture->Height()};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        realUpdate(plainWindow, screen, &at, &size, picture->Canvas()->Handle(), &from, 0x1FFFFFFF, &blend, ULW_ALPHA);
        ReleaseDC(nullptr, screen);
    }
    SetWindowRgn(plainWindow, border->MakeRgn(), FALSE);
    SettleDesktop();
    bool plainShifted = false;
    const auto movePlain = [&] {
        plainShifted = !plainShifted;
        SetWindowPos(plainWindow, nullptr, plainShifted ? 240 : 200, plainShifted ? 220 : 200, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };

    auto opaque = std::make_unique<TForm>(nullptr);
    opaque->SetBorderStyle(bsNone);
    opaque->SetBounds(300, 300, b.right - b.left, b.bottom - b.top);
    opaque->Show();
    SettleDesktop();
    const HWND opaqueWindow = opaque->Handle();
    bool opaqueShifted = false;
    const auto moveOpaque = [&] {
        opaqueShifted = !opaqueShifted;
        SetWindowPos(opaqueWindow, nullptr, opaqueShifted ? 340 : 300, opaqueShifted ? 320 : 300, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };

    const TPairedTimes opaqueTimes = PairedMedians(kRounds, TTimedRun{moveOwner, follow}, TTimedRun{{}, moveOpaque});
    const TPairedTimes times = PairedMedians(kRounds, TTimedRun{moveOwner, follow}, TTimedRun{{}, movePlain});
    UpdateLayeredWindowEntry = realUpdate;
    std::printf("follow   border form update %9.2f us, opaque window's SetWindowPos %9.2f us a move (ratio %.2f)\n",
                opaqueTimes.first * 1e6, opaqueTimes.second * 1e6, opaqueTimes.ratio);
    std::printf("follow   border form update %9.2f us, plain SetWindowPos %9.2f us a move (%d pictures shown)\n",
                times.first * 1e6, times.second * 1e6, layeredUpdates);
    std::fflush(stdout);
    std::printf("ratio: border-form move %.2f\n", times.ratio);

    opaque.reset();
    plain.reset();
    form.reset();
    FinalizeUnits();
    std::filesystem::remove_all(folder);
    return 0;
}
