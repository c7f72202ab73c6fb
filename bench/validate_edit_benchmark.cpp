// The validate edit on the offscreen Qt desktop, each figure beside its
// reference measured in the same run (the median of several rounds):
//   a digit typed and taken back with Backspace in a dfInteger validate
//     edit holding 1,000 digits, with the repaint, beside the same in a
//     plain edit (target: at most 2);
//   Value written and read back in dfFloat with TrimDecimals, beside
//     FloatToStrF of the same values (target: at most 3), beside the
//     same texts written into a plain edit, and beside the same texts
//     written into a plain edit and read back from it (target: at most
//     2.5): a write formats the value twice (the raw text, then the text
//     shown from it), reads it back once and goes through the edit window.

#include <cstdio>

#include "BenchTiming.h"
#include "controls/XcValidateEdit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/UnitRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiUnits.h"
#include "platform/win/User.h"
#include "platform/win/backend/qttest/OffscreenDesktop.h"

namespace {

constexpr int kBenchKeystrokes = 200;
constexpr int kBenchValues = 100'000;

// Microseconds per keystroke (a digit, then Backspace, each repainted) in the
// middle of 1,000 digits.
double KeystrokeMicroseconds(TCustomEdit* edit) {
    const String digits(1000, u'7');
    edit->SetFocus();
    SendMessageW(edit->Handle(), WM_SETTEXT, 0, LPARAM(digits.c_str()));
    edit->SetSelStart(500);
    SettleDesktop();
    const double seconds = TTiming(21).Repeat(kBenchKeystrokes).MedianSeconds([&] {
        SendMessageW(edit->Handle(), WM_CHAR, u'5', 0);
        UpdateWindow(edit->Handle());
        SendMessageW(edit->Handle(), WM_CHAR, u'\b', 0);
        UpdateWindow(edit->Handle());
    });
    return 1e6 * seconds / 2;
}

double BenchValue(int i) { return 1.25 * i + 0.5; }

} // namespace

int main() {
    TOffscreenDesktop desktop({{"primary", QRect(0, 0, 1920, 1080)}});
    RegisterUiUnits();
    InitializeUnits();
    TForm* form = Application().CreateForm<TForm>();
    form->SetBoundsRect({100, 100, 500, 400});
    form->Show();
    SettleDesktop();
    {
        auto* plain = new TEdit(form);
        plain->SetBounds(10, 10, 300, plain->Height());
        plain->SetParent(form);
        auto* validate = new TXcValidateEdit(form);
        validate->SetBounds(10, 40, 300, validate->Height());
        validate->SetParent(form);
        const double reference = KeystrokeMicroseconds(plain);
        const double ours = KeystrokeMicroseconds(validate);
        if (validate->Text().size() != 1000) std::printf("the validate edit lost its digits\n");
        std::printf("keystroke in a plain edit of 1,000 characters          %8.2f us\n", reference);
        std::printf("keystroke in a dfInteger validate edit of 1,000 digits %8.2f us\n", ours);
        std::printf("ratio validate / plain: %.3f (target <= 2)\n\n", ours / reference);
    }
    {
        auto* edit = new TXcValidateEdit(form);
        edit->SetBounds(10, 70, 300, edit->Height());
        edit->SetParent(form);
        edit->SetDisplayFormat(dfFloat);
        edit->SetDecimalPlaces(2);
        edit->SetTrimDecimals(true);
        SettleDesktop();
        double sum = 0;
        size_t length = 0;
        const double reference = TTiming(5).MedianSeconds([&] {
            for (int i = 0; i < kBenchValues; ++i) length += FloatToStrF(BenchValue(i), ffNumber, 15, 2).size();
        });
        const double ours = TTiming(5).MedianSeconds([&] {
            for (int i = 0; i < kBenchValues; ++i) {
                edit->SetValue(BenchValue(i));
                sum += edit->Value().AsDouble();
            }
        });
        auto* plain = new TEdit(form);
        plain->SetBounds(10, 100, 300, plain->Height());
        plain->SetParent(form);
        SettleDesktop();
        const double textWrites = TTiming(5).MedianSeconds([&] {
            for (int i = 0; i < kBenchValues; ++i) plain->SetText(FloatToStrF(BenchValue(i), ffNumber, 15, 2));
        });
        const double textWritesAndReads = TTiming(5).MedianSeconds([&] {
            for (int i = 0; i < kBenchValues; ++i) {
                plain->SetText(FloatToStrF(BenchValue(i), ffNumber, 15, 2));
                length += plain->Text().size();
            }
        });
        std::printf("FloatToStrF of 100,000 values                          %8.2f ms\n", 1e3 * reference);
        std::printf("the same texts written into a plain edit (for scale)   %8.2f ms\n", 1e3 * textWrites);
        std::printf("the same texts written into a plain edit and read back %8.2f ms\n", 1e3 * textWritesAndReads);
        std::printf("Value written and read back 100,000 times (dfFloat)    %8.2f ms   (%g, %zu)\n", 1e3 * ours,
                    sum, length);
        std::printf("ratio Value / FloatToStrF: %.3f (target <= 3)\n", ours / reference);
        std::printf("ratio Value / plain edit writes: %.3f\n", ours / textWrites);
        std::printf("ratio Value / plain edit writes and reads: %.3f (target <= 2.5)\n", ours / textWritesAndReads);
    }
    SettleDesktop();
    FreeApplication();
    FreeScreen();
    FinalizeUnits();
    return 0;
}
