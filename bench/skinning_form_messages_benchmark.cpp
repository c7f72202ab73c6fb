// What a skinned form full of controls costs through its messages, with the
// skinning skin loaded by a default manager on the offscreen desktop, for a
// sizeable 1920 x 1080 form with a main menu, a skin provider and 50 controls
// of the kinds its control adapter wraps (their classes in the manager's
// class-name lists), no animation, glow or blending:
//   repaint  RedrawWindow(RDW_INVALIDATE | RDW_ERASE | RDW_FRAME |
//            RDW_ALLCHILDREN) and UpdateWindow of the skinned form, beside
//            the same of the same form without a provider (goal: at most 2);
//   change   a skin change over the skinned form: the manager's skin loaded
//            and refresh commands (caches rebuilt, controls scanned again,
//            repainted), beside the first paint of the same kind of form
//            given its provider just before, untimed (goal: at most 3).
// Each form lies on a screen of its own so that none covers another. Figures
// are medians of rounds timed in turns; the last line gives the ratios.

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "WrappedControlKinds.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/message/Messages.h"
#include "platform/win/paint/Paint.h"
#include "skinning/forms/SkinProvider.h"
#include "skinning/startup/SkinningUnits.h"
#include "skins/SkinManager.h"
#include "skins/SkinManagerOptions.h"
#include "skins/SkinsUnits.h"
#include "skins/WindowSkinningServices.h"

namespace {

constexpr int kRounds = 15;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kControls = 50;

// A form at Left on its own screen, with a main menu and the controls; with a
// provider when Skinned. Shown and settled.
std::unique_ptr<TForm> MakeForm(int left, bool skinned) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsSizeable);
    form->SetCaption(skinned ? u"皮肤窗体" : u"普通窗体");
    auto* menu = new TMainMenu(form.get());
    for (const char16_t* caption : {u"文件", u"编辑", u"视图", u"转换", u"帮助"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        menu->Items()->Add(item);
    }
    form->SetMenu(menu);
    form->SetBounds(left, 0, kWidth, kHeight);
    skinningtest::MakeWrappedControls(form.get(), TRect{0, 0, kWidth - 40, kHeight - 120}, kControls);
    if (skinned) new TsSkinProvider(form.get());
    form->Show();
    SettleDesktop();
    return form;
}

void RepaintWhole(TForm& form) {
    const HWND window = form.Handle();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UpdateWindow(window);
}

bool HasProvider(TForm& form) {
    return SendMessageW(form.Handle(), SkinMessage, MakeWParam(0, SkinCmdGetProvider), 0) != 0;
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"skinned", QRect(0, 0, kWidth, 1200)},
                               {"plain", QRect(kWidth, 0, kWidth, 1200)},
                               {"fresh", QRect(2 * kWidth, 0, kWidth, 1200)}});
    RegisterUiUnits();
    RegisterSkinsUnits(Units(), SkinningLayerUnits());
    RegisterSkinningUnits(Units());
    InitializeUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-form-messages");
    if (folder.empty()) return 1;
    StillSkinningBenchManager(manager);
    skinningtest::ListWrappedKinds(manager);

    const std::unique_ptr<TForm> skinned = MakeForm(0, true);
    const std::unique_ptr<TForm> plain = MakeForm(kWidth, false);
    if (HasProvider(*plain)) {
        std::fprintf(stderr, "the form without a provider is skinned\n");
        return 1;
    }

    const TTimedRun skinnedRepaint{{}, [&] { RepaintWhole(*skinned); }};
    const TTimedRun plainRepaint{{}, [&] { RepaintWhole(*plain); }};
    const TPairedTimes repaints = PairedMedians(kRounds, skinnedRepaint, plainRepaint);

    std::unique_ptr<TForm> fresh;
    const TTimedRun change{[&] { fresh.reset(); },
                           [&] {
                               manager.SendSkinLoaded(true);
                               UpdateWindow(skinned->Handle());
                           }};
    // The form shows unskinned first, so that its skinned paint is its first.
    const TTimedRun firstPaint{[&] {
                                   fresh.reset();
                                   fresh = MakeForm(2 * kWidth, false);
                                   new TsSkinProvider(fresh.get());
                                   RedrawWindow(fresh->Handle(), nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
                               },
                               [&] { RepaintWhole(*fresh); }};
    const TPairedTimes changes = PairedMedians(kRounds, change, firstPaint);
    fresh.reset();

    std::printf("repaint  skinned form %10.1f us, the same form unskinned %10.1f us\n", repaints.first * 1e6,
                repaints.second * 1e6);
    std::printf("change   skin change %10.1f us, first skinned paint %10.1f us\n", changes.first * 1e6,
                changes.second * 1e6);
    std::fflush(stdout);
    std::printf("ratios: repaint %.2f (goal 2), skin change %.2f (goal 3)\n", repaints.ratio, changes.ratio);
    return 0;
}
