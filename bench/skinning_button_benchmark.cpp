// What skinned push buttons cost while the pointer moves across them, with
// the skinning skin loaded by a default manager, on the offscreen desktop: a
// row of 50 bitmap buttons (36 x 30, a caption and a 16 x 16 glyph), each
// wrapped by its skinning wrapper, the pointer stepping from the middle of one
// to the middle of the next.
//   paints      the buttons painted at each step, counted where each window's
//               WM_PAINT arrives: only the one left and the one entered
//               (goal: exactly these two, every step);
//   repaint     one of these repaints (a step's time halved: the pointer's
//               move, the leave and entry messages and the two paints),
//               beside painting what such a repaint shows (the section in
//               the new state, the caption and the glyph) with the skin
//               engine's painters into a bitmap of the button's size (goal: at
//               most 2 times);
//   hot change  the same two repaints made by handing the manager's hot
//               window on directly (no pointer input), halved as well.
// Figures are medians of rounds timed in turns; the last line gives the ratio.

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchTiming.h"
#include "SkinningBenchSkin.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiUnits.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/stdctrls/BitBtn.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/window/Windows.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/ButtonWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/ButtonGlyph.h"
#include "skins/SkinCaptions.h"
#include "skins/SkinItemPainters.h"
#include "skins/SkinManager.h"
#include "skins/SkinsUnits.h"

