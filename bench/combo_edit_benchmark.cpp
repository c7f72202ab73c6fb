// The pickers on the offscreen Qt desktop, each figure beside its reference
// measured in the same run (the median of several rounds):
//   the second drop-down of a combo edit (show, focus, close) beside its
//     first, which makes the popup's window (target: at most 0.3, and the
//     popup keeps its window);
//   painting a form with twenty file edits beside the same form with a
//     single file edit (target: at most 20, one glyph picture in the shared list);
//   FileName of a 4000-character path beside one of 40, per character
//     (target: at most 1.5).

#include <cstdio>
#include <vector>

#include "BenchTiming.h"
#include "controls/XcFilenameEdit.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

class TBenchPopup : public TXcPopupWindow {
public:
    explicit TBenchPopup(TComponent* owner) : TXcPopupWindow(owner) { SetBounds(0, 0, 200, 150); }
    Variant ReportValue() override { return Variant(String(u"chosen")); }
    void PresetValue(const Variant&) override {}
};

class TBenchComboEdit : public TXcCustomComboEdit {
public:
    explicit TBenchComboEdit(TComponent* owner) : TXcCustomComboEdit(owner), popup(new TBenchPopup(this)) {
        SetDropDown(popup);
    }
    TBenchPopup* popup;
};

// Forms of one size, whatever they hold.
constexpr int kBenchFormEdits = 20;

TForm* BenchForm(int fileEdits) {
    TForm* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({0, 0, 400, 40 + 26 * kBenchFormEdits});
    for (int i = 0; i < fileEdits; ++i) {
        auto* edit = new TXcFilenameEdit(form);
        edit->SetBounds(8, 8 + 26 * i, 360, edit->Height());
        edit->SetText(u"/home/user/视频/clip.mp4");
        edit->SetParent(form);
    }
    form->Show();
    SettleDesktop();
    return form;
}

double PaintSeconds(TForm* form) {
    return TTiming(21).MedianSeconds([&] {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
}

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    InitializeUnits();
    {
        TForm* form = Application().CreateForm<TForm>();
        form->SetBoundsRect({100, 100, 500, 400});
        form->Show();
        SettleDesktop();
        const auto dropAndClose = [](TBenchComboEdit* edit) {
            edit->OpenDropDown(true);
            edit->PopupClosed(edit, false);
            SettleDesktop();
        };
        TBenchComboEdit* edit = nullptr;
        const double first = TTiming(15)
                                 .Prepare([&] {
                                     delete edit;
                                     edit = new TBenchComboEdit(form);
                                     edit->SetBounds(10, 10, 200, edit->Height());
                                     edit->SetParent(form);
                                     SettleDesktop();
                                 })
                                 .MedianSeconds([&] { dropAndClose(edit); });
        const HWND popupWindow = edit->popup->Handle();
        const double second = TTiming(15).Repeat(10).MedianSeconds([&] { dropAndClose(edit); });
        const bool kept = edit->popup->Handle() == popupWindow;
        std::printf("first drop-down (makes the popup's window)     %8.1f us\n", 1e6 * first);
        std::printf("second drop-down (show, focus, close)          %8.1f us   popup window kept: %s\n", 1e6 * second,
                    kept ? "yes" : "NO");
        std::printf("ratio second / first: %.3f (target <= 0.3)\n\n", second / first);
    }
    {
        TForm* single = BenchForm(1);
        TForm* twenty = BenchForm(kBenchFormEdits);
        const double one = PaintSeconds(single);
        const double many = PaintSeconds(twenty);
        auto* edit = static_cast<TXcFilenameEdit*>(twenty->Components(0));
        std::printf("paint of a form with one file edit             %8.1f us\n", 1e6 * one);
        std::printf("paint of a form with twenty file edits         %8.1f us   glyph pictures in the list: %d\n",
                    1e6 * many, edit->EditButton()->Images()->Count());
        std::printf("ratio twenty / one: %.3f (target <= 20)\n\n", many / one);
    }
    {
        TForm* form = BenchForm(1);
        auto* edit = static_cast<TXcFilenameEdit*>(form->Components(0));
        const auto perCharacter = [&](int length) {
            const String path = u"/home/user/My Videos/" + String(size_t(length - 21), u'x');
            edit->SetFileName(path);
            return TTiming(21).Repeat(20).MedianSeconds([&] { edit->FileName(); }) / length;
        };
        const double shortPath = perCharacter(40);
        const double longPath = perCharacter(4000);
        std::printf("FileName of a 40-character path, per character   %8.2f ns\n", 1e9 * shortPath);
        std::printf("FileName of a 4000-character path, per character %8.2f ns\n", 1e9 * longPath);
        std::printf("ratio long / short per character: %.3f (target <= 1.5)\n", longPath / shortPath);
    }
    SettleDesktop();
    FreeApplication();
    FreeScreen();
    FinalizeUnits();
    return 0;
}
