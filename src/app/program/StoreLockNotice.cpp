#include "app/program/StoreLockNotice.h"

#include <algorithm>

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

// A dialog of the program's caption on top of its other windows, with Text in a label.
std::unique_ptr<TForm> MakeNoticeForm(TLabel*& label) {
    auto form = std::make_unique<TForm>(nullptr);
    form->BeginLoading();
    form->SetCaption(u"Ostrel 视频转换器");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    label = PlaceLabel(form.get(), form.get(), String(), kMargin, kMargin);
    return form;
}

// The label's width and the margins, at least the narrowest notice.
int FittedWidth(const TLabel& label) { return std::max(kMinClientWidth, label.Width() + 2 * kMargin); }

TLabel* NoticeLabel(TForm& notice) {
    for (int i = 0; i < notice.ComponentCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(notice.Components(i))) return label;
    return nullptr;
}

} // namespace

bool WaitForUnlockedStore(const String& text, const std::function<bool()>& unlocked) {
    TLabel* label = nullptr;
    const std::unique_ptr<TForm> form = MakeNoticeForm(label);
    label->SetCaption(text);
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
    const int width = FittedWidth(*label);
    quit->SetBounds((width - kButtonWidth) / 2, label->Top() + label->Height() + kMargin, kButtonWidth, kButtonHeight);
    form->SetClientWidth(width);
    form->SetClientHeight(quit->Top() + kButtonHeight + kMargin);
    return form->ShowModal() == mrOk;
}

std::unique_ptr<TForm> MakeStoreWaitNotice() {
    TLabel* label = nullptr;
    std::unique_ptr<TForm> form = MakeNoticeForm(label);
    form->SetName(kStoreWaitNoticeName);
    form->EndLoading();
    return form;
}

void ShowStoreWaitNotice(TForm& notice, const String& text) {
    TLabel& label = *NoticeLabel(notice);
    label.SetCaption(text);
    notice.SetClientWidth(FittedWidth(label));
    notice.SetClientHeight(label.Top() + label.Height() + kMargin);
    notice.Show();
}