namespace {

constexpr int kRounds = 21;
constexpr int kButtons = 50;
constexpr int kWidth = 36, kHeight = 30, kGap = 2;
constexpr int kSteps = 98;  // per timed run: across the row and back

// Counts the WM_PAINT of each button before its own procedure (and the wrapper) sees it.
struct TPaintCounter {
    WNDPROC previous = nullptr;
    long paints = 0;
};
LRESULT CountPaints(void* context, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* counter = static_cast<TPaintCounter*>(context);
    if (message == WM_PAINT) ++counter->paints;
    return CallWindowProcW(counter->previous, window, message, wParam, lParam);
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    RegisterSkinsUnits();
    InitializeUnits();
    TsSkinManager manager(nullptr);
    const std::filesystem::path folder = LoadSkinningBenchSkin(manager, "skinning-button");
    if (folder.empty()) return 1;

    TForm* form = Application().CreateForm<TForm>();
    form->SetBounds(0, 0, 1900, 120);
    form->Show();

    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(TColor(0x1090D0));
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    glyph.Canvas()->SetPixel(0, 15, clFuchsia);

    std::vector<TBitBtn*> buttons;
    std::vector<std::unique_ptr<TsCommonData>> data;
    std::vector<TacMainWnd*> wrappers;
    std::vector<std::unique_ptr<TPaintCounter>> counters;
    std::vector<WNDPROC> thunks;
    for (int i = 0; i < kButtons; ++i) {
        auto* button = new TBitBtn(form);
        button->SetBounds(10 + i * (kWidth + kGap), 40, kWidth, kHeight);
        button->SetCaption(u"好");
        button->SetGlyph(&glyph);
        button->SetParent(form);
        button->HandleNeeded();
        auto counter = std::make_unique<TPaintCounter>();
        const WNDPROC thunk = MakeObjectInstance(&CountPaints, counter.get());
        counter->previous = WNDPROC(SetWindowLongPtrW(button->Handle(), GWLP_WNDPROC, LONG_PTR(thunk)));
        auto skin = std::make_unique<TsCommonData>(button, true);
        skin->SetSkinSection(u"BUTTON");
        wrappers.push_back(new TacBitBtnWnd(button->Handle(), skin.get(), &manager));
        buttons.push_back(button);
        data.push_back(std::move(skin));
        counters.push_back(std::move(counter));
        thunks.push_back(thunk);
    }
    Application().ProcessMessages();
    SettleDesktop();

    const auto middle = [&](int i) {
        const TPoint p = buttons[size_t(i)]->ClientToScreen({kWidth / 2, kHeight / 2});
        return POINT{p.X, p.Y};
    };
    const auto paintsNow = [&] {
        std::vector<long> now;
        for (const auto& c : counters) now.push_back(c->paints);
        return now;
    };
    // Button of step k: across the row and back.
    const auto buttonOf = [](int k) {
        const int period = 2 * (kButtons - 1);
        const int p = k % period;
        return p < kButtons ? p : period - p;
    };

    // The paint count, step by step: only the button left and the one entered.
    DesktopMouseMove(middle(0));
    RunUntilIdle();
    bool onlyTheTwo = true;
    long paintsCounted = 0;
    for (int k = 1; k <= kSteps; ++k) {
        const std::vector<long> before = paintsNow();
        DesktopMouseMove(middle(buttonOf(k)));
        RunUntilIdle();
        const std::vector<long> after = paintsNow();
        for (int i = 0; i < kButtons; ++i) {
            const long painted = after[size_t(i)] - before[size_t(i)];
            paintsCounted += painted;
            const bool changed = i == buttonOf(k) || i == buttonOf(k - 1);
            if (painted != (changed ? 1 : 0)) onlyTheTwo = false;
        }
    }
    if (manager.ActiveControl() != buttons[size_t(buttonOf(kSteps))]->Handle()) {
        std::fprintf(stderr, "the hot window does not follow the pointer\n");
        return 1;
    }

    int step = kSteps;
    const TTimedRun moving{{}, [&] {
                               for (int i = 0; i < kSteps; ++i) {
                                   DesktopMouseMove(middle(buttonOf(++step)));
                                   RunUntilIdle();
                               }
                           }};
    int hot = 0;
    const TTimedRun handing{{}, [&] {
                                for (int i = 0; i < kSteps; ++i) {
                                    hot = buttonOf(++step);
                                    const POINT p = middle(hot);
                                    SetCursorPos(p.x, p.y);
                                    manager.SetActiveControl(buttons[size_t(hot)]->Handle());
                                }
                            }};

    // What one such repaint shows, painted by the painters into a bitmap of
    // the button's size: the section in state 1 or 0, the caption, the glyph.
    auto direct = CreateBmp32(kWidth, kHeight);
    TsCommonData& skin = *data[0];
    TCacheInfo parent;
    GetWndParentCacheInfo(buttons[0]->Handle(), parent);
    direct->Canvas()->Font()->Assign(buttons[0]->Font());
    const TRect whole{0, 0, kWidth, kHeight};
    const TPoint at{10, 40};
    const TRect caption{19, 7, 31, 23}, glyphAt{2, 7, 18, 23};
    int state = 0;
    const TTimedRun painters{{}, [&] {
                                 for (int i = 0; i < 2 * kSteps; ++i) {
                                     state ^= 1;
                                     PaintCommonDataItem(skin, parent, true, direct.get(), at, whole, state);
                                     SetBkMode(direct->Canvas()->Handle(), TRANSPARENT);
                                     DrawControlText(direct->Canvas(), u"好", true, state != 0, skin,
                                                     DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK, caption);
                                     DrawButtonGlyph(&glyph, direct.get(), glyphAt, 0, 0, state, kButtonGlyphHalfBlend,
                                                     true, 1);
                                 }
                             }};
    TPairedTimes repaint = PairedMedians(kRounds, moving, painters);
    repaint.first /= 2 * kSteps, repaint.second /= 2 * kSteps;
    TPairedTimes handed = PairedMedians(kRounds, handing, painters);
    handed.first /= 2 * kSteps, handed.second /= 2 * kSteps;

    std::printf("paints         %ld over %d steps (%.2f a step): %s\n", paintsCounted, kSteps,
                double(paintsCounted) / kSteps, onlyTheTwo ? "only the button left and the one entered"
                                                           : "OTHER BUTTONS PAINTED TOO");
    std::printf("repaint        pointer step %9.1f us, painters alone %9.1f us a repaint\n", repaint.first * 1e6,
                repaint.second * 1e6);
    std::printf("hot change     handed on   %9.1f us, painters alone %9.1f us a repaint, ratio %.2f\n",
                handed.first * 1e6, handed.second * 1e6, handed.ratio);
    std::fflush(stdout);
    std::printf("ratio: repaint %.2f (goal 2)\n", repaint.ratio);

    manager.SetActiveControl(nullptr);
    for (size_t i = 0; i < wrappers.size(); ++i) {
        DetachWnd(buttons[i]->Handle(), true, false, wrappers[i]);
        SetWindowLongPtrW(buttons[i]->Handle(), GWLP_WNDPROC, LONG_PTR(counters[i]->previous));
        FreeObjectInstance(thunks[i]);
    }
    data.clear();
    FinalizeUnits();
    std::filesystem::remove_all(folder);
    return onlyTheTwo ? 0 : 1;
}
