#include "app/program/StoreLockNotice.h"

#include <algorithm>

#include "app/program/NoticePlace.h"
#include "app/shared/FormLabels.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Timer.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/Constants.h"
#include "platform/win/window/Windows.h"

namespace {

constexpr uint32_t kRetryMs = 500;
constexpr int kMargin = 16;
constexpr int kMinClientWidth = 320;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// How often the notice looks whether a window came under it since.
constexpr uint32_t kClearLookMs = 250;

// Moves Notice clear of the windows the user works in when it lies over one.
void KeepClear(TForm& notice) {
    RECT r;
    if (!notice.Visible() || !GetWindowRect(notice.Handle(), &r)) return;
    const TRect bounds{r.left, r.top, r.right, r.bottom};
    const TRect place = NoticePlace(bounds, WindowsWorkedIn(notice.Handle()), notice.Monitor()->WorkareaRect());
    if (place.Left != bounds.Left || place.Top != bounds.Top)
        SetWindowPos(notice.Handle(), nullptr, place.Left, place.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The running program's notice comes, changes and goes while the user works
// on: its window never takes the activation, so that keys go on where they
// went and a menu open in the main window stays open (the activation moving
// to another window ends it). While it is up it moves clear of a window
// that comes under it (a wizard, a message box).
class TPassiveNoticeForm : public TForm {
public:
    TPassiveNoticeForm() : TForm(nullptr), look_(new TTimer(this)) {
        look_->SetInterval(kClearLookMs);
        look_->SetOnTimer([this](TObject*) { KeepClear(*this); });
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TForm::CreateParams(params);
        params.ExStyle |= WS_EX_NOACTIVATE;
    }
    // Shown as a form is, but without the activation and the focus a form takes then.
    void WndProc(TMessage& message) override {
        if (message.Msg != CM_SHOWINGCHANGED || !Showing()) return TForm::WndProc(message);
        DoShow();
        PlaceWindow();
        ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }

private:
    TTimer* look_;
};

// Makes Form a dialog of the program's caption on top of its other windows,
// loading, with a label for the text; the label.
TLabel* ShapeNoticeForm(TForm& form) {
    form.BeginLoading();
    form.SetCaption(u"Ostrel 视频转换器");
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetFormStyle(TFormStyle::fsStayOnTop);
    return PlaceLabel(&form, &form, String(), kMargin, kMargin);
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
    const auto form = std::make_unique<TForm>(nullptr);
    TLabel* label = ShapeNoticeForm(*form);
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
    auto form = std::make_unique<TPassiveNoticeForm>();
    ShapeNoticeForm(*form);
    form->SetName(kStoreWaitNoticeName);
    form->EndLoading();
    return form;
}

void ShowStoreWaitNotice(TForm& notice, const String& text) {
    TLabel& label = *NoticeLabel(notice);
    label.SetCaption(text);
    notice.SetClientWidth(FittedWidth(label));
    notice.SetClientHeight(label.Top() + label.Height() + kMargin);
    // Once up it changes in place: shown again it would come to the front, over an open menu.
    if (!notice.Visible()) notice.Show();
    KeepClear(notice);
}
