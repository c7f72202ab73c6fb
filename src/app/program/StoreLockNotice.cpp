#include "app/program/StoreLockNotice.h"

#include <algorithm>
#include <memory>

#include "app/shared/FormLabels.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr uint32_t kRetryMs = 500;
constexpr int kMargin = 16;
constexpr int kMinClientWidth = 320;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

} // namespace

bool WaitForUnlockedStore(const String& text, const std::function<bool()>& unlocked) {
    const auto form = std::make_unique<TForm>(nullptr);
    form->BeginLoading();
    form->SetCaption(u"Ostrel 视频转换器");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    // Nothing else of the program is on screen yet: the window must not hide behind another.
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    TLabel* label = PlaceLabel(form.get(), form.get(), text, kMargin, kMargin);
    auto* quit = new TButton(form.get());
    quit->SetParent(form.get());
    quit->SetCaption(u"退出");
    quit->SetModalResult(mrCancel);
    quit->SetCancel(true);
    auto* retry = new TTimer(form.get());
    retry->SetInterval(kRetryMs);
    retry->SetOnTimer([&form, &unlocked](TObject*) {
        if (unlocked()) form->SetModalResult(mrOk);
    });
    form->EndLoading();
    // The label has taken its text's size.
    const int width = std::max(kMinClientWidth, label->Width() + 2 * kMargin);
    quit->SetBounds((width - kButtonWidth) / 2, label->Top() + label->Height() + kMargin, kButtonWidth, kButtonHeight);
    form->SetClientWidth(width);
    form->SetClientHeight(quit->Top() + kButtonHeight + kMargin);
    return form->ShowModal() == mrOk;
}
